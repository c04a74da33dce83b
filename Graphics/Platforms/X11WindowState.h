// X11WindowState: the X11 editor window's private state and scoped guards (included only by this folder's sources).
#pragma once

#include "Graphics/Platforms/X11EditorWindow.h"
#include "Graphics/Platforms/X11Input.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

namespace plug {
namespace graphics {

class X11RunLoopHook;

/** Stands in for the process's X error and I/O error handlers while this connection is used (Xlib's own
 *  handlers end the process): errors on it are recorded and a lost connection is only noted, while errors on
 *  other connections still reach the handlers that were installed before. On leaving, the connection's
 *  outstanding requests are synced so that their errors land here, and the previous handlers come back. Guards
 *  nest, and may span a callback that closes the connection (ForgetDisplay). */
class ScopedXErrorTrap
{
public:
  explicit ScopedXErrorTrap(Display* display);
  ~ScopedXErrorTrap();
  ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
  ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

  /** Syncs and answers whether any request since the trap was set failed. */
  bool Failed();
  /** The connection is about to close: the traps that are set on it send nothing more on it. */
  static void ForgetDisplay(Display* display);

private:
  static int Handle(Display* display, XErrorEvent* error);
  static int HandleIO(Display* display);
  static ScopedXErrorTrap* Outermost();

  Display* mDisplay;
  XErrorHandler mPrevious;
  XIOErrorHandler mPreviousIO;
  ScopedXErrorTrap* mOuter;
  bool mFailed = false;
  bool mLost = false; // the connection broke: nothing more is sent on it
};

/** Makes the window's GL context current and restores whatever the caller (the host) had current: its context
 *  and drawables, or no context at all. */
class ScopedGLContext
{
public:
  ScopedGLContext(Display* display, GLXDrawable drawable, GLXContext context);
  ~ScopedGLContext();
  ScopedGLContext(const ScopedGLContext&) = delete;
  ScopedGLContext& operator=(const ScopedGLContext&) = delete;

  bool IsCurrent() const { return mCurrent; }

private:
  Display* mDisplay;
  Display* mPrevDisplay;
  GLXDrawable mPrevDraw;
  GLXDrawable mPrevRead;
  GLXContext mPrevContext;
  bool mSwitched = false;
  bool mCurrent = false;
};

/** Leaves no GL context current (GL calls then do nothing) and makes the caller's current again after. */
class ScopedNoGLContext
{
public:
  ScopedNoGLContext();
  ~ScopedNoGLContext();
  ScopedNoGLContext(const ScopedNoGLContext&) = delete;
  ScopedNoGLContext& operator=(const ScopedNoGLContext&) = delete;

private:
  Display* mPrevDisplay;
  GLXDrawable mPrevDraw;
  GLXDrawable mPrevRead;
  GLXContext mPrevContext;
};

struct X11EditorWindow::Impl
{
  explicit Impl(IPlatformWindowClient& client)
  : mClient(client)
  {
  }

  // Open and close (X11EditorWindow.cpp).
  bool CreateWindow(unsigned long parent, const Options& options);
  void Destroy();
  bool Usable() const { return mDisplay && !mConnectionLost; }
  /** Handles every queued X event, then draws a frame when one is due (X11EditorWindow::Pump). */
  void PumpEvents();
  /** The window can be drawn into: a GL context made current on a destroyed window would make the driver read
   *  the size of nothing. */
  bool Drawable() const { return Usable() && mWindow && !mWindowGone; }

  // GL (X11GLContext.cpp): a framebuffer configuration and a 3.2 core context for it.
  bool ChooseConfig();
  bool CreateContext();
  void DestroyContext();
  void DrawFrame();

  // Events (X11Events.cpp).
  void HandleEvent(XEvent& event);
  void HandleButton(const XButtonEvent& event, bool press);
  void HandleMotion(const XMotionEvent& event);
  void HandleCrossing(const XCrossingEvent& event, bool enter);
  void HandleKey(XKeyEvent& event, bool press);
  /** Sends a key the editor does not use on to the host. */
  void ForwardKey(const XKeyEvent& event, bool press);
  IMouseMod ModifiersOf(unsigned int state) const;
  float ToUI(int devicePixels) const;
  void OpenInputMethod();
  void CloseInputMethod();

  // Cursors (X11Cursors.cpp).
  void ApplyCursor();
  void FreeCursors();
  void WarpTo(int xPx, int yPx);
  /** Where the pointer is in the window (device pixels); false when it is on another screen. */
  bool QueryPointer(int& xPx, int& yPx) const;

  // Clipboard (X11Clipboard.cpp).
  void ServeSelection(const XSelectionRequestEvent& request);

  // Surfaces and the input grab (X11Surfaces.cpp).
  struct Surface
  {
    Window window = 0;
    GLXWindow drawable = 0;
  };
  const Surface* FindSurface(Window window) const;
  void DestroySurfaces();
  /** Hands a pointer event to the client while the input is grabbed; true when it was one. */
  bool RouteGrabbedPointer(const XEvent& event);

  IPlatformWindowClient& mClient;

  Display* mDisplay = nullptr;
  Window mWindow = 0;
  Window mParent = 0;
  Colormap mColormap = 0;
  GLXFBConfig mConfig = nullptr;
  XVisualInfo* mVisual = nullptr;
  GLXContext mContext = nullptr;
  XIM mInputMethod = nullptr;
  XIC mInputContext = nullptr;
  Atom mAtomClipboard = 0;
  Atom mAtomUtf8 = 0;
  Atom mAtomTargets = 0;
  Atom mAtomText = 0;
  Atom mAtomTransfer = 0;
  bool mConnectionLost = false;
  bool mWindowGone = false; // destroyed under the editor (with the host's window): nothing more is drawn

  Steinberg::Linux::IRunLoop* mRunLoop = nullptr; // one reference while registered
  X11RunLoopHook* mHook = nullptr;                // one reference while open
  bool mWatchingConnection = false; // the hook is the run loop's handler of the connection's descriptor
  /** The connection is lost: its descriptor stays readable for ever (the server hung up), so the run loop must
   *  stop watching it or it would call the pump without pause. The frame timer stays until the close. */
  void StopWatchingConnection();
  // Shared with every pump in progress, so that a pump notices a close made by one of its own callbacks.
  std::shared_ptr<bool> mAlive;

  int mWidth = 0;
  int mHeight = 0;
  float mPixelScale = 1.f; // draw scale × screen scale
  // Frames to draw whether or not the client is dirty: 1 after an expose, 2 after a size change, because the GL
  // drawable may take the window's new size only at the swap after it.
  int mPendingFrames = 0;
  void NeedFrames(int count) { mPendingFrames = std::max(mPendingFrames, count); }

  DoubleClickTracker mClicks;
  std::bitset<256> mKeysTaken; // X key codes whose press the editor kept, so their releases stay here too
  float mPrevX = 0.f; // last pointer position, UI units
  float mPrevY = 0.f;

  ECursor mCursor = ECursor::Arrow;
  bool mCursorHidden = false;
  bool mCursorLocked = false;
  int mLockX = 0; // where a hidden, locked cursor is held (device pixels in the window)
  int mLockY = 0;
  bool mSkipWarpMotion = false; // the next motion to the warp target is the warp's own
  int mWarpX = 0;
  int mWarpY = 0;
  Cursor mShownCursor = 0;
  Cursor mBlankCursor = 0;

  std::string mClipboardText; // served while the window owns the CLIPBOARD selection
  bool mOwnsClipboard = false;

  Window mRoot = 0;
  int mScreenWidth = 0;  // device pixels
  int mScreenHeight = 0;
  std::vector<Surface> mSurfaces;
  Window mGrab = 0; // the surface holding the pointer and the keyboard
};

} // namespace graphics
} // namespace plug
