// Tests of the CLIPBOARD selection between the editor window and other X clients.
#include "WindowTestFixture.h"

#include <X11/Xatom.h>

#include <atomic>
#include <thread>

using namespace plug::test;

namespace {

// Opens the window for every test and interns the selection, text and target-list atoms that the
// requests compare against.
class ClipboardTest : public WindowTest
{
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(OpenWindow());
    Display* display = mHost->GetDisplay();
    // Atoms belong to the server, so these values match the ones that the window and the owner
    // threads get on their own connections.
    mClipboard = XInternAtom(display, "CLIPBOARD", False);
    mUtf8 = XInternAtom(display, "UTF8_STRING", False);
    mTargets = XInternAtom(display, "TARGETS", False);
  }

  /** Asks the clipboard's owner for target as another client does, pumping the window meanwhile. */
  bool Request(Atom target, Atom& type, std::vector<unsigned char>& data)
  {
    Display* display = mHost->GetDisplay();
    const Atom property = XInternAtom(display, "TEST_CLIP", False);
    // The host's parent window acts as the requesting client, and the owner answers by writing to
    // property on that window.
    XConvertSelection(display, mClipboard, target, property, mHost->Parent(), CurrentTime);
    XSync(display, False);
    XEvent event{};
    // When the editor window owns the selection, its answer only comes while RunUntil pumps it,
    // and a timeout counts as failure.
    if (!RunUntil([&] { return XCheckTypedWindowEvent(display, mHost->Parent(), SelectionNotify, &event) == True; }))
      return false;
    // A property of None is the owner's refusal of that target.
    if (event.xselection.property == None)
      return false;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* bytes = nullptr;
    // The length is counted in 32-bit units, so up to 1<<20 of them are read, and True deletes the
    // property so the next request starts afresh.
    XGetWindowProperty(display, mHost->Parent(), property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                       &remaining, &bytes);
    // Xlib hands format-32 data back as an array of long, so each item takes sizeof(long) bytes:
    // on a 64-bit system, two atoms come back as count 2 and 16 bytes.
    const int unit = format == 32 ? static_cast<int>(sizeof(long)) : format / 8;
    data.assign(bytes, bytes + count * static_cast<unsigned long>(unit));
    if (bytes)
      XFree(bytes);
    return true;
  }

  /** Another client owns the CLIPBOARD and answers a UTF-8 request with bytes of the type named; the window reads
   *  them into text. The owner answers from a thread of its own with a connection of its own. */
  bool ReadServedByAnotherClient(const char* typeName, const std::string& bytes, std::string& text)
  {
    // owned tells the test that the other client holds the selection; stop ends its answering loop
    // once the read is over.
    std::atomic<bool> owned{false};
    std::atomic<bool> stop{false};
    const std::string displayName = mServer->DisplayName();
    std::thread owner([&] {
      // A connection of its own, so this thread never shares the test's Xlib connection.
      Display* display = XOpenDisplay(displayName.c_str());
      const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
      const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
      const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
      const Atom type = XInternAtom(display, typeName, False);
      // Selection ownership needs a window, so a 1x1 unmapped one stands in as the owner.
      XSetSelectionOwner(display, clipboard, window, CurrentTime);
      XSync(display, False);
      // Set only after XSync, so the server already knows the owner when the window asks.
      owned = true;
      while (!stop)
      {
        XEvent event{};
        // Polls every 2 ms instead of blocking, so that the loop still sees stop.
        if (!XCheckTypedWindowEvent(display, window, SelectionRequest, &event))
        {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          continue;
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        // Only a UTF8_STRING request gets data; any other target is refused with property None.
        reply.property = request.target == utf8 ? request.property : None;
        reply.time = request.time;
        // The data is tagged with the type named by the test, which need not be UTF8_STRING.
        if (reply.property != None)
          XChangeProperty(display, request.requestor, request.property, type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(display, False);
      }
      XDestroyWindow(display, window);
      XCloseDisplay(display);
    });
    // Reading before ownership is known to the server would find no owner at all.
    while (!owned)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));

    // GetClipboardText blocks this thread until it has an answer, which the owner thread can give
    // in the meantime.
    const bool ok = mWindow->GetClipboardText(text);
    // Stopping and joining follow the read even when it fails, so the thread never outlives the
    // locals it captured.
    stop = true;
    owner.join();
    return ok;
  }

  Atom mClipboard = 0;
  Atom mUtf8 = 0;
  Atom mTargets = 0;
};

TEST_F(ClipboardTest, ServesItsTextToOtherClients)
{
  // UTF-8 text with three two-byte characters, so it is not ASCII.
  const std::string text = "Gain \xC3\xA9l\xC3\xA9v\xC3\xA9";
  ASSERT_TRUE(mWindow->SetClipboardText(text.c_str()));
  Atom type = None;
  std::vector<unsigned char> data;
  ASSERT_TRUE(Request(mUtf8, type, data));
  EXPECT_EQ(type, mUtf8);
  EXPECT_EQ(std::string(data.begin(), data.end()), text);

  // TARGETS comes back as a format-32 list of type ATOM.
  ASSERT_TRUE(Request(mTargets, type, data));
  EXPECT_EQ(type, XA_ATOM);
  // Request stored sizeof(long) bytes for each atom.
  std::vector<Atom> targets(data.size() / sizeof(long));
  for (size_t i = 0; i < targets.size(); ++i)
    targets[i] = static_cast<Atom>(reinterpret_cast<const long*>(data.data())[i]);
  EXPECT_NE(std::find(targets.begin(), targets.end(), mUtf8), targets.end());

  // Latin-1 is offered only for a text that is ASCII.
  EXPECT_FALSE(Request(XA_STRING, type, data));

  // While the window owns the selection, reading it gives back the same bytes.
  std::string back;
  EXPECT_TRUE(mWindow->GetClipboardText(back));
  EXPECT_EQ(back, text);
}

TEST_F(ClipboardTest, ReadsAnotherClientsText)
{
  std::string text;
  EXPECT_TRUE(ReadServedByAnotherClient("UTF8_STRING", "from the host", text));
  EXPECT_EQ(text, "from the host");
}

TEST_F(ClipboardTest, ReadsAnotherClientsLatin1TextAsUtf8)
{
  // An owner may answer the UTF-8 request with STRING, which is Latin-1: every byte above 0x7F becomes two.
  std::string text;
  // "Gain élévé" takes 10 bytes in Latin-1; each 0xE9 becomes 0xC3 0xA9, giving 13 bytes of UTF-8.
  EXPECT_TRUE(ReadServedByAnotherClient("STRING", "Gain \xE9l\xE9v\xE9", text));
  EXPECT_EQ(text, "Gain \xC3\xA9l\xC3\xA9v\xC3\xA9");
}

TEST_F(ClipboardTest, GivesUpOnAnOwnerThatDoesNotAnswer)
{
  Display* display = mHost->GetDisplay();
  // Nobody pumps SelectionRequest events on the host's connection, so this owner's requests go
  // unanswered.
  XSetSelectionOwner(display, mClipboard, mHost->Parent(), CurrentTime); // and never answers
  XSync(display, False);
  std::string text = "stale";
  const auto start = std::chrono::steady_clock::now();
  // The read times out in under two seconds and clears the text it was given.
  EXPECT_FALSE(mWindow->GetClipboardText(text));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(text.empty());

  XSetSelectionOwner(display, mClipboard, None, CurrentTime);
  XSync(display, False);
  EXPECT_FALSE(mWindow->GetClipboardText(text)) << "no owner";
}

TEST_F(ClipboardTest, RefusesWhatItCannotServe)
{
  // A null text, a text one byte over 1<<20, and any text after Close are all refused.
  EXPECT_FALSE(mWindow->SetClipboardText(nullptr));
  EXPECT_FALSE(mWindow->SetClipboardText(std::string((1 << 20) + 1, 'x').c_str()));
  mWindow->Close();
  EXPECT_FALSE(mWindow->SetClipboardText("closed"));
}

} // namespace
