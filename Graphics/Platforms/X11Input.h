// X11Input: the display-independent parts of the X input translation: key symbols to virtual keys, double clicks,
// cursor shapes.
#pragma once

#include "Graphics/GraphicsTypes.h"

#include <cstdint>

namespace plug {
namespace graphics {

/** The Windows virtual-key code of an X key symbol; 0 for keys that have none (punctuation and other
 *  characters reach the editor through the key's text). Letters give their capital's code either case. */
int X11KeySymToVK(unsigned long keysym);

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
