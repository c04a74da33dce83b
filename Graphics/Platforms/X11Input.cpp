// X11Input: key symbol table, cursor shape table and double-click detection.
#include "Graphics/Platforms/X11Input.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace plug {
namespace graphics {
namespace {

struct KeyEntry
{
  unsigned long keysym;
  int vk;
};

// Keys whose code does not follow from a range below. Keypad enter keeps the 0x8000 bit that tells it from
// return, as the editor's other platforms report it.
constexpr KeyEntry kKeyTable[] = {
  {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C}, {XK_Return, 0x0D},
  {XK_Shift_L, 0x10}, {XK_Shift_R, 0x10}, {XK_Control_L, 0x11}, {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},
  {XK_Alt_R, 0x12}, {XK_Pause, 0x13}, {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B}, {XK_space, 0x20},
  {XK_Prior, 0x21}, {XK_Next, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25}, {XK_Up, 0x26},
  {XK_Right, 0x27}, {XK_Down, 0x28}, {XK_Select, 0x29}, {XK_Print, 0x2C}, {XK_Execute, 0x2B},
  {XK_Insert, 0x2D}, {XK_Delete, 0x2E}, {XK_Help, 0x2F}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C},
  {XK_Menu, 0x5D}, {XK_Num_Lock, 0x90}, {XK_Scroll_Lock, 0x91},
  // The keypad: digits and operators, and its navigation keys when Num Lock is off.
  {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C}, {XK_KP_Equal, 0x6C},
  {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_KP_Enter, 0x800D},
  {XK_KP_Space, 0x20}, {XK_KP_Tab, 0x09}, {XK_KP_Prior, 0x21}, {XK_KP_Next, 0x22}, {XK_KP_End, 0x23},
  {XK_KP_Home, 0x24}, {XK_KP_Left, 0x25}, {XK_KP_Up, 0x26}, {XK_KP_Right, 0x27}, {XK_KP_Down, 0x28},
  {XK_KP_Begin, 0x0C}, {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E},
};

} // namespace

int X11KeySymToVK(unsigned long keysym)
{
  if (keysym >= XK_a && keysym <= XK_z)
    return static_cast<int>(keysym - XK_a) + 'A';
  if (keysym >= XK_A && keysym <= XK_Z)
    return static_cast<int>(keysym - XK_A) + 'A';
  if (keysym >= XK_0 && keysym <= XK_9)
    return static_cast<int>(keysym - XK_0) + '0';
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<int>(keysym - XK_KP_0) + 0x60;
  if (keysym >= XK_F1 && keysym <= XK_F24)
    return static_cast<int>(keysym - XK_F1) + 0x70;
  for (const KeyEntry& entry : kKeyTable)
    if (entry.keysym == keysym)
      return entry.vk;
  return 0;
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
