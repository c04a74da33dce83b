// Tests that pointer and key input from the X server (sent through XTest) reaches the client translated.
#include "WindowTestFixture.h"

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
  KeySym keysym;
  std::vector<KeySym> modifiers;
  int vk;
  const char* text;
  bool shift;
  bool control;
  bool alt;
};

TEST_F(InputTest, KeysArriveAsVirtualKeysWithText)
{
  Focus();
  const KeyCase cases[] = {
    {XK_a, {}, 65, "a", false, false, false},
    {XK_a, {XK_Shift_L}, 65, "A", true, false, false},
    {XK_a, {XK_Control_L}, 65, "a", false, true, false},
    {XK_a, {XK_Alt_L}, 65, "a", false, false, true},
    {XK_1, {XK_Shift_L}, 49, "!", true, false, false},
    {XK_F1, {}, 112, "", false, false, false},
    {XK_Return, {}, 13, "\r", false, false, false},
    {XK_Left, {}, 37, "", false, false, false},
    {XK_minus, {}, 0, "-", false, false, false},
    {XK_KP_Enter, {}, 0x800D, "\r", false, false, false},
  };
  for (const KeyCase& c : cases)
  {
    mClient.mKeys.clear();
    mHost->Type(c.keysym, c.modifiers);
    ASSERT_TRUE(RunUntil([&] {
      int ups = 0;
      for (const PlatformKeyEvent& k : mClient.mKeys)
        ups += k.isUp ? 1 : 0;
      return ups == static_cast<int>(c.modifiers.size()) + 1;
    })) << "keysym 0x" << std::hex << c.keysym;
    // The key itself is the press after the modifiers' presses.
    const PlatformKeyEvent& press = mClient.mKeys.at(c.modifiers.size());
    EXPECT_FALSE(press.isUp);
    EXPECT_EQ(press.key.VK, c.vk) << "keysym 0x" << std::hex << c.keysym;
    EXPECT_STREQ(press.key.utf8, c.text) << "keysym 0x" << std::hex << c.keysym;
    EXPECT_EQ(press.key.S, c.shift);
    EXPECT_EQ(press.key.C, c.control);
    EXPECT_EQ(press.key.A, c.alt);
  }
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

} // namespace
