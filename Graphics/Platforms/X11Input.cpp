// X11Input: key events to key presses, the cursor shape table and double-click detection.
#include "Graphics/Platforms/X11Input.h"

#include "Plug/Common/Utf16.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdlib>
#include <cwctype>
#include <string>

namespace plug {
namespace graphics {
namespace {

struct KeyEntry
{
  unsigned long keysym;
  int vk;
};

// Keys whose code does not follow from a range below. Keypad enter keeps the 0x8000 bit that tells it from
// return, as the editor's other platforms report it. Tab is not here: its text gives its code, so that Shift-Tab
// (another symbol) can be the back-tab. Letters, digits and every other character key are not here either: their
// code follows from what they type, so that Shift-1 is "!" and not the 1 key.
constexpr KeyEntry kKeyTable[] = {
  {XK_BackSpace, 0x08}, {XK_Clear, 0x0C}, {XK_Return, 0x0D}, {XK_Pause, 0x13}, {XK_Escape, 0x1B},
  {XK_space, 0x20}, {XK_Prior, 0x21}, {XK_Next, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25},
  {XK_Up, 0x26}, {XK_Right, 0x27}, {XK_Down, 0x28}, {XK_Select, 0x29}, {XK_Print, 0x2C}, {XK_Execute, 0x2B},
  {XK_Insert, 0x2D}, {XK_Help, 0x2F}, {XK_Delete, 0x2E}, {XK_Menu, 0x5D}, {XK_Num_Lock, 0x90},
  {XK_Scroll_Lock, 0x91},
  // The keypad: digits and operators, and its navigation keys when Num Lock is off.
  {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C}, {XK_KP_Equal, 0x6C},
  {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_KP_Enter, 0x800D},
  {XK_KP_Space, 0x20}, {XK_KP_Tab, 0x09}, {XK_KP_Prior, 0x21}, {XK_KP_Next, 0x22}, {XK_KP_End, 0x23},
  {XK_KP_Home, 0x24}, {XK_KP_Left, 0x25}, {XK_KP_Up, 0x26}, {XK_KP_Right, 0x27}, {XK_KP_Down, 0x28},
  {XK_KP_Begin, 0x0C}, {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E},
};

// Keys that neither the table nor a text names: 1024 + their X key code, clear of every Windows code.
constexpr int kUnnamedKeyBase = 1024;
constexpr char16_t kBackTab = 25;

bool IsKeypadKeySym(unsigned long keysym)
{
  return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

bool IsCharacterKeyCode(char16_t c)
{
  if (c == 9 || c == 10 || c == 13 || c == 27 || c == 32)
    return true;
  // Surrogate halves are no characters of their own; iswalnum answers false for them.
  return c < 0x80 ? std::isalnum(static_cast<int>(c)) != 0 : std::iswalnum(static_cast<wint_t>(c)) != 0;
}

} // namespace

int X11KeySymToVK(unsigned long keysym)
{
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<int>(keysym - XK_KP_0) + 0x60;
  if (keysym >= XK_F1 && keysym <= XK_F24)
    return static_cast<int>(keysym - XK_F1) + 0x70;
  for (const KeyEntry& entry : kKeyTable)
    if (entry.keysym == keysym)
      return entry.vk;
  return 0;
}

bool X11IsModifierKey(unsigned long keysym)
{
  return keysym != XK_Num_Lock && IsModifierKey(keysym);
}

IKeyPress X11KeyToKeyPress(const X11KeyInput& input)
{
  const bool shift = (input.state & ShiftMask) != 0;
  const bool control = (input.state & ControlMask) != 0;
  const bool alt = (input.state & Mod1Mask) != 0;

  // The text as one UTF-16 unit, as the editor's other platforms hand a key's character on.
  char16_t units[3] = {};
  UTF8ToUTF16(input.text ? input.text : "", units, 3);
  const bool oneUnit = units[0] != 0 && units[1] == 0;
  const std::string text = oneUnit ? UTF16ToUTF8(units, 1) : std::string();

  const unsigned long forTable = IsKeypadKeySym(input.keysym) ? input.keysym : input.baseKeysym;
  int code = X11KeySymToVK(forTable);
  bool isKeyCode = code != 0;
  if (!isKeyCode)
  {
    char16_t c = units[0];
    if (c == 0 && input.keysym == XK_ISO_Left_Tab)
      c = kBackTab; // X's Shift-Tab types nothing; it stands for the back-tab character
    if (c == 0)
    {
      code = kUnnamedKeyBase + static_cast<int>(input.keycode);
      isKeyCode = true;
    }
    else
    {
      if (c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - 32);
      else if (c == kBackTab && control)
        c = u'\t';
      code = c;
      isKeyCode = IsCharacterKeyCode(c);
    }
  }
  // A character that is no key code is only its text: no key, and Shift is part of the character.
  if (!isKeyCode)
    return IKeyPress(text.c_str(), 0, false, control, alt);
  return IKeyPress(text.c_str(), code, shift, control, alt);
}

unsigned int X11CursorShape(ECursor cursor)
{
  switch (cursor)
  {
    case ECursor::IBeam: return XC_xterm;
    case ECursor::Wait:
    case ECursor::AppStarting: return XC_watch;
    case ECursor::Cross: return XC_crosshair;
    case ECursor::UpArrow: return XC_top_side;
    case ECursor::SizeNWSE: return XC_bottom_right_corner;
    case ECursor::SizeNESW: return XC_bottom_left_corner;
    case ECursor::SizeWE: return XC_sb_h_double_arrow;
    case ECursor::SizeNS: return XC_sb_v_double_arrow;
    case ECursor::SizeAll: return XC_fleur;
    case ECursor::No: return XC_X_cursor;
    case ECursor::Hand: return XC_hand2;
    case ECursor::Help: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

bool DoubleClickTracker::OnPress(unsigned int button, uint32_t timeMs, int x, int y)
{
  // Server times wrap after 49 days; unsigned subtraction still gives the interval.
  const bool isDouble = mHasPress && button == mButton && static_cast<uint32_t>(timeMs - mTimeMs) <= kMaxIntervalMs &&
                        std::abs(x - mX) <= kMaxDistancePx && std::abs(y - mY) <= kMaxDistancePx;
  if (isDouble)
  {
    mHasPress = false;
    return true;
  }
  mHasPress = true;
  mButton = button;
  mTimeMs = timeMs;
  mX = x;
  mY = y;
  return false;
}

} // namespace graphics
} // namespace plug
