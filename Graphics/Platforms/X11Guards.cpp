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
, mPreviousIO(XSetIOErrorHandler(&ScopedXErrorTrap::HandleIO))
, mOuter(sInnermostTrap)
{
  sInnermostTrap = this;
}

namespace {

/** Requests were sent (or queued) whose replies or errors have not been read yet. */
bool HasRequestsInFlight(Display* display)
{
  return NextRequest(display) - 1 != LastKnownRequestProcessed(display);
}

} // namespace

ScopedXErrorTrap::~ScopedXErrorTrap()
{
  // Errors of requests still in flight must arrive while this handler is installed. A trap that sent nothing
  // (an idle pump) costs no round trip to the server.
  if (mDisplay && !mLost && HasRequestsInFlight(mDisplay))
    XSync(mDisplay, False);
  sInnermostTrap = mOuter;
  XSetIOErrorHandler(mPreviousIO);
  XSetErrorHandler(mPrevious);
}

bool ScopedXErrorTrap::Failed()
{
  if (mDisplay && !mLost)
    XSync(mDisplay, False);
  return mFailed || mLost;
}

void ScopedXErrorTrap::ForgetDisplay(Display* display)
{
  for (ScopedXErrorTrap* trap = sInnermostTrap; trap; trap = trap->mOuter)
    if (trap->mDisplay == display)
      trap->mLost = true; // still matched, so that the closing's own errors stay here, but never synced
}

ScopedXErrorTrap* ScopedXErrorTrap::Outermost()
{
  ScopedXErrorTrap* outermost = sInnermostTrap;
  while (outermost && outermost->mOuter)
    outermost = outermost->mOuter;
  return outermost;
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
  ScopedXErrorTrap* outermost = Outermost();
  return outermost && outermost->mPrevious ? outermost->mPrevious(display, error) : 0;
}

int ScopedXErrorTrap::HandleIO(Display* display)
{
  bool ours = false;
  for (ScopedXErrorTrap* trap = sInnermostTrap; trap; trap = trap->mOuter)
    if (trap->mDisplay == display)
    {
      trap->mLost = true;
      ours = true;
    }
  // Returning hands over to the connection's exit handler, which the window sets to note the loss.
  if (ours)
    return 0;
  ScopedXErrorTrap* outermost = Outermost();
  return outermost && outermost->mPreviousIO ? outermost->mPreviousIO(display) : 0;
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

ScopedNoGLContext::ScopedNoGLContext()
: mPrevDisplay(glXGetCurrentDisplay())
, mPrevDraw(glXGetCurrentDrawable())
, mPrevRead(glXGetCurrentReadDrawable())
, mPrevContext(glXGetCurrentContext())
{
  if (mPrevContext && mPrevDisplay)
    glXMakeCurrent(mPrevDisplay, None, nullptr);
}

ScopedNoGLContext::~ScopedNoGLContext()
{
  if (mPrevContext && mPrevDisplay)
    glXMakeContextCurrent(mPrevDisplay, mPrevDraw, mPrevRead, mPrevContext);
}

} // namespace graphics
} // namespace plug
