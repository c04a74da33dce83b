// Keys of the editor on Linux: which reach the host's windows, which stay in the editor, and their releases.
#include "LinuxPromptsFixture.h"

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;
using namespace plug::test::prompts;

namespace {

/** The prompt plug-in's editor in a host's tree as Ardour makes it: the host's top window takes keys, the window
 *  the editor is embedded in takes none. The editor has the focus from a click on its panel. */
class LinuxKeyRoutingTest : public LinuxPromptsTest
{
protected:
  void SetUp() override
  {
    LinuxPromptsTest::SetUp();
    if (HasFatalFailure())
      return;
    mTop = mHost->AddEmbeddingWindow();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(FocusEditor());
    HostHeard();
  }

  void TearDown() override
  {
    // A test stopped by a failure between a press and its release leaves the key down on the server every later
    // test shares, and its release would reach one of them.
    if (mHost && mHost->Ok())
    {
      char down[32] = {};
      XQueryKeymap(mHost->GetDisplay(), down);
      for (int keycode = 0; keycode < 256; ++keycode)
        if (down[keycode / 8] & (1 << (keycode % 8)))
          XTestFakeKeyEvent(mHost->GetDisplay(), static_cast<unsigned int>(keycode), False, CurrentTime);
      XSync(mHost->GetDisplay(), False);
    }
    LinuxPromptsTest::TearDown();
  }

  /** A click on the panel, away from the controls, gives the editor the focus. */
  void FocusEditor()
  {
    ClickAt(100, 400);
    ASSERT_TRUE(RunUntil([&] { return Focus() == EditorWindow(); })) << "the click did not give the editor the focus";
  }

  /** The host's own window takes the focus, with the pointer over the host's part of it, away from the editor (keys
   *  go to the window under the pointer when it lies inside the focus window). */
  void FocusHost()
  {
    PointAt(600, 1100);
    XSetInputFocus(mHost->GetDisplay(), mTop, RevertToParent, CurrentTime);
    XSync(mHost->GetDisplay(), False);
    ASSERT_TRUE(RunUntil([&] { return Focus() == mTop; })) << "the host's window did not take the focus";
  }

  Window Focus() const
  {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mHost->GetDisplay(), &focus, &revert);
    return focus;
  }

  /** Every key the host's connection has heard since the last call, as "+space" for a press and "-space" for a
   *  release that the editor sent on, and "+space typed" for one that the server gave the host's window itself.
   *  The events themselves are kept in mHeardEvents. */
  std::vector<std::string> HostHeard()
  {
    std::vector<std::string> keys;
    Display* display = mHost->GetDisplay();
    XSync(display, False);
    XEvent event{};
    while (XCheckMaskEvent(display, KeyPressMask | KeyReleaseMask, &event))
    {
      mHeardEvents.push_back(event.xkey);
      keys.push_back((event.type == KeyPress ? "+" : "-") + std::string(XKeysymToString(XLookupKeysym(&event.xkey, 0))) +
                     (event.xkey.send_event ? "" : " typed"));
    }
    return keys;
  }

  /** Waits until the host has heard as many keys as want holds, then compares them. */
  void ExpectHostHears(const std::vector<std::string>& want)
  {
    std::vector<std::string> got;
    const bool arrived = RunUntil([&] {
      for (const std::string& key : HostHeard())
        got.push_back(key);
      return got.size() >= want.size();
    });
    EXPECT_TRUE(arrived) << "the host heard only " << ::testing::PrintToString(got);
    EXPECT_EQ(got, want);
  }

  /** The space bar, typed into the editor, reaches the host as one press and one release, and nothing else did
   *  before it: the editor has handled every key sent before. */
  void ExpectOnlyTheSpaceBarReachesTheHost(const char* after)
  {
    SCOPED_TRACE(after);
    Type({XK_space});
    ExpectHostHears({"+space", "-space"});
  }

  /** Sends a key event to the editor's window as a client does with XSendEvent: without propagation, to no mask. */
  void SendToEditor(XKeyEvent event)
  {
    event.window = EditorWindow();
    event.subwindow = None;
    XSendEvent(mHost->GetDisplay(), EditorWindow(), False, NoEventMask, reinterpret_cast<XEvent*>(&event));
    XSync(mHost->GetDisplay(), False);
  }

  /** A key event of the server's making, for keysym, as the editor's window would receive it. */
  XKeyEvent KeyEvent(KeySym keysym, bool press) const
  {
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = mHost->GetDisplay();
    event.window = EditorWindow();
    event.root = DefaultRootWindow(mHost->GetDisplay());
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 10;
    event.keycode = XKeysymToKeycode(mHost->GetDisplay(), keysym);
    event.same_screen = True;
    return event;
  }

  Window mTop = 0;
  std::vector<XKeyEvent> mHeardEvents;
};

TEST_F(LinuxKeyRoutingTest, KeysTheEditorDoesNotUseReachTheHostsWindowThatTakesKeysAndItsOwnKeysStayInTheEditor)
{
  // With the focus from a click on the panel, the space bar still reaches the host, press and release.
  ExpectOnlyTheSpaceBarReachesTheHost("the editor focused");

  // A text field's keys stay in the editor, the Return that closes it with its release too.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  Type({XK_space, XK_4, XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 4.0);
  // So do a menu's.
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  Type({XK_Down, XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); }));
  Settle();
  EXPECT_EQ(HostHeard(), std::vector<std::string>{}) << "keys of the field or the menu reached the host";

  // With both closed, the host hears the space bar again.
  ExpectOnlyTheSpaceBarReachesTheHost("the field and the menu closed");
}

TEST_F(LinuxKeyRoutingTest, AKeyTheHostHandsBackKeepsItsReleaseGoingToTheHost)
{
  // Ardour sends a key it has no shortcut for straight back to the editor's window, between the real press and
  // the real release; the modifiers of a combination too, and each press of a held key that repeats.
  const std::vector<std::vector<KeySym>> combinations = {
    {XK_r}, {XK_Shift_L, XK_s}, {XK_Control_L, XK_s}, {XK_Alt_L, XK_l}, {XK_Shift_L, XK_Up}, {XK_t, XK_t, XK_t}};
  for (const std::vector<KeySym>& keys : combinations)
  {
    std::string name;
    for (KeySym key : keys)
      name += (name.empty() ? "" : " ") + std::string(XKeysymToString(key));
    SCOPED_TRACE(name);
    // Each press reaches the host once: the copy handed back goes no further.
    for (KeySym key : keys)
    {
      mHeardEvents.clear();
      mHost->Key(key, true);
      ASSERT_NO_FATAL_FAILURE(ExpectHostHears({"+" + std::string(XKeysymToString(key))}));
      ASSERT_EQ(mHeardEvents.size(), 1u);
      SendToEditor(mHeardEvents.front());
    }
    // Each key held is released once, and its release follows its presses to the host.
    std::vector<std::string> releases;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    {
      const std::string release = "-" + std::string(XKeysymToString(*key));
      if (std::find(releases.begin(), releases.end(), release) != releases.end())
        continue;
      mHost->Key(*key, false);
      releases.push_back(release);
    }
    ExpectHostHears(releases);
    ExpectOnlyTheSpaceBarReachesTheHost("after the combination");
  }
}

TEST_F(LinuxKeyRoutingTest, AReleaseGoesWhereItsPressWentWhateverTheEditorDidWithTheKeyBefore)
{
  // The editor takes a Return once: the one that closes a text field, with its release.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  Type({XK_4, XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  Settle();
  EXPECT_EQ(HostHeard(), std::vector<std::string>{});

  // Later Return is pressed in the host's window and released after a click gave the editor the focus: the host
  // had the press, so it gets the release.
  ASSERT_NO_FATAL_FAILURE(FocusHost());
  mHost->Key(XK_Return, true);
  ExpectHostHears({"+Return typed"});
  ASSERT_NO_FATAL_FAILURE(FocusEditor());
  mHost->Key(XK_Return, false);
  ExpectHostHears({"-Return"});
  ExpectOnlyTheSpaceBarReachesTheHost("after the release");
}

TEST_F(LinuxKeyRoutingTest, ACopyOfTheReleaseOfAKeyTheEditorTookLeavesTheRealReleaseInTheEditor)
{
  // A text field takes a key; another client sends the editor a copy of its release before the real one comes.
  // The copy says nothing of where the press went: the real release still stays in the editor with its press.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  mHost->Key(XK_4, true);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen() && Prompts().GetTextField()->GetText() == "4"; }))
    << "the field did not take the key";
  SendToEditor(KeyEvent(XK_4, false));
  mHost->Key(XK_4, false);
  Type({XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 4.0);
  ExpectOnlyTheSpaceBarReachesTheHost("the field took the press of 4; a copy of its release was sent to the editor "
                                      "before the real release, which must not reach the host");
}

TEST_F(LinuxKeyRoutingTest, AReleaseFollowsItsPressToTheHostThoughATextFieldOpenedWhileTheKeyWasDown)
{
  // The host had the press; a text field opened before the release takes the keys typed from then on, not the
  // release of one already down, or the host is left with the key held.
  mHost->Key(XK_r, true);
  ASSERT_NO_FATAL_FAILURE(ExpectHostHears({"+r"}));
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  mHost->Key(XK_r, false);
  {
    SCOPED_TRACE("the host had the press of r, the release came with a text field open: without it the host is "
                 "left with r held down");
    ExpectHostHears({"-r"});
  }
  Type({XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  ExpectOnlyTheSpaceBarReachesTheHost("the field closed");
}

TEST_F(LinuxKeyRoutingTest, KeysSentToTheEditorAloneAreNeverSentOn)
{
  // A client's key sent to the editor's window, sent back by the editor, could go round between the two for ever:
  // a lone release (its press never seen), a press and its release, and a press alone.
  const std::vector<std::vector<std::pair<KeySym, bool>>> sendings = {
    {{XK_r, false}}, {{XK_t, true}, {XK_t, false}}, {{XK_space, true}}, {{XK_Shift_L, true}, {XK_Shift_L, false}}};
  for (const auto& events : sendings)
  {
    for (const auto& [key, press] : events)
      SendToEditor(KeyEvent(key, press));
    ExpectOnlyTheSpaceBarReachesTheHost(XKeysymToString(events.front().first));
  }
}

TEST_F(LinuxKeyRoutingTest, ModifierKeysStayInTheEditorWhileAMenuIsOpen)
{
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  Type({XK_Shift_L, XK_Control_L, XK_Alt_L});
  mHost->Type(XK_Down, {XK_Shift_L});
  Type({XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); }));
  ExpectOnlyTheSpaceBarReachesTheHost("the menu closed");
}

} // namespace
