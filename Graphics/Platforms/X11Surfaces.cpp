// X11Surfaces: the editor's own extra windows (menus on the screen, text fields inside it) and the input grab.
#include "Graphics/Platforms/X11WindowState.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace plug {
namespace graphics {

namespace {

// Presses, releases and motion only: crossings are not asked for, and HandleEvent skips them
// anyway while mGrab is set.
constexpr unsigned int kGrabbedPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

} // namespace

// A linear search over the editor's own windows. The pointer points into mSurfaces and is valid
// only until the vector next grows or loses an element.
const X11EditorWindow::Impl::Surface* X11EditorWindow::Impl::FindSurface(Window window) const
{
  for (const Surface& surface : mSurfaces)
    if (surface.window == window)
      return &surface;
  return nullptr;
}

void X11EditorWindow::Impl::DestroySurfaces()
{
  // With the connection lost no request can be sent, so only the records below are cleared.
  if (!mConnectionLost)
  {
    ScopedXErrorTrap trap(mDisplay);
    // The grab is released before the windows go, so that it never outlives its window.
    if (mGrab)
    {
      XUngrabPointer(mDisplay, CurrentTime);
      XUngrabKeyboard(mDisplay, CurrentTime);
    }
    for (const Surface& surface : mSurfaces)
    {
      if (surface.drawable)
        glXDestroyWindow(mDisplay, surface.drawable);
      XDestroyWindow(mDisplay, surface.window);
    }
  }
  // Cleared even without a connection, so that RouteGrabbedPointer and the crossing check in
  // HandleEvent stop treating events as a menu's.
  mGrab = 0;
  mSurfaces.clear();
}

// True when a grab took the event, so that the caller skips its own pointer handling.
bool X11EditorWindow::Impl::RouteGrabbedPointer(const XEvent& event)
{
  if (!mGrab)
    return false;
  PlatformGrabbedPointerEvent out;
  if (event.type == MotionNotify)
  {
    out.type = EGrabbedPointer::Motion;
    // Root coordinates let the client compare one point against every open menu, whichever window
    // the event names.
    out.x = event.xmotion.x_root;
    out.y = event.xmotion.y_root;
    // Any of buttons 1 to 3 held marks a drag across the menu, as opposed to a hover.
    out.buttonHeld = (event.xmotion.state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
  }
  else
  {
    out.type = event.type == ButtonPress ? EGrabbedPointer::Press : EGrabbedPointer::Release;
    out.x = event.xbutton.x_root;
    out.y = event.xbutton.y_root;
    out.button = static_cast<int>(event.xbutton.button);
  }
  mClient.OnGrabbedPointer(out);
  return true;
}

// Gives the new window's id, or 0 when the editor has no drawable window or context or when any
// request fails. The window uses the editor's visual and colormap, so the editor's one context can
// draw into it.
unsigned long X11EditorWindow::OpenSurface(ESurface kind, int x, int y, int widthPx, int heightPx, ECursor cursor)
{
  Impl& impl = *mImpl;
  if (!impl.Drawable() || !impl.mContext)
    return 0;
  ScopedXErrorTrap trap(impl.mDisplay);
  XSetWindowAttributes attributes{};
  attributes.colormap = impl.mColormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask;
  // A menu is placed where it is asked to be, above everything, without a window manager's say.
  attributes.override_redirect = kind == ESurface::Screen ? True : False;
  attributes.save_under = kind == ESurface::Screen ? True : False;
  const Window parent = kind == ESurface::Screen ? impl.mRoot : impl.mWindow;
  Impl::Surface surface;
  // X refuses zero sizes, so each side is at least 1 (a width of 0 becomes 1).
  surface.window = XCreateWindow(impl.mDisplay, parent, x, y, static_cast<unsigned int>(std::max(widthPx, 1)),
                                 static_cast<unsigned int>(std::max(heightPx, 1)), 0, impl.mVisual->depth,
                                 InputOutput, impl.mVisual->visual,
                                 CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask | CWOverrideRedirect |
                                   CWSaveUnder,
                                 &attributes);
  // Failed() syncs, so an error from the creation shows here before the window is used.
  if (trap.Failed() || !surface.window)
    return 0;
  if (kind == ESurface::Screen)
  {
    // Compositors and screen readers learn what it is.
    const Atom type = XInternAtom(impl.mDisplay, "_NET_WM_WINDOW_TYPE", False);
    const Atom menu = XInternAtom(impl.mDisplay, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    XChangeProperty(impl.mDisplay, surface.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&menu), 1);
  }
  const Cursor shape = XCreateFontCursor(impl.mDisplay, X11CursorShape(cursor));
  XDefineCursor(impl.mDisplay, surface.window, shape);
  XFreeCursor(impl.mDisplay, shape); // the server keeps it while the window shows it
  // DrawSurface later makes the editor's context current on this GLX window.
  surface.drawable = glXCreateWindow(impl.mDisplay, impl.mConfig, surface.window, nullptr);
  XMapRaised(impl.mDisplay, surface.window);
  // One check covers the property, cursor, GLX and map requests. A failed surface is torn down and
  // never recorded, so the caller gets 0.
  if (trap.Failed() || !surface.drawable)
  {
    if (surface.drawable)
      glXDestroyWindow(impl.mDisplay, surface.drawable);
    XDestroyWindow(impl.mDisplay, surface.window);
    return 0;
  }
  impl.mSurfaces.push_back(surface);
  return surface.window;
}

void X11EditorWindow::MoveSurface(unsigned long surface, int x, int y, int widthPx, int heightPx)
{
  Impl& impl = *mImpl;
  // Only recorded surfaces are moved; an id that is closed or unknown is ignored.
  if (!impl.Usable() || !impl.FindSurface(surface))
    return;
  ScopedXErrorTrap trap(impl.mDisplay);
  XMoveResizeWindow(impl.mDisplay, surface, x, y, static_cast<unsigned int>(std::max(widthPx, 1)),
                    static_cast<unsigned int>(std::max(heightPx, 1)));
}

void X11EditorWindow::CloseSurface(unsigned long surface)
{
  Impl& impl = *mImpl;
  const auto it = std::find_if(impl.mSurfaces.begin(), impl.mSurfaces.end(),
                               [surface](const Impl::Surface& s) { return s.window == surface; });
  if (it == impl.mSurfaces.end())
    return;
  // The grab is released first, so mGrab never names a destroyed window.
  if (impl.mGrab == surface)
    ReleaseInput();
  if (impl.Usable())
  {
    ScopedXErrorTrap trap(impl.mDisplay);
    if (it->drawable)
      glXDestroyWindow(impl.mDisplay, it->drawable);
    XDestroyWindow(impl.mDisplay, it->window);
  }
  // Erased only after the X calls, because it still points into the vector.
  impl.mSurfaces.erase(it);
}

bool X11EditorWindow::DrawSurface(unsigned long surface, const std::function<void(int, int)>& draw)
{
  Impl& impl = *mImpl;
  const Impl::Surface* found = impl.FindSurface(surface);
  if (!found || !impl.Drawable() || !impl.mContext)
    return false;
  ScopedXErrorTrap trap(impl.mDisplay);
  XWindowAttributes attributes{};
  // The size is asked of the server at each draw, so a resize by MoveSurface is picked up without
  // stored state.
  if (!XGetWindowAttributes(impl.mDisplay, found->window, &attributes))
    return false;
  // On return the guard restores whatever context was current before, the host's included.
  ScopedGLContext current(impl.mDisplay, found->drawable, impl.mContext);
  if (!current.IsCurrent())
    return false;
  glViewport(0, 0, attributes.width, attributes.height);
  draw(attributes.width, attributes.height);
  glXSwapBuffers(impl.mDisplay, found->drawable);
  return true;
}

bool X11EditorWindow::GrabInput(unsigned long surface)
{
  Impl& impl = *mImpl;
  if (!impl.Usable() || !impl.FindSurface(surface))
    return false;
  // Grabbing the surface that already holds the grab succeeds without new requests.
  if (impl.mGrab == surface)
    return true;
  ScopedXErrorTrap trap(impl.mDisplay);
  // Every pointer event comes to the menu, its own windows' included, with screen coordinates.
  if (XGrabPointer(impl.mDisplay, surface, False, kGrabbedPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess)
    return false;
  // If the keyboard grab fails, the pointer grab is undone, so neither is ever held alone.
  if (XGrabKeyboard(impl.mDisplay, surface, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
  {
    XUngrabPointer(impl.mDisplay, CurrentTime);
    return false;
  }
  impl.mGrab = surface;
  // The press that opened the menu ends here: the first press after it is a click of its own, never its double.
  impl.mClicks.Reset();
  return true;
}

void X11EditorWindow::ReleaseInput()
{
  Impl& impl = *mImpl;
  if (!impl.mGrab)
    return;
  // Cleared before the usability check, so routing stops even when no ungrab can be sent.
  impl.mGrab = 0;
  if (!impl.Usable())
    return;
  ScopedXErrorTrap trap(impl.mDisplay);
  XUngrabPointer(impl.mDisplay, CurrentTime);
  XUngrabKeyboard(impl.mDisplay, CurrentTime);
}

bool X11EditorWindow::GetScreenSize(int& widthPx, int& heightPx) const
{
  const Impl& impl = *mImpl;
  if (!impl.Usable())
    return false;
  // On false the outputs are left untouched.
  widthPx = impl.mScreenWidth;
  heightPx = impl.mScreenHeight;
  return true;
}

bool X11EditorWindow::ToScreen(int xPx, int yPx, int& screenX, int& screenY) const
{
  const Impl& impl = *mImpl;
  if (!impl.Drawable())
    return false;
  ScopedXErrorTrap trap(impl.mDisplay);
  Window child = 0;
  // Maps a point in the editor window's device pixels to root coordinates. The result is false if
  // the call or any trapped error fails.
  return XTranslateCoordinates(impl.mDisplay, impl.mWindow, impl.mRoot, xPx, yPx, &screenX, &screenY, &child) &&
         !trap.Failed();
}

void X11EditorWindow::TakeFocus()
{
  Impl& impl = *mImpl;
  if (!impl.Drawable())
    return;
  ScopedXErrorTrap trap(impl.mDisplay);
  // CurrentTime, as no event time is at hand here, unlike the click path in HandleButton.
  XSetInputFocus(impl.mDisplay, impl.mWindow, RevertToParent, CurrentTime);
}

} // namespace graphics
} // namespace plug
