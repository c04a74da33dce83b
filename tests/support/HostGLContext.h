// HostGLContext: the GL context and X error handler a host has in place while it calls an editor, for checking.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

namespace plug {
namespace test {

/** A GL context of the host's own, current on a pbuffer of its connection for the object's life. */
class HostGLContext
{
public:
  explicit HostGLContext(Display* display)
  : mDisplay(display)
  {
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0)
      return;
    const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    mPbuffer = glXCreatePbuffer(display, configs[0], size);
    mContext = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (mPbuffer && mContext)
      glXMakeContextCurrent(display, mPbuffer, mPbuffer, mContext);
  }
  ~HostGLContext()
  {
    glXMakeCurrent(mDisplay, None, nullptr);
    if (mContext)
      glXDestroyContext(mDisplay, mContext);
    if (mPbuffer)
      glXDestroyPbuffer(mDisplay, mPbuffer);
  }
  HostGLContext(const HostGLContext&) = delete;
  HostGLContext& operator=(const HostGLContext&) = delete;

  /** This context and its pbuffer are current, on this connection. */
  bool IsCurrent() const
  {
    return mContext && glXGetCurrentContext() == mContext && glXGetCurrentDrawable() == mPbuffer &&
           glXGetCurrentReadDrawable() == mPbuffer && glXGetCurrentDisplay() == mDisplay;
  }

  /** Some texture exists in this context (it made none): someone else's images or framebuffers landed in it. */
  bool HasForeignObjects() const
  {
    for (GLuint name = 1; name <= 256; ++name)
      if (glIsTexture(name))
        return true;
    return false;
  }

private:
  Display* mDisplay;
  GLXPbuffer mPbuffer = 0;
  GLXContext mContext = nullptr;
};

/** The host's X error handler: counts what reaches it. */
inline int& HostXErrors()
{
  static int sErrors = 0;
  return sErrors;
}

inline int HostXErrorHandler(Display*, XErrorEvent*)
{
  ++HostXErrors();
  return 0;
}

/** The X error handler installed now (read by setting it back). */
inline XErrorHandler CurrentXErrorHandler()
{
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return current;
}

/** The host's side while it calls an editor: its own GL context current and its X error handler installed, the
 *  errors counted from zero; the handler found before is put back at the end. */
class HostState
{
public:
  explicit HostState(Display* display)
  : mContext(display)
  , mPrevious(XSetErrorHandler(&HostXErrorHandler))
  {
    HostXErrors() = 0;
  }
  ~HostState() { XSetErrorHandler(mPrevious); }
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  const HostGLContext& Context() const { return mContext; }

  /** The host's context is still current and its handler still installed after what the editor did. */
  void ExpectKept(const char* after) const
  {
    EXPECT_TRUE(mContext.IsCurrent()) << "the host's GL context is not current after " << after;
    EXPECT_EQ(CurrentXErrorHandler(), &HostXErrorHandler) << "the host's X error handler was replaced by " << after;
  }

private:
  HostGLContext mContext;
  XErrorHandler mPrevious;
};

} // namespace test
} // namespace plug
