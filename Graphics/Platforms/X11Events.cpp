// X11Events: X events of the editor window turned into the client's pointer, key, size and focus calls.
#include "Graphics/Platforms/X11WindowState.h"

#include "Plug/Common/Utf16.h"

#include <X11/Xutil.h>

#include <string>

namespace plug {
namespace graphics {
namespace {

constexpr unsigned int kLeftButton = Button1;
constexpr unsigned int kRightButton = Button3;
constexpr unsigned int kWheelUp = Button4;
constexpr unsigned int kWheelDown = Button5;
// Room for the text an input method gives one key; a longer text overflows and is dropped.
constexpr int kMaxComposedBytes = 7;

} // namespace

void X11EditorWindow::Impl::HandleEvent(XEvent& event)
{
  // The input method sees every event first (compose sequences, dead keys).
  if (XFilterEvent(&event, None))
    return;

  switch (event.type)
  {
    case Expose:
      if (event.xexpose.count != 0)
        break;
      if (event.xexpose.window == mWindow)
        NeedFrames(1);
      else if (FindSurface(event.xexpose.window))
        mClient.OnSurfaceExposed(event.xexpose.window);
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == mWindow &&
          (event.xconfigure.width != mWidth || event.xconfigure.height != mHeight))
      {
        mWidth = event.xconfigure.width;
        mHeight = event.xconfigure.height;
        NeedFrames(2);
        mClient.OnWindowResized(mWidth, mHeight);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == mWindow)
        mWindowGone = true;
      break;
    case ButtonPress:
    case ButtonRelease:
      if (!RouteGrabbedPointer(event))
        HandleButton(event.xbutton, event.type == ButtonPress);
      break;
    case MotionNotify:
      if (!RouteGrabbedPointer(event))
        HandleMotion(event.xmotion);
      break;
    case EnterNotify:
    case LeaveNotify:
      // While a menu holds the pointer, crossings say nothing about the editor.
      if (!mGrab)
        HandleCrossing(event.xcrossing, event.type == EnterNotify);
      break;
    case KeyPress:
    case KeyRelease:
      HandleKey(event.xkey, event.type == KeyPress);
      break;
    case FocusIn:
    case FocusOut:
      if (mInputContext)
        (event.type == FocusIn ? XSetICFocus : XUnsetICFocus)(mInputContext);
      // A keyboard grab (a menu's, or another client's) only lends the focus; the pointer's focus is none.
      if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab && event.xfocus.detail != NotifyPointer)
        mClient.OnFocusChanged(event.type == FocusIn);
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    case SelectionRequest:
      ServeSelection(event.xselectionrequest);
      break;
    case SelectionClear:
      if (event.xselectionclear.selection == mAtomClipboard)
      {
        mOwnsClipboard = false;
        mClipboardText.clear();
      }
      break;
    default:
      break;
  }
}

float X11EditorWindow::Impl::ToUI(int devicePixels) const
{
  return static_cast<float>(devicePixels) / mPixelScale;
}

IMouseMod X11EditorWindow::Impl::ModifiersOf(unsigned int state) const
{
  IMouseMod mod;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

void X11EditorWindow::Impl::HandleButton(const XButtonEvent& event, bool press)
{
  PlatformMouseEvent out;
  out.info.x = ToUI(event.x);
  out.info.y = ToUI(event.y);
  out.info.ms = ModifiersOf(event.state);

  if (event.button == kWheelUp || event.button == kWheelDown)
  {
    if (!press)
      return;
    out.type = EPlatformMouseEvent::Wheel;
    out.wheelDelta = event.button == kWheelUp ? 1.f : -1.f;
    out.info.ms.L = true; // as a hover: the wheel carries the left flag like a move
    mClient.OnMouseEvent(out);
    return;
  }
  if (event.button != kLeftButton && event.button != kRightButton)
    return;

  out.info.ms.L = event.button == kLeftButton;
  out.info.ms.R = event.button == kRightButton;
  mPrevX = out.info.x;
  mPrevY = out.info.y;
  if (press)
  {
    // An embedded window gets keys only while it has the focus, and a click is the user asking for it.
    ScopedXErrorTrap trap(mDisplay);
    XSetInputFocus(mDisplay, mWindow, RevertToParent, event.time);
    out.type = mClicks.OnPress(event.button, static_cast<uint32_t>(event.time), event.x, event.y)
                 ? EPlatformMouseEvent::DoubleClick
                 : EPlatformMouseEvent::Down;
  }
  else
    out.type = EPlatformMouseEvent::Up;
  mClient.OnMouseEvent(out);
}

void X11EditorWindow::Impl::HandleMotion(const XMotionEvent& event)
{
  if (mSkipWarpMotion && event.x == mWarpX && event.y == mWarpY)
  {
    mSkipWarpMotion = false; // the pointer only arrived where the window put it
    return;
  }

  PlatformMouseEvent out;
  out.info.x = ToUI(event.x);
  out.info.y = ToUI(event.y);
  out.info.ms = ModifiersOf(event.state);
  const bool left = (event.state & Button1Mask) != 0;
  const bool right = (event.state & Button3Mask) != 0;
  if (left || right)
  {
    out.type = EPlatformMouseEvent::Drag;
    out.info.ms.L = left;
    out.info.ms.R = right && !left;
  }
  else
  {
    out.type = EPlatformMouseEvent::Move;
    out.info.ms.L = true; // a hover carries the left flag, as on the editor's other platforms
  }

  if (mCursorHidden && mCursorLocked)
  {
    // The hidden cursor stays put: every step is measured from the lock point and the pointer goes back there.
    out.info.dX = out.info.x - ToUI(mLockX);
    out.info.dY = out.info.y - ToUI(mLockY);
    mPrevX = ToUI(mLockX);
    mPrevY = ToUI(mLockY);
    WarpTo(mLockX, mLockY);
  }
  else
  {
    out.info.dX = out.info.x - mPrevX;
    out.info.dY = out.info.y - mPrevY;
    mPrevX = out.info.x;
    mPrevY = out.info.y;
  }
  mClient.OnMouseEvent(out);
}

void X11EditorWindow::Impl::HandleCrossing(const XCrossingEvent& event, bool enter)
{
  if (event.mode == NotifyGrab)
    return; // another client grabbed the pointer; the matching ungrab says where it is
  if (!enter)
    mClicks.Reset();
  PlatformMouseEvent out;
  out.type = enter ? EPlatformMouseEvent::Enter : EPlatformMouseEvent::Leave;
  out.info.x = ToUI(event.x);
  out.info.y = ToUI(event.y);
  out.info.ms = ModifiersOf(event.state);
  mClient.OnMouseEvent(out);
}

void X11EditorWindow::Impl::HandleKey(XKeyEvent& event, bool press)
{
  // The text ignores Control, as the key's character does on the editor's other platforms (Control-A is "a").
  XKeyEvent lookup = event;
  lookup.state &= ~static_cast<unsigned int>(ControlMask);
  char buffer[32] = {};
  std::string text; // UTF-8
  KeySym keysym = NoSymbol;
  if (press && mInputContext)
  {
    Status status = 0;
    const int length = Xutf8LookupString(mInputContext, &lookup, buffer, kMaxComposedBytes, &keysym, &status);
    if (status == XLookupChars || status == XLookupBoth)
      text.assign(buffer, static_cast<size_t>(length));
    if (status == XLookupChars)
      keysym = NoSymbol;
  }
  else
  {
    const int length = XLookupString(&lookup, buffer, static_cast<int>(sizeof(buffer)) - 1, &keysym, nullptr);
    // Latin-1: each byte is the code point of the same number.
    for (int i = 0; i < length; ++i)
      AppendUTF8(text, static_cast<unsigned char>(buffer[i]));
  }

  X11KeyInput input;
  input.baseKeysym = XLookupKeysym(&event, 0);
  input.keysym = keysym != NoSymbol ? keysym : input.baseKeysym;
  input.keycode = event.keycode;
  input.state = event.state;
  input.text = text.c_str();

  // A release goes where its press went: to the host unless the editor took the press (a release whose press came
  // before the editor had the focus went to the host with it). A key that was itself sent (by an embedder that hands
  // keys on or back, or any other client) leaves that as it is: Ardour hands a key it has no use for back to the
  // editor between the real press and the real release, and the release still belongs to the host.
  const bool sent = event.send_event;
  const bool pressTaken = !press && mKeysTaken.test(event.keycode);
  if (!press && !sent)
    mKeysTaken.reset(event.keycode);

  // Modifier keys only change the state the next keys carry; the editor gets no presses of them.
  bool taken = false;
  if (!X11IsModifierKey(input.keysym) && !X11IsModifierKey(input.baseKeysym))
  {
    PlatformKeyEvent out;
    out.key = X11KeyToKeyPress(input);
    out.isUp = !press;
    out.x = mPrevX;
    out.y = mPrevY;

    if (mGrab)
    {
      mClient.OnGrabbedKey(out); // a menu's key: never the host's
      taken = true;
    }
    else
    {
      const std::weak_ptr<bool> alive = mAlive;
      taken = mClient.OnKeyEvent(out);
      if (alive.expired())
        return;
    }
  }
  else
    taken = mGrab != 0;

  // A sent key stays here: sent back, it could go round between the editor and its sender for ever.
  if (sent)
    return;
  if (press)
    mKeysTaken.set(event.keycode, taken);
  if (!(press ? taken : pressTaken))
    ForwardKey(event, press);
}

void X11EditorWindow::Impl::ForwardKey(const XKeyEvent& event, bool press)
{
  // The embedding window often selects no keys itself (Ardour's does not): propagated, the key reaches the nearest
  // ancestor that takes keys, as one typed into the embedding window would, and the host's shortcuts work while the
  // editor has the focus.
  ScopedXErrorTrap trap(mDisplay);
  XKeyEvent forward = event;
  forward.window = mParent;
  forward.subwindow = None;
  XSendEvent(mDisplay, mParent, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&forward));
}

void X11EditorWindow::Impl::OpenInputMethod()
{
  mInputMethod = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
  if (!mInputMethod)
    return; // keys still work, with Latin-1 text only
  mInputContext = XCreateIC(mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                            mWindow, XNFocusWindow, mWindow, nullptr);
}

void X11EditorWindow::Impl::CloseInputMethod()
{
  if (mInputContext)
    XDestroyIC(mInputContext);
  if (mInputMethod)
    XCloseIM(mInputMethod);
  mInputContext = nullptr;
  mInputMethod = nullptr;
}

} // namespace graphics
} // namespace plug
