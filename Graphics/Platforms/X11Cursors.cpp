// X11Cursors: the editor window's cursor shapes, the blank cursor that hides it, the cursor lock and warping.
#include "Graphics/Platforms/X11WindowState.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

void X11EditorWindow::Impl::ApplyCursor()
{
  if (!Usable() || !mWindow)
    return;
  ScopedXErrorTrap trap(mDisplay);
  if (mCursorHidden)
  {
    if (!mBlankCursor)
    {
      // A 1×1 cursor whose only pixel is masked out.
      const char empty = 0;
      const Pixmap pixmap = XCreateBitmapFromData(mDisplay, mWindow, &empty, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(mDisplay, pixmap, pixmap, &black, &black, 0, 0);
      XFreePixmap(mDisplay, pixmap);
    }
    XDefineCursor(mDisplay, mWindow, mBlankCursor);
    return;
  }
  const Cursor cursor = XCreateFontCursor(mDisplay, X11CursorShape(mCursor));
  XDefineCursor(mDisplay, mWindow, cursor);
  if (mShownCursor)
    XFreeCursor(mDisplay, mShownCursor);
  mShownCursor = cursor;
}

void X11EditorWindow::Impl::FreeCursors()
{
  if (mShownCursor)
    XFreeCursor(mDisplay, mShownCursor);
  if (mBlankCursor)
    XFreeCursor(mDisplay, mBlankCursor);
  mShownCursor = 0;
  mBlankCursor = 0;
}

bool X11EditorWindow::Impl::QueryPointer(int& xPx, int& yPx) const
{
  ScopedXErrorTrap trap(mDisplay);
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  unsigned int mask = 0;
  return XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &xPx, &yPx, &mask);
}

void X11EditorWindow::Impl::WarpTo(int xPx, int yPx)
{
  ScopedXErrorTrap trap(mDisplay);
  XWarpPointer(mDisplay, None, mWindow, 0, 0, 0, 0, xPx, yPx);
  mSkipWarpMotion = true;
  mWarpX = xPx;
  mWarpY = yPx;
}

ECursor X11EditorWindow::SetCursor(ECursor cursor)
{
  Impl& impl = *mImpl;
  const ECursor previous = impl.mCursor;
  impl.mCursor = cursor;
  if (!impl.mCursorHidden)
    impl.ApplyCursor();
  return previous;
}

void X11EditorWindow::HideCursor(bool hide, bool lock)
{
  Impl& impl = *mImpl;
  if (hide == impl.mCursorHidden)
    return;
  impl.mCursorHidden = hide;
  impl.mCursorLocked = hide && lock;
  if (hide && impl.Usable())
  {
    // The lock point is where the editor last saw the pointer (the press that asks for the lock), not where the
    // pointer is now: on a busy machine the first movement of a drag can already be queued, and measuring from
    // the pointer's present place would lose it.
    impl.mLockX = static_cast<int>(std::lround(impl.mPrevX * impl.mPixelScale));
    impl.mLockY = static_cast<int>(std::lround(impl.mPrevY * impl.mPixelScale));
  }
  impl.ApplyCursor();
}

bool X11EditorWindow::IsCursorHidden() const
{
  return mImpl->mCursorHidden;
}

void X11EditorWindow::MoveCursor(float x, float y)
{
  Impl& impl = *mImpl;
  if (!impl.Usable() || !std::isfinite(x) || !std::isfinite(y))
    return;
  // X coordinates are 16-bit.
  const auto toPx = [&impl](float v) { return static_cast<int>(std::lround(std::clamp(v * impl.mPixelScale, -32768.f, 32767.f))); };
  const int xPx = toPx(x);
  const int yPx = toPx(y);
  impl.WarpTo(xPx, yPx);
  impl.mLockX = xPx;
  impl.mLockY = yPx;
  impl.mPrevX = impl.ToUI(xPx);
  impl.mPrevY = impl.ToUI(yPx);
}

bool X11EditorWindow::GetMouseLocation(float& x, float& y) const
{
  const Impl& impl = *mImpl;
  if (!impl.Usable())
    return false;
  int winX = 0;
  int winY = 0;
  if (!impl.QueryPointer(winX, winY))
    return false;
  x = impl.ToUI(winX);
  y = impl.ToUI(winY);
  return true;
}

} // namespace graphics
} // namespace plug
