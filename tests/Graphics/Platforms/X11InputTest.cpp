// Tests of the display-independent input translation: key events to key presses, double clicks and cursor shapes.
// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "Graphics/Platforms/X11Input.h"

#include <X11/X.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <clocale>
#include <string>

using namespace plug::graphics;

namespace {

struct KeyCase
{
  unsigned long keysym;
  int vk;
};

TEST(X11KeySymToVK, MapsKeysThatAreNoCharactersToWindowsVirtualKeys)
{
  const KeyCase cases[] = {
    {XK_BackSpace, 8}, {XK_Return, 13}, {XK_Escape, 27}, {XK_space, 32}, {XK_Prior, 33}, {XK_Next, 34},
    {XK_End, 35}, {XK_Home, 36}, {XK_Left, 37}, {XK_Up, 38}, {XK_Right, 39}, {XK_Down, 40}, {XK_Insert, 45},
    {XK_Delete, 46}, {XK_Help, 47}, {XK_Pause, 19}, {XK_Num_Lock, 144}, {XK_Scroll_Lock, 145},
    // The keypad: 96..111, its enter told from return, its navigation keys with Num Lock off.
    {XK_KP_0, 96}, {XK_KP_9, 105}, {XK_KP_Multiply, 106}, {XK_KP_Add, 107}, {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109}, {XK_KP_Decimal, 110}, {XK_KP_Divide, 111}, {XK_KP_Enter, 0x800D}, {XK_KP_Home, 36},
    {XK_KP_Left, 37}, {XK_KP_Delete, 46},
    // Function keys F1..F24: 112..135.
    {XK_F1, 112}, {XK_F12, 123}, {XK_F13, 124}, {XK_F24, 135},
    // Character keys (their text gives the code), Tab (its text), modifiers (never key presses), the rest.
    {XK_a, 0}, {XK_A, 0}, {XK_1, 0}, {XK_minus, 0}, {XK_Tab, 0}, {XK_ISO_Left_Tab, 0}, {XK_Shift_L, 0},
    {XK_Control_R, 0}, {XK_Caps_Lock, 0}, {XK_adiaeresis, 0}, {XK_dead_acute, 0}, {0, 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(X11KeySymToVK(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11IsModifierKey, ModifierKeysButNotNumLock)
{
  for (unsigned long keysym : std::initializer_list<unsigned long>{XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R, XK_Meta_L,
                               XK_Super_L, XK_Caps_Lock, XK_Shift_Lock, XK_ISO_Level3_Shift, XK_Mode_switch})
    EXPECT_TRUE(X11IsModifierKey(keysym)) << "keysym 0x" << std::hex << keysym;
  for (unsigned long keysym : std::initializer_list<unsigned long>{XK_Num_Lock, XK_Scroll_Lock, XK_Tab, XK_ISO_Left_Tab, XK_a, XK_Menu, 0})
    EXPECT_FALSE(X11IsModifierKey(keysym)) << "keysym 0x" << std::hex << keysym;
}

struct KeyEventCase
{
  const char* name;
  unsigned long keysym;     // with the modifiers
  unsigned long baseKeysym; // without
  unsigned int keycode;
  unsigned int state;
  const char* text;
  int vk;
  const char* keyText;
  bool shift;
  bool control;
  bool alt;
};

TEST(X11KeyToKeyPress, KeyCodesTextsAndModifiers)
{
  constexpr unsigned int kShift = ShiftMask;
  constexpr unsigned int kControl = ControlMask;
  constexpr unsigned int kAlt = Mod1Mask;
  constexpr unsigned int kNumLock = Mod2Mask;
  const KeyEventCase cases[] = {
    // Letters give their capital's code, with or without Shift; Control and Alt ride along.
    {"a", XK_a, XK_a, 38, 0, "a", 65, "a", false, false, false},
    {"Shift-a", XK_A, XK_a, 38, kShift, "A", 65, "A", true, false, false},
    {"Control-a", XK_a, XK_a, 38, kControl, "a", 65, "a", false, true, false},
    {"Alt-Shift-a", XK_A, XK_a, 38, kAlt | kShift, "A", 65, "A", true, false, true},
    {"1", XK_1, XK_1, 10, 0, "1", 49, "1", false, false, false},
    // Characters that are no key code: no key, their text, and Shift belongs to the character.
    {"minus", XK_minus, XK_minus, 20, 0, "-", 0, "-", false, false, false},
    {"Shift-minus", XK_underscore, XK_minus, 20, kShift, "_", 0, "_", false, false, false},
    {"Shift-1", XK_exclam, XK_1, 10, kShift, "!", 0, "!", false, false, false},
    {"Control-Shift-minus", XK_underscore, XK_minus, 20, kShift | kControl, "_", 0, "_", false, true, false},
    // Tab, return, escape and space are key codes by their text or the table.
    {"Tab", XK_Tab, XK_Tab, 23, 0, "\t", 9, "\t", false, false, false},
    {"Shift-space", XK_space, XK_space, 65, kShift, " ", 32, " ", true, false, false},
    {"Return", XK_Return, XK_Return, 36, 0, "\r", 13, "\r", false, false, false},
    {"Escape", XK_Escape, XK_Escape, 9, 0, "\x1b", 27, "\x1b", false, false, false},
    // Shift-Tab is the back-tab: no key code (Shift dropped), unless Control makes it Tab again.
    {"Shift-Tab", XK_ISO_Left_Tab, XK_Tab, 23, kShift, "", 0, "", false, false, false},
    {"Control-Shift-Tab", XK_ISO_Left_Tab, XK_Tab, 23, kShift | kControl, "", 9, "", true, true, false},
    // The table: by the unmodified symbol, the keypad by its Num Lock meaning.
    {"Shift-Left", XK_Left, XK_Left, 113, kShift, "", 37, "", true, false, false},
    {"F3", XK_F3, XK_F3, 69, 0, "", 114, "", false, false, false},
    {"keypad enter", XK_KP_Enter, XK_KP_Enter, 104, 0, "\r", 0x800D, "\r", false, false, false},
    {"keypad 1", XK_KP_1, XK_KP_End, 87, kNumLock, "1", 97, "1", false, false, false},
    {"keypad end", XK_KP_End, XK_KP_End, 87, 0, "", 35, "", false, false, false},
    {"Delete", XK_Delete, XK_Delete, 119, 0, "\x7f", 46, "\x7f", false, false, false},
    // A key without text that the table does not name: 1024 + its key code.
    {"mute", 0x1008FF12, 0x1008FF12, 121, 0, "", 1024 + 121, "", false, false, false},
    {"Shift-mute", 0x1008FF12, 0x1008FF12, 121, kShift, "", 1024 + 121, "", true, false, false},
    {"no text given", XK_dead_acute, XK_dead_acute, 48, 0, nullptr, 1024 + 48, "", false, false, false},
    // Texts of more than one UTF-16 unit are no key's text; a character beyond 16 bits is no key code.
    {"two characters", XK_a, XK_a, 38, 0, "ab", 65, "", false, false, false},
    {"beyond 16 bits", XK_a, XK_a, 38, kShift, "\xF0\x9F\x8E\xB5", 0, "", false, false, false},
    // Above 127 the locale classifies: in the C locale (pinned below) e acute is no letter.
    {"e acute", XK_eacute, XK_eacute, 26, 0, "\xC3\xA9", 0, "\xC3\xA9", false, false, false},
  };
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  for (const KeyEventCase& c : cases)
  {
    X11KeyInput input;
    input.keysym = c.keysym;
    input.baseKeysym = c.baseKeysym;
    input.keycode = c.keycode;
    input.state = c.state;
    input.text = c.text;
    const plug::IKeyPress key = X11KeyToKeyPress(input);
    EXPECT_EQ(key.VK, c.vk) << c.name;
    EXPECT_STREQ(key.utf8, c.keyText) << c.name;
    EXPECT_EQ(key.S, c.shift) << c.name;
    EXPECT_EQ(key.C, c.control) << c.name;
    EXPECT_EQ(key.A, c.alt) << c.name;
  }
  std::setlocale(LC_CTYPE, locale.c_str());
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
