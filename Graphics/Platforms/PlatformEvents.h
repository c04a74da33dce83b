// PlatformEvents: the neutral pointer and key records a platform window hands on, and the client that receives them.
#pragma once

#include "Plug/PlugKeyPress.h"

#include <cstdint>

namespace plug {
namespace graphics {

/** Buttons and modifier keys of one pointer event, in the engine's field order (left, right, shift, control,
 *  alt, touch identifier, touch radius). Control plays the part of the Mac's Command key. */
struct PlatformMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;
  uint64_t touchID = 0;   // always 0: the mouse
  float touchRadius = 0.f;
};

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

/** One pointer event. Positions are in UI units: device pixels divided by draw scale × screen scale. */
struct PlatformMouseEvent
{
  EPlatformMouseEvent type = EPlatformMouseEvent::Move;
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f; // drags: movement since the previous pointer event, UI units
  float dY = 0.f;
  float wheelDelta = 0.f;
  PlatformMouseMod mod;
};

/** One key event with the last pointer position (UI units): keys go to the control under the mouse. */
struct PlatformKeyEvent
{
  IKeyPress key;
  bool isUp = false;
  float x = 0.f;
  float y = 0.f;
};

/** Cursor shapes, numbered as the engine's cursor kinds; any other number shows the arrow. */
enum class EPlatformCursor : int
{
  Arrow = 0,
  IBeam = 1,
  Wait = 2,
  Cross = 3,
  UpArrow = 4,
  SizeNWSE = 5,
  SizeNESW = 6,
  SizeWE = 7,
  SizeNS = 8,
  SizeAll = 9,
  No = 10,
  Hand = 11,
  AppStarting = 12,
  Help = 13
};

/** What a platform window drives: the engine's platform class implements it. Every call comes on the main
 *  thread from inside the window's pump or its open and close. */
class IPlatformWindowClient
{
public:
  virtual ~IPlatformWindowClient() = default;

  /** Thread: main. Called right after the window's GL context was made, with it current. Default: nothing. */
  virtual void OnGLContextCreated() {}
  /** Thread: main. Called right before the GL context goes, with it current. Default: nothing. */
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
  /** Thread: main. Called for every key press and release; true when handled (an unhandled key goes on to the
   *  host's window). Default: false. */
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
  /** Thread: main. Called when the window gained or lost the keyboard focus. Default: nothing. */
  virtual void OnFocusChanged(bool focused) { (void)focused; }
};

} // namespace graphics
} // namespace plug
