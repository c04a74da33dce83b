// Tests of the display-independent input tables: key symbols to virtual keys, double clicks and cursor shapes.
#include "Graphics/Platforms/X11Input.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace plug::graphics;

namespace {

struct KeyCase
{
  unsigned long keysym;
  int vk;
};

TEST(X11KeySymToVK, MapsKeysToWindowsVirtualKeys)
{
  const KeyCase cases[] = {
    {XK_BackSpace, 8}, {XK_Tab, 9}, {XK_ISO_Left_Tab, 9}, {XK_Return, 13}, {XK_Escape, 27}, {XK_space, 32},
    {XK_Prior, 33}, {XK_Next, 34}, {XK_End, 35}, {XK_Home, 36}, {XK_Left, 37}, {XK_Up, 38}, {XK_Right, 39},
    {XK_Down, 40}, {XK_Insert, 45}, {XK_Delete, 46}, {XK_Shift_L, 16}, {XK_Control_R, 17}, {XK_Alt_L, 18},
    {XK_Pause, 19}, {XK_Caps_Lock, 20}, {XK_Num_Lock, 144}, {XK_Scroll_Lock, 145},
    // Letters either case, digits.
    {XK_a, 65}, {XK_z, 90}, {XK_A, 65}, {XK_Z, 90}, {XK_0, 48}, {XK_9, 57},
    // The keypad: 96..111, its enter told from return, its navigation keys with Num Lock off.
    {XK_KP_0, 96}, {XK_KP_9, 105}, {XK_KP_Multiply, 106}, {XK_KP_Add, 107}, {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109}, {XK_KP_Decimal, 110}, {XK_KP_Divide, 111}, {XK_KP_Enter, 0x800D}, {XK_KP_Home, 36},
    {XK_KP_Left, 37}, {XK_KP_Delete, 46},
    // Function keys F1..F24: 112..135.
    {XK_F1, 112}, {XK_F12, 123}, {XK_F13, 124}, {XK_F24, 135},
    // Keys without a code: their text carries them.
    {XK_minus, 0}, {XK_equal, 0}, {XK_comma, 0}, {XK_adiaeresis, 0}, {XK_dead_acute, 0}, {0, 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(X11KeySymToVK(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11CursorShape, GivesAFontCursorForEveryKind)
{
  const unsigned int expected[] = {XC_left_ptr, XC_xterm, XC_watch, XC_crosshair, XC_top_side,
                                   XC_bottom_right_corner, XC_bottom_left_corner, XC_sb_h_double_arrow,
                                   XC_sb_v_double_arrow, XC_fleur, XC_X_cursor, XC_hand2, XC_watch, XC_question_arrow};
  for (int kind = 0; kind < 14; ++kind)
    EXPECT_EQ(X11CursorShape(static_cast<ECursor>(kind)), expected[kind]) << "kind " << kind;
  EXPECT_EQ(X11CursorShape(static_cast<ECursor>(-1)), static_cast<unsigned int>(XC_left_ptr));
  EXPECT_EQ(X11CursorShape(static_cast<ECursor>(14)), static_cast<unsigned int>(XC_left_ptr));
}

struct Press
{
  unsigned int button;
  uint32_t timeMs;
  int x;
  int y;
  bool isDouble;
};

void ExpectPresses(const char* name, std::initializer_list<Press> presses)
{
  DoubleClickTracker tracker;
  int i = 0;
  for (const Press& p : presses)
    EXPECT_EQ(tracker.OnPress(p.button, p.timeMs, p.x, p.y), p.isDouble) << name << ", press " << i++;
}

TEST(DoubleClickTracker, SameButtonWithin400MsAnd4Pixels)
{
  ExpectPresses("quick", {{1, 1000, 10, 10, false}, {1, 1400, 14, 6, true}});
  ExpectPresses("too slow", {{1, 1000, 10, 10, false}, {1, 1401, 10, 10, false}});
  ExpectPresses("too far", {{1, 1000, 10, 10, false}, {1, 1100, 15, 10, false}});
  ExpectPresses("too far up", {{1, 1000, 10, 10, false}, {1, 1100, 10, 5, false}});
  ExpectPresses("other button", {{1, 1000, 10, 10, false}, {3, 1100, 10, 10, false}});
  ExpectPresses("right button", {{3, 1000, 10, 10, false}, {3, 1100, 10, 10, true}});
  // A third quick press is single again, a fourth completes the next double click.
  ExpectPresses("triple", {{1, 1000, 10, 10, false}, {1, 1100, 10, 10, true}, {1, 1200, 10, 10, false},
                           {1, 1300, 10, 10, true}});
  // A slow second press starts a new pair with the third.
  ExpectPresses("restart", {{1, 1000, 10, 10, false}, {1, 2000, 10, 10, false}, {1, 2100, 10, 10, true}});
  // The server clock wraps: the interval still counts.
  ExpectPresses("wrap", {{1, 0xFFFFFF00u, 10, 10, false}, {1, 0x00000010u, 10, 10, true}});
}

TEST(DoubleClickTracker, ResetForgetsThePress)
{
  DoubleClickTracker tracker;
  EXPECT_FALSE(tracker.OnPress(1, 1000, 0, 0));
  tracker.Reset();
  EXPECT_FALSE(tracker.OnPress(1, 1100, 0, 0));
}

} // namespace
