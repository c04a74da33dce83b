// PlatformEvents: the neutral pointer and key records a platform window hands on, and the client that receives them.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Plug/PlugKeyPress.h"

namespace plug {
namespace graphics {

enum class EPlatformMouseEvent : int
{
  Down,        // a press that is not the second of a double click
  Up,
  Drag,        // movement with a button held (dX, dY set)
  Move,        // movement without a button (hover)
  DoubleClick, // the second press of a double click, instead of Down
  Wheel,       // wheelDelta +1 (away from the user) or -1
  Enter,
  Leave
};

/** One pointer event as the engine takes it. The position is in UI units (device pixels divided by draw scale ×
 *  screen scale); dX, dY are a drag's step since the previous pointer event; Control plays the Mac's Command. */
struct PlatformMouseEvent
{
  EPlatformMouseEvent type = EPlatformMouseEvent::Move;
  IMouseInfo info;
  float wheelDelta = 0.f;
};

/** One key event with the last pointer position (UI units): keys go to the control under the mouse. */
struct PlatformKeyEvent
{
  IKeyPress key;
  bool isUp = false;
  float x = 0.f;
  float y = 0.f;
};

enum class EGrabbedPointer : int
{
  Press,
  Release,
  Motion
};

/** A pointer event while a platform window holds the pointer (a menu is open): wherever it happens, in device
 *  pixels on the screen. X button numbers: 1 left, 2 middle, 3 right, 4 and 5 the wheel, 6 and 7 sideways. */
struct PlatformGrabbedPointerEvent
{
  EGrabbedPointer type = EGrabbedPointer::Motion;
  int button = 0;          // of a press or a release
  bool buttonHeld = false; // a button is down during a motion
  int x = 0;
  int y = 0;
};

/** What a platform window drives: the engine's platform class implements it. Every call comes on the main
 *  thread from inside the window's pump or its open and close. */
class IPlatformWindowClient
{
public:
  virtual ~IPlatformWindowClient() = default;

  /** Thread: main. Called right after the window's GL context was made, with it current. Default: nothing. */
  virtual void OnGLContextCreated() {}
  /** Thread: main. Called right before the GL context goes, with it current; when it cannot be made current (the
   *  connection or the window is gone), with no context current, so GL calls do nothing. Default: nothing. */
  virtual void OnGLContextDestroying() {}
  /** Thread: main. Called once per pump after the events are handled; true when a frame must be drawn.
   *  Default: false. */
  virtual bool IsDirty() { return false; }
  /** Thread: main. Called when IsDirty answered true or the window was exposed or resized, with the GL context
   *  current and the viewport on the whole window (device pixels); the window swaps buffers afterwards.
   *  Default: nothing. */
  virtual void Draw(int widthPx, int heightPx)
  {
    (void)widthPx;
    (void)heightPx;
  }
  /** Thread: main. Called for every pointer event. Default: nothing. */
  virtual void OnMouseEvent(const PlatformMouseEvent& event) { (void)event; }
  /** Thread: main. Called for every key press and release but those of modifier keys alone; true when handled (an
   *  unhandled key goes on to the host's window unless it was sent from there). Default: false. */
  virtual bool OnKeyEvent(const PlatformKeyEvent& event)
  {
    (void)event;
    return false;
  }
  /** Thread: main. Called when the window's size changed (device pixels). Default: nothing. */
  virtual void OnWindowResized(int widthPx, int heightPx)
  {
    (void)widthPx;
    (void)heightPx;
  }
  /** Thread: main. Called when the window gained or lost the keyboard focus (not for the passing changes a grab
   *  makes). Default: nothing. */
  virtual void OnFocusChanged(bool focused) { (void)focused; }
  /** Thread: main. Called once per pump after its events, before IsDirty. Default: nothing. */
  virtual void OnEventsHandled() {}
  /** Thread: main. Called when one of the window's surfaces (its menus, text fields) was exposed and must be drawn
   *  again. Default: nothing. */
  virtual void OnSurfaceExposed(unsigned long surface) { (void)surface; }
  /** Thread: main. Called for every pointer event while the window holds the input (GrabInput). Default:
   *  nothing. */
  virtual void OnGrabbedPointer(const PlatformGrabbedPointerEvent& event) { (void)event; }
  /** Thread: main. Called for every key press and release (not of modifier keys alone) while the window holds the
   *  input. Default: nothing. */
  virtual void OnGrabbedKey(const PlatformKeyEvent& event) { (void)event; }
};

} // namespace graphics
} // namespace plug
