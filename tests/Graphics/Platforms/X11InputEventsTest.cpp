// Tests that pointer and key input from the X server (sent through XTest) reaches the client translated.
#include "WindowTestFixture.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <thread>

using namespace plug::test;
using namespace plug::graphics;

namespace {

/** The window opened at draw scale 2 and screen scale 1.5: device pixels reach the client divided by 3. */
class InputTest : public WindowTest
{
protected:
  static constexpr float kScale = 3.f;

  void SetUp() override
  {
    WindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(OpenWindow());
    mWindow->SetScales(2.f, 1.5f);
    ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  }

  /** Moves into the window, clicks to give it the focus, and forgets what that sent. */
  void Focus()
  {
    mHost->MoveTo(30, 30);
    mHost->Click();
    ASSERT_TRUE(RunUntil([&] { return mClient.mFocused; })) << "the window did not take the focus";
    Settle();
    mClient.mMouse.clear();
    mClient.mKeys.clear();
  }

  std::vector<EPlatformMouseEvent> Types() const
  {
    std::vector<EPlatformMouseEvent> types;
    for (const PlatformMouseEvent& e : mClient.mMouse)
      if (e.type != EPlatformMouseEvent::Move && e.type != EPlatformMouseEvent::Enter &&
          e.type != EPlatformMouseEvent::Leave)
        types.push_back(e.type);
    return types;
  }
};

TEST_F(InputTest, PositionsArriveInUIUnits)
{
  mHost->MoveTo(60, 90);
  ASSERT_TRUE(RunUntil([&] { return !mClient.Of(EPlatformMouseEvent::Move).empty(); }));
  const PlatformMouseEvent move = mClient.Of(EPlatformMouseEvent::Move).back();
  EXPECT_FLOAT_EQ(move.info.x, 60.f / kScale);
  EXPECT_FLOAT_EQ(move.info.y, 90.f / kScale);
  EXPECT_TRUE(move.info.ms.L) << "a hover carries the left flag";
  EXPECT_FALSE(mClient.Of(EPlatformMouseEvent::Enter).empty());

  float x = 0.f;
  float y = 0.f;
  ASSERT_TRUE(mWindow->GetMouseLocation(x, y));
  EXPECT_FLOAT_EQ(x, 20.f);
  EXPECT_FLOAT_EQ(y, 30.f);
}

TEST_F(InputTest, ClicksDoubleClicksAndTripleClicks)
{
  mHost->MoveTo(30, 30);
  mHost->Clicks(3);
  ASSERT_TRUE(RunUntil([&] { return mClient.Of(EPlatformMouseEvent::Up).size() == 3; }));
  using E = EPlatformMouseEvent;
  EXPECT_EQ(Types(), (std::vector<E>{E::Down, E::Up, E::DoubleClick, E::Up, E::Down, E::Up}));
  const PlatformMouseEvent down = mClient.Of(E::Down).front();
  EXPECT_TRUE(down.info.ms.L);
  EXPECT_FALSE(down.info.ms.R);
  EXPECT_FLOAT_EQ(down.info.x, 10.f);
}

TEST_F(InputTest, NoDoubleClickWhenSlowOrApart)
{
  using E = EPlatformMouseEvent;
  mHost->MoveTo(30, 30);
  mHost->Click();
  mHost->Button(1, true, 450); // the server holds the press back 450 ms
  mHost->Button(1, false);
  mHost->MoveTo(36, 30); // 6 device pixels away
  mHost->Click();
  ASSERT_TRUE(RunUntil([&] { return mClient.Of(E::Up).size() == 3; }));
  EXPECT_EQ(Types(), (std::vector<E>{E::Down, E::Up, E::Down, E::Up, E::Down, E::Up}));
}

TEST_F(InputTest, RightButtonWheelAndModifiers)
{
  using E = EPlatformMouseEvent;
  mHost->MoveTo(30, 30);
  mHost->Click(3);
  mHost->Wheel(true);
  mHost->Wheel(false);
  mHost->Key(XK_Shift_L, true);
  mHost->Key(XK_Control_L, true);
  mHost->Key(XK_Alt_L, true);
  mHost->Click(1);
  mHost->Key(XK_Alt_L, false);
  mHost->Key(XK_Control_L, false);
  mHost->Key(XK_Shift_L, false);
  ASSERT_TRUE(RunUntil([&] { return mClient.Of(E::Up).size() == 2; }));

  const PlatformMouseEvent right = mClient.Of(E::Down).at(0);
  EXPECT_TRUE(right.info.ms.R);
  EXPECT_FALSE(right.info.ms.L);
  const auto wheels = mClient.Of(E::Wheel);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].wheelDelta, 1.f);
  EXPECT_EQ(wheels[1].wheelDelta, -1.f);
  const PlatformMouseEvent modified = mClient.Of(E::Down).at(1);
  EXPECT_TRUE(modified.info.ms.L && modified.info.ms.S && modified.info.ms.C && modified.info.ms.A);
}

TEST_F(InputTest, DragsReportTheirStepsInUIUnits)
{
  using E = EPlatformMouseEvent;
  mHost->MoveTo(30, 30);
  mHost->Button(1, true);
  mHost->MoveTo(36, 21);
  mHost->MoveTo(45, 21);
  mHost->Button(1, false);
  ASSERT_TRUE(RunUntil([&] { return !mClient.Of(E::Up).empty(); }));
  const auto drags = mClient.Of(E::Drag);
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_FLOAT_EQ(drags[0].info.dX, 2.f);
  EXPECT_FLOAT_EQ(drags[0].info.dY, -3.f);
  EXPECT_FLOAT_EQ(drags[1].info.dX, 3.f);
  EXPECT_FLOAT_EQ(drags[1].info.dY, 0.f);
  EXPECT_TRUE(drags[0].info.ms.L);
}

TEST_F(InputTest, AHiddenLockedCursorStaysAndMeasuresFromItsPlace)
{
  using E = EPlatformMouseEvent;
  mHost->MoveTo(60, 60);
  Settle();
  mWindow->HideCursor(true, true);
  EXPECT_TRUE(mWindow->IsCursorHidden());
  mClient.mMouse.clear();
  mHost->Button(1, true);
  mHost->MoveTo(69, 54);
  ASSERT_TRUE(RunUntil([&] { return !mClient.Of(E::Drag).empty(); }));
  Settle();
  const auto drags = mClient.Of(E::Drag);
  ASSERT_EQ(drags.size(), 1u) << "the warp back produced an event of its own";
  EXPECT_FLOAT_EQ(drags[0].info.dX, 3.f);
  EXPECT_FLOAT_EQ(drags[0].info.dY, -2.f);
  int x = 0;
  int y = 0;
  mHost->PointerInParent(x, y);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 60);

  // Hiding again changes nothing; showing ends the lock.
  mWindow->HideCursor(true, false);
  mWindow->HideCursor(false, false);
  mHost->MoveTo(75, 60);
  Settle();
  mHost->PointerInParent(x, y);
  EXPECT_EQ(x, 75);
  mHost->Button(1, false);
}

TEST_F(InputTest, ALockTakenAtAPressMeasuresTheDragFromThePressEvenWhenTheMoveIsAlreadyQueued)
{
  // A knob hides and locks the cursor when it takes the press; on a busy machine the first move of the drag is
  // already waiting behind the press by then, and must still count from where the press was.
  using E = EPlatformMouseEvent;
  mHost->MoveTo(60, 60);
  Settle();
  mClient.mOnMouse = [&](const PlatformMouseEvent& e) {
    if (e.type == E::Down)
      mWindow->HideCursor(true, true);
  };
  mClient.mMouse.clear();
  mHost->Button(1, true);
  mHost->MoveTo(60, 45);
  XSync(mHost->GetDisplay(), False); // both reach the server before the window reads either
  ASSERT_TRUE(RunUntil([&] { return !mClient.Of(E::Drag).empty(); }));
  Settle();
  const auto drags = mClient.Of(E::Drag);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_FLOAT_EQ(drags[0].info.dY, -5.f) << "the drag's first movement was lost";
  int x = 0;
  int y = 0;
  mHost->PointerInParent(x, y);
  EXPECT_EQ(y, 60) << "the pointer goes back to where the press was";
  mClient.mOnMouse = nullptr;
  mWindow->HideCursor(false, false);
  mHost->Button(1, false);
}

TEST_F(InputTest, MoveCursorWarpsWithoutAnEvent)
{
  mHost->MoveTo(30, 30);
  Settle();
  mClient.mMouse.clear();
  mWindow->MoveCursor(10.f, 20.f);
  Settle();
  int x = 0;
  int y = 0;
  mHost->PointerInParent(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 60);
  EXPECT_TRUE(mClient.Of(EPlatformMouseEvent::Move).empty());
}

TEST_F(InputTest, CursorKindsAreKeptAndReturned)
{
  const ECursor unknown = static_cast<ECursor>(99); // shows the arrow, but is kept as it is
  EXPECT_EQ(mWindow->SetCursor(ECursor::SizeNWSE), ECursor::Arrow);
  EXPECT_EQ(mWindow->SetCursor(unknown), ECursor::SizeNWSE);
  mWindow->Close();
  EXPECT_EQ(mWindow->SetCursor(ECursor::IBeam), unknown) << "the kind is kept while closed";
}

struct KeyCase
{
  const char* name;
  KeySym keysym;
  std::vector<KeySym> modifiers;
  int vk;
  const char* text;
  bool shift;
  bool control;
  bool alt;
};

/** The key presses sent on to the parent so far, as key symbols (the editor has sent them: the server has them). */
std::vector<KeySym> ForwardedPresses(X11Host& host)
{
  std::vector<KeySym> keys;
  Display* display = host.GetDisplay();
  XSync(display, False);
  XEvent event{};
  while (XCheckTypedWindowEvent(display, host.Parent(), KeyPress, &event))
  {
    EXPECT_TRUE(event.xkey.send_event);
    keys.push_back(XLookupKeysym(&event.xkey, 0));
  }
  return keys;
}

TEST_F(InputTest, KeysArriveAsVirtualKeysWithText)
{
  Focus();
  const int muteKeycode = XKeysymToKeycode(mHost->GetDisplay(), XF86XK_AudioMute);
  ASSERT_NE(muteKeycode, 0) << "the server's keyboard has no mute key";
  const KeyCase cases[] = {
    {"a", XK_a, {}, 65, "a", false, false, false},
    {"Shift-a", XK_a, {XK_Shift_L}, 65, "A", true, false, false},
    {"Control-a", XK_a, {XK_Control_L}, 65, "a", false, true, false},
    {"Alt-a", XK_a, {XK_Alt_L}, 65, "a", false, false, true},
    {"F1", XK_F1, {}, 112, "", false, false, false},
    {"Return", XK_Return, {}, 13, "\r", false, false, false},
    {"Left", XK_Left, {}, 37, "", false, false, false},
    {"keypad enter", XK_KP_Enter, {}, 0x800D, "\r", false, false, false},
    // A character that is no key code is no key, and Shift is part of the character.
    {"minus", XK_minus, {}, 0, "-", false, false, false},
    {"Shift-minus", XK_minus, {XK_Shift_L}, 0, "_", false, false, false},
    {"Shift-1", XK_1, {XK_Shift_L}, 0, "!", false, false, false},
    // Shift-Tab is the back-tab: no key; with Control it is Tab.
    {"Shift-Tab", XK_Tab, {XK_Shift_L}, 0, "", false, false, false},
    {"Control-Shift-Tab", XK_Tab, {XK_Control_L, XK_Shift_L}, 9, "", true, true, false},
    // No text and not in the table: 1024 + the key code.
    {"mute", XF86XK_AudioMute, {}, 1024 + muteKeycode, "", false, false, false},
  };
  for (const KeyCase& c : cases)
  {
    mClient.mKeys.clear();
    mHost->Type(c.keysym, c.modifiers);
    // The modifier keys themselves never arrive: the key's press and release are all.
    ASSERT_TRUE(RunUntil([&] { return !mClient.mKeys.empty() && mClient.mKeys.back().isUp; })) << c.name;
    ASSERT_EQ(mClient.mKeys.size(), 2u) << c.name;
    const PlatformKeyEvent& press = mClient.mKeys.front();
    EXPECT_FALSE(press.isUp) << c.name;
    EXPECT_EQ(press.key.VK, c.vk) << c.name;
    EXPECT_STREQ(press.key.utf8, c.text) << c.name;
    EXPECT_EQ(press.key.S, c.shift) << c.name;
    EXPECT_EQ(press.key.C, c.control) << c.name;
    EXPECT_EQ(press.key.A, c.alt) << c.name;
  }
}

TEST_F(InputTest, ModifierKeysAloneAreNoKeyPressesAndGoOnToTheHost)
{
  Focus();
  ForwardedPresses(*mHost);
  for (KeySym modifier : {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Caps_Lock, XK_Caps_Lock}) // Caps Lock on and off
    mHost->Type(modifier);
  mHost->Type(XK_b);
  ASSERT_TRUE(RunUntil([&] { return !mClient.mKeys.empty() && mClient.mKeys.back().isUp; }));
  ASSERT_EQ(mClient.mKeys.size(), 2u) << "a modifier key arrived as a key press of its own";
  EXPECT_EQ(mClient.mKeys[0].key.VK, 66);
  EXPECT_STREQ(mClient.mKeys[0].key.utf8, "b") << "Caps Lock is off again";
  // Sent on before b reached the editor, so they are all there by now.
  EXPECT_EQ(ForwardedPresses(*mHost),
            (std::vector<KeySym>{XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Caps_Lock, XK_Caps_Lock}))
    << "the editor handled the modifier keys instead of leaving them to the host";
}

TEST_F(InputTest, KeysCarryTheLastPointerPosition)
{
  Focus();
  mHost->MoveTo(45, 60);
  Settle();
  mHost->Type(XK_b);
  ASSERT_TRUE(RunUntil([&] { return mClient.mKeys.size() == 2; }));
  EXPECT_FLOAT_EQ(mClient.mKeys[0].x, 15.f);
  EXPECT_FLOAT_EQ(mClient.mKeys[0].y, 20.f);
  EXPECT_TRUE(mClient.mKeys[1].isUp);
  EXPECT_EQ(mClient.mKeys[1].key.VK, 66);
}

TEST_F(InputTest, UnhandledKeysGoOnToTheHostsWindow)
{
  Focus();
  mClient.mHandleKeys = false;
  mHost->Type(XK_c);
  ASSERT_TRUE(RunUntil([&] { return mClient.mKeys.size() == 2; }));
  Display* display = mHost->GetDisplay();
  XEvent event{};
  ASSERT_TRUE(WaitUntil(
    [&] {
      XSync(display, False);
      return XCheckTypedWindowEvent(display, mHost->Parent(), KeyPress, &event) == True;
    },
    [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }))
    << "the key did not reach the host's window";
  EXPECT_TRUE(event.xkey.send_event);
  EXPECT_EQ(XLookupKeysym(&event.xkey, 0), static_cast<KeySym>(XK_c));
}

TEST_F(InputTest, AKeySentToTheEditorIsNeverSentBack)
{
  // An embedder that hands its keys on to the editor, and the editor handing back what it does not use, would
  // send a key round between the two for ever.
  Focus();
  mClient.mHandleKeys = false;
  ForwardedPresses(*mHost);
  Display* display = mHost->GetDisplay();
  XKeyEvent sent{};
  sent.type = KeyPress;
  sent.display = display;
  sent.window = mWindow->GetWindowId();
  sent.root = DefaultRootWindow(display);
  sent.keycode = XKeysymToKeycode(display, XK_e);
  sent.same_screen = True;
  ASSERT_NE(XSendEvent(display, sent.window, False, KeyPressMask, reinterpret_cast<XEvent*>(&sent)), 0);
  XSync(display, False);
  ASSERT_TRUE(RunUntil([&] { return !mClient.mKeys.empty(); })) << "the sent key did not reach the editor";
  EXPECT_EQ(mClient.mKeys[0].key.VK, 'E');

  // A key from the keyboard still goes on; the sent one, handled before it, would be there too.
  mHost->Type(XK_f);
  ASSERT_TRUE(RunUntil([&] { return mClient.mKeys.size() == 3; }));
  EXPECT_EQ(ForwardedPresses(*mHost), std::vector<KeySym>{XK_f});
}

} // namespace
