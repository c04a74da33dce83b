// X11Input: the display-independent parts of the X input translation: key events to key presses, double clicks,
// cursor shapes.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Plug/PlugKeyPress.h"

#include <cstdint>

namespace plug {
namespace graphics {

/** The Windows virtual-key code of a key that is not a character key (arrows, page keys, function keys, the
 *  keypad, back space, return, escape ...); 0 for every other symbol, whose code follows from its text. */
int X11KeySymToVK(unsigned long keysym);

/** One X key event as the key mapping reads it. */
struct X11KeyInput
{
  unsigned long keysym = 0;     // the symbol the key gives with the event's modifiers (Control ignored)
  unsigned long baseKeysym = 0; // the key's unmodified symbol (Shift-1 is still the 1 key)
  unsigned int keycode = 0;     // the X key code: the keyboard's own number of the key
  unsigned int state = 0;       // the X modifier state (ShiftMask, ControlMask, Mod1Mask ...)
  const char* text = "";        // UTF-8 the key types with Control ignored; null counts as none
};

/** The key press the editor receives for an X key event, with X key symbols and codes where the editor's other
 *  platforms read their own:
 *  - modifiers: Shift, Control (playing the Mac's Command) and Mod1 as alt;
 *  - a key of X11KeySymToVK's table gives that code (the keypad by its Num Lock meaning, the others by their
 *    unmodified symbol);
 *  - a key outside the table without text gives 1024 + its X key code;
 *  - otherwise the code follows from the text's first UTF-16 unit c: letters give their capital; c is a key code
 *    only when it is alphanumeric (above 127: in the current locale) or 9, 10, 13, 27 or 32, and the key is 0
 *    (no key) otherwise. Shift-Tab (ISO_Left_Tab, no text) is the back-tab character 25, which with Control
 *    becomes the Tab code 9;
 *  - a key that is not a key code loses Shift (Shift-minus is "_" alone, not Shift with "_").
 *  The text is the text's one UTF-16 unit as UTF-8; text of any other length gives none. */
IKeyPress X11KeyToKeyPress(const X11KeyInput& input);

/** Keys that only change the modifiers (Shift, Control, Alt, Caps Lock, Super, AltGr ...): never key presses of
 *  their own. Num Lock is a key: it stands where the Mac keypad's clear key is. */
bool X11IsModifierKey(unsigned long keysym);

/** The X font cursor shape (XC_ value) shown for a cursor kind; any unknown kind shows the arrow. */
unsigned int X11CursorShape(ECursor cursor);

/** Tells a double click from a single press, as the X server reports none: the second press of the same
 *  button within 400 ms and 4 device pixels of the first. After a double click the next press starts over, so
 *  a third quick press is a single press again. */
class DoubleClickTracker
{
public:
  static constexpr uint32_t kMaxIntervalMs = 400;
  static constexpr int kMaxDistancePx = 4;

  /** Notes a press at (x, y) device pixels at the server time timeMs; true when it completes a double click. */
  bool OnPress(unsigned int button, uint32_t timeMs, int x, int y);
  /** Forgets the last press (the pointer left, the window closed). */
  void Reset() { mHasPress = false; }

private:
  bool mHasPress = false;
  unsigned int mButton = 0;
  uint32_t mTimeMs = 0;
  int mX = 0;
  int mY = 0;
};

} // namespace graphics
} // namespace plug
