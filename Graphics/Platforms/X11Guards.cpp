// X11Guards: the scoped X error trap and the scoped GL context switch of the editor window.
#include "Graphics/Platforms/X11WindowState.h"

namespace plug {
namespace graphics {
namespace {

ScopedXErrorTrap* sInnermostTrap = nullptr; // main thread only, like every X call of the editor

} // namespace

ScopedXErrorTrap::ScopedXErrorTrap(Display* display)
: mDisplay(display)
, mPrevious(XSetErrorHandler(&ScopedXErrorTrap::Handle))
, mOuter(sInnermostTrap)
{
  sInnermostTrap = this;
}

ScopedXErrorTrap::~ScopedXErrorTrap()
{
  // Errors of requests still in flight must arrive while this handler is installed.
  if (mDisplay)
    XSync(mDisplay, False);
  sInnermostTrap = mOuter;
  XSetErrorHandler(mPrevious);
}

bool ScopedXErrorTrap::Failed()
{
  if (mDisplay)
    XSync(mDisplay, False);
  return mFailed;
}

int ScopedXErrorTrap::Handle(Display* display, XErrorEvent* error)
{
  for (ScopedXErrorTrap* trap = sInnermostTrap; trap; trap = trap->mOuter)
    if (trap->mDisplay == display)
    {
      trap->mFailed = true;
      return 0;
    }
  // Not the editor's connection: the host's own handler decides.
  ScopedXErrorTrap* outermost = sInnermostTrap;
  while (outermost && outermost->mOuter)
    outermost = outermost->mOuter;
  if (outermost && outermost->mPrevious)
    return outermost->mPrevious(display, error);
  return 0;
}

ScopedGLContext::ScopedGLContext(Display* display, GLXDrawable drawable, GLXContext context)
: mDisplay(display)
, mPrevDisplay(glXGetCurrentDisplay())
, mPrevDraw(glXGetCurrentDrawable())
, mPrevRead(glXGetCurrentReadDrawable())
, mPrevContext(glXGetCurrentContext())
{
  if (!display || !context)
    return;
  if (mPrevContext == context && mPrevDraw == drawable)
  {
    mCurrent = true; // nested entry: already current
    return;
  }
  mSwitched = true;
  mCurrent = glXMakeCurrent(display, drawable, context) == True;
}

ScopedGLContext::~ScopedGLContext()
{
  if (!mSwitched)
    return;
  if (mPrevContext && mPrevDisplay)
    glXMakeContextCurrent(mPrevDisplay, mPrevDraw, mPrevRead, mPrevContext);
  else
    glXMakeCurrent(mDisplay, None, nullptr);
}

} // namespace graphics
} // namespace plug
