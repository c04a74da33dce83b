// X11EditorWindow: opening and closing the child window, its run-loop hooks, the pump and the geometry.
#include "Graphics/Platforms/X11EditorWindow.h"

#include "Graphics/Platforms/X11RunLoopHook.h"
#include "Graphics/Platforms/X11WindowState.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::ITimerHandler;

Steinberg::tresult PLUGIN_API X11RunLoopHook::queryInterface(const Steinberg::TUID iid, void** obj)
{
  using Steinberg::FUnknownPrivate::iidEqual;
  if (iidEqual(iid, IEventHandler::iid) || iidEqual(iid, Steinberg::FUnknown::iid))
  {
    addRef();
    *obj = static_cast<IEventHandler*>(this);
    return Steinberg::kResultOk;
  }
  if (iidEqual(iid, ITimerHandler::iid))
  {
    addRef();
    *obj = static_cast<ITimerHandler*>(this);
    return Steinberg::kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

namespace {

constexpr int kMaxPumpRounds = 8;

void OnConnectionLost(Display*, void* userData)
{
  // Replaces Xlib's exit for this connection only: the host goes on, the window goes inert.
  static_cast<X11EditorWindow::Impl*>(userData)->mConnectionLost = true;
}

} // namespace

X11EditorWindow::X11EditorWindow(IPlatformWindowClient& client)
: mImpl(std::make_unique<Impl>(client))
{
}

X11EditorWindow::~X11EditorWindow()
{
  Close();
}

bool X11EditorWindow::Open(unsigned long parent, Steinberg::Linux::IRunLoop* runLoop, const Options& options)
{
  Close();
  if (parent == 0 || options.width < 1 || options.height < 1)
    return false;

  Impl& impl = *mImpl;
  if (!impl.CreateWindow(parent, options))
  {
    impl.Destroy();
    return false;
  }

  impl.mAlive = std::make_shared<bool>(true);
  impl.mHook = new X11RunLoopHook([this] { Pump(); });
  if (runLoop)
  {
    const int fps = std::clamp(options.fps, 1, 1000);
    runLoop->addRef();
    impl.mRunLoop = runLoop;
    impl.mWatchingConnection =
      runLoop->registerEventHandler(impl.mHook, ConnectionNumber(impl.mDisplay)) == Steinberg::kResultOk;
    const bool registered =
      impl.mWatchingConnection &&
      runLoop->registerTimer(impl.mHook, static_cast<Steinberg::Linux::TimerInterval>(1000 / fps)) == Steinberg::kResultOk;
    if (!registered)
    {
      impl.Destroy();
      return false;
    }
  }
  impl.NeedFrames(1);
  return true;
}

bool X11EditorWindow::Impl::CreateWindow(unsigned long parent, const Options& options)
{
  mDisplay = XOpenDisplay(options.displayName);
  if (!mDisplay)
    return false;
  XSetIOErrorExitHandler(mDisplay, &OnConnectionLost, this);

  ScopedXErrorTrap trap(mDisplay);
  XWindowAttributes parentAttributes{};
  if (!XGetWindowAttributes(mDisplay, parent, &parentAttributes) || trap.Failed())
    return false;
  if (!ChooseConfig())
    return false;

  mParent = parent;
  mRoot = parentAttributes.root;
  mScreenWidth = WidthOfScreen(parentAttributes.screen);
  mScreenHeight = HeightOfScreen(parentAttributes.screen);
  mWidth = options.width;
  mHeight = options.height;
  mColormap = XCreateColormap(mDisplay, parentAttributes.root, mVisual->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = mColormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                          FocusChangeMask;
  mWindow = XCreateWindow(mDisplay, parent, 0, 0, static_cast<unsigned int>(mWidth),
                          static_cast<unsigned int>(mHeight), 0, mVisual->depth, InputOutput, mVisual->visual,
                          CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  if (trap.Failed())
  {
    mWindow = 0; // never made: nothing to destroy
    return false;
  }

  // Hosts that speak XEmbed see a client that wants to be mapped (version 0, flags: mapped).
  const Atom xembedInfo = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  const long info[2] = {0, 1};
  XChangeProperty(mDisplay, mWindow, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  mAtomClipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
  mAtomUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
  mAtomTargets = XInternAtom(mDisplay, "TARGETS", False);
  mAtomText = XInternAtom(mDisplay, "TEXT", False);
  mAtomTransfer = XInternAtom(mDisplay, "KVOR_SELECTION", False);

  if (!CreateContext())
    return false;
  // Held keys repeat as presses alone, not as release-press pairs.
  XkbSetDetectableAutoRepeat(mDisplay, True, nullptr);
  OpenInputMethod();
  ApplyCursor();
  XMapWindow(mDisplay, mWindow);
  return !trap.Failed();
}

void X11EditorWindow::Close()
{
  mImpl->Destroy();
}

void X11EditorWindow::Impl::Destroy()
{
  mAlive.reset();
  // Nothing may call in once the rest starts going.
  if (mHook)
  {
    StopWatchingConnection();
    if (mRunLoop)
      mRunLoop->unregisterTimer(mHook);
    mHook->Detach();
    mHook->release();
    mHook = nullptr;
  }
  if (mRunLoop)
  {
    mRunLoop->release();
    mRunLoop = nullptr;
  }
  if (!mDisplay)
    return;

  {
    ScopedXErrorTrap trap(mConnectionLost ? nullptr : mDisplay);
    // Menus and text fields first: they hold the input grab and draw with the context.
    DestroySurfaces();
    CloseInputMethod();
    DestroyContext();
    if (!mConnectionLost)
    {
      FreeCursors();
      if (mWindow && !mWindowGone)
        XDestroyWindow(mDisplay, mWindow);
      if (mColormap)
        XFreeColormap(mDisplay, mColormap);
    }
  }
  if (mVisual)
    XFree(mVisual);
  {
    ScopedXErrorTrap trap(mDisplay);
    ScopedXErrorTrap::ForgetDisplay(mDisplay);
    XCloseDisplay(mDisplay);
  }

  mDisplay = nullptr;
  mWindow = 0;
  mParent = 0;
  mRoot = 0;
  mScreenWidth = 0;
  mScreenHeight = 0;
  mColormap = 0;
  mConfig = nullptr;
  mVisual = nullptr;
  mConnectionLost = false;
  mWindowGone = false;
  mOwnsClipboard = false;
  mClipboardText.clear();
  mShownCursor = 0;
  mBlankCursor = 0;
  mSkipWarpMotion = false;
  mClicks.Reset();
  mPendingFrames = 0;
}

void X11EditorWindow::Impl::StopWatchingConnection()
{
  if (mWatchingConnection && mRunLoop && mHook)
    mRunLoop->unregisterEventHandler(mHook);
  mWatchingConnection = false;
}

bool X11EditorWindow::IsOpen() const
{
  return mImpl->mDisplay != nullptr;
}

bool X11EditorWindow::IsConnectionLost() const
{
  return mImpl->mConnectionLost;
}

unsigned long X11EditorWindow::GetWindowId() const
{
  return mImpl->mWindow;
}

void X11EditorWindow::Pump()
{
  Impl& impl = *mImpl;
  // Expires when a callback closes the window, or deletes it with its owner: nothing of it may be read then.
  const std::weak_ptr<bool> alive = impl.mAlive;
  impl.PumpEvents();
  // However the loss was noticed (here, or in a call of the owner's), the pump after it is the place to stop
  // watching the connection: from the descriptor's own callback, as a close from a client callback also does.
  if (!alive.expired() && impl.mConnectionLost)
    impl.StopWatchingConnection();
}

void X11EditorWindow::Impl::PumpEvents()
{
  if (!Usable())
    return;
  const std::weak_ptr<bool> alive = mAlive;
  // Errors of earlier requests are read with the events. A callback that closes the window also disarms this.
  ScopedXErrorTrap trap(mDisplay);
  // A bounded number of rounds: events that keep arriving wait for the next pump rather than starve the host.
  for (int round = 0; round < kMaxPumpRounds; ++round)
  {
    const int queued = XPending(mDisplay);
    if (queued <= 0 || mConnectionLost)
      break;
    for (int i = 0; i < queued; ++i)
    {
      XEvent event;
      XNextEvent(mDisplay, &event);
      HandleEvent(event);
      if (alive.expired() || mConnectionLost)
        return;
    }
  }
  if (mConnectionLost)
    return;
  mClient.OnEventsHandled();
  if (alive.expired() || mConnectionLost)
    return;
  if ((mClient.IsDirty() || mPendingFrames > 0) && Drawable())
  {
    if (mPendingFrames > 0)
      --mPendingFrames;
    DrawFrame();
  }
}

void X11EditorWindow::Resize(int widthPx, int heightPx)
{
  Impl& impl = *mImpl;
  if (!impl.Usable() || widthPx < 1 || heightPx < 1)
    return;
  if (widthPx == impl.mWidth && heightPx == impl.mHeight)
    return;
  ScopedXErrorTrap trap(impl.mDisplay);
  XResizeWindow(impl.mDisplay, impl.mWindow, static_cast<unsigned int>(widthPx), static_cast<unsigned int>(heightPx));
  impl.mWidth = widthPx;
  impl.mHeight = heightPx;
  impl.NeedFrames(2);
}

int X11EditorWindow::GetWidth() const
{
  return mImpl->mWidth;
}

int X11EditorWindow::GetHeight() const
{
  return mImpl->mHeight;
}

void X11EditorWindow::SetScales(float drawScale, float screenScale)
{
  const auto valid = [](float s) { return std::isfinite(s) && s > 0.f ? s : 1.f; };
  mImpl->mPixelScale = valid(drawScale) * valid(screenScale);
}

bool X11EditorWindow::WithGLContext(const std::function<void()>& fn)
{
  Impl& impl = *mImpl;
  if (!impl.Drawable() || !impl.mContext)
    return false;
  ScopedGLContext current(impl.mDisplay, impl.mWindow, impl.mContext);
  if (!current.IsCurrent())
    return false;
  fn();
  return true;
}

} // namespace graphics
} // namespace plug
