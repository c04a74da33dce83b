// X11EditorWindow: the editor's child X window with its own connection, GL context, input and run-loop hooks.
#pragma once

#include "Graphics/Platforms/PlatformEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace Steinberg {
namespace Linux {
class IRunLoop;
} // namespace Linux
} // namespace Steinberg

namespace plug {
namespace graphics {

/** One open editor window inside a host's X window. It opens its own connection to the X server, so nothing it
 *  does disturbs the host's; X errors on that connection are caught and never end the host, and the host's
 *  error handler is only stood in for during the window's own calls. It has an OpenGL 3.2 core context (RGBA8,
 *  double buffered, stencil 8); every GL entry saves the host's current context and restores it after.
 *
 *  The host's run loop watches the connection and ticks the frame timer; both call Pump, which handles the
 *  queued X events and then draws a frame when the client has something to draw. Close (and the destructor)
 *  unregister both from the run loop before anything else goes.
 *
 *  Main thread only. Sizes are device pixels; pointer positions reach the client in UI units. */
class X11EditorWindow
{
public:
  struct Options
  {
    int width = 0;   // device pixels, at least 1
    int height = 0;
    int fps = 60;    // frame timer rate, 1..1000
    const char* displayName = nullptr; // the X server; null: $DISPLAY
  };

  explicit X11EditorWindow(IPlatformWindowClient& client);
  ~X11EditorWindow();

  X11EditorWindow(const X11EditorWindow&) = delete;
  X11EditorWindow& operator=(const X11EditorWindow&) = delete;

  /** Opens the window as a child of parent (an X window id) and shows it. With a run loop, events and frames
   *  are pumped from it; without one the owner calls Pump. An open window is closed first. False, with nothing
   *  left behind, when the display, the parent, the GL configuration or the context cannot be had. */
  bool Open(unsigned long parent, Steinberg::Linux::IRunLoop* runLoop, const Options& options);
  /** Unregisters from the run loop, then destroys the context, the window and the connection. Safe to call
   *  again, and from inside a client callback. */
  void Close();
  bool IsOpen() const;
  /** The X server connection was lost: the window stays inert until closed, and the run loop no longer watches
   *  the connection (the frame timer stays until the close). */
  bool IsConnectionLost() const;

  /** The child window's X id, 0 when closed. */
  unsigned long GetWindowId() const;

  /** Handles every queued X event without waiting, then draws a frame when the client is dirty or the window
   *  was exposed or resized. */
  void Pump();

  /** Resizes the window (device pixels, at least 1 each). */
  void Resize(int widthPx, int heightPx);
  int GetWidth() const;
  int GetHeight() const;
  /** Pointer positions are divided by drawScale × screenScale (non-positive or non-finite values count as 1). */
  void SetScales(float drawScale, float screenScale);

  /** Runs fn with the window's GL context current and restores the caller's after; false (fn not run) when
   *  closed. */
  bool WithGLContext(const std::function<void()>& fn);

  /** Shows a cursor kind and answers the kind shown before; kept while closed too. */
  ECursor SetCursor(ECursor cursor);
  /** Hides (a blank cursor) or shows the cursor. Hidden and locked, the cursor stays where it was hidden and
   *  drags report the movement from there. Hiding when hidden (or showing when shown) changes nothing. */
  void HideCursor(bool hide, bool lock);
  bool IsCursorHidden() const;
  /** Moves the pointer to (x, y) in UI units within the window. */
  void MoveCursor(float x, float y);
  /** The pointer position in UI units relative to the window; false when closed or on another screen. */
  bool GetMouseLocation(float& x, float& y) const;

  /** The CLIPBOARD selection's text (UTF-8). Waits a bounded time for its owner; false (text empty) when there
   *  is none, it is not text, or the owner does not answer in time. */
  bool GetClipboardText(std::string& text);
  /** Takes the CLIPBOARD selection with text; the window serves it to other clients while it is open. */
  bool SetClipboardText(const char* text);

  // ======== Windows of the editor's own: menus and text fields ========

  /** Where a surface goes: on the screen above every other window (a menu: override-redirect, placed in screen
   *  coordinates) or inside the editor window (a text field: a child, placed in the window's device pixels). */
  enum class ESurface
  {
    Screen,
    Child
  };

  /** Opens and shows a window of the editor's own with the editor's visual, drawn with the editor's GL context
   *  (DrawSurface), showing the cursor kind over it. It selects no input: the pointer events of a child reach the
   *  editor window as the editor's own, a screen surface gets its input through GrabInput; its exposures reach the
   *  client's OnSurfaceExposed. 0 when closed or when it cannot be made. Close destroys every surface left. */
  unsigned long OpenSurface(ESurface kind, int x, int y, int widthPx, int heightPx, ECursor cursor = ECursor::Arrow);
  /** Moves and resizes a surface (sizes at least 1). */
  void MoveSurface(unsigned long surface, int x, int y, int widthPx, int heightPx);
  /** Destroys a surface, releasing the input first when it holds it. Unknown ids are ignored. */
  void CloseSurface(unsigned long surface);
  /** Runs draw(widthPx, heightPx) with the GL context current on the surface and the viewport over it, then shows
   *  what it drew; false (draw not run) when closed, the id is unknown or the context cannot be made current. */
  bool DrawSurface(unsigned long surface, const std::function<void(int, int)>& draw);
  /** Takes the pointer and the keyboard for a screen surface: every pointer and key event then goes to the
   *  client's OnGrabbedPointer and OnGrabbedKey, wherever it happens, until ReleaseInput, CloseSurface of that
   *  surface or Close. False, with nothing taken, when another client holds either. */
  bool GrabInput(unsigned long surface);
  void ReleaseInput();
  /** The size of the screen the window is on (device pixels); false when closed. */
  bool GetScreenSize(int& widthPx, int& heightPx) const;
  /** A point of the editor window (device pixels) in screen coordinates; false when closed. */
  bool ToScreen(int xPx, int yPx, int& screenX, int& screenY) const;
  /** Gives the editor window the keyboard focus (a text field inside it is about to be typed into). */
  void TakeFocus();

  struct Impl;

private:
  std::unique_ptr<Impl> mImpl;
};

} // namespace graphics
} // namespace plug
