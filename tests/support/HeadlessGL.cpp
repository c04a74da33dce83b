// An OpenGL 3.3 core context with no window or display (EGL on Mesa's surfaceless platform) for tests that draw.
#include "support/HeadlessGL.h"

// GL_GLEXT_PROTOTYPES must be defined before glcorearb.h so that it declares the GL functions as
// prototypes; the calls below, such as glGenFramebuffers, link against them directly.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plug {
namespace test {

namespace {

// eglGetError returns the calling thread's last EGL error and resets it, so call this straight
// after the call that failed. A 'what' too long for the 96-byte buffer is cut short by snprintf.
std::string EglError(const char* what)
{
  char text[96];
  std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
  return text;
}

// A hit counts only as a whole space-separated token: it must start the list or follow a space,
// and end at a space or at the list's end. A name that is only the prefix of a longer extension is
// passed over, and the search resumes one character later. A null list gives false.
bool HasExtension(const char* list, const char* name)
{
  const std::size_t n = std::strlen(name);
  for (const char* p = list ? std::strstr(list, name) : nullptr; p; p = std::strstr(p + 1, name))
  {
    // p[-1] is read only when p lies past the start of the list, because || stops at the first
    // true test.
    const bool starts = p == list || p[-1] == ' ';
    if (starts && (p[n] == ' ' || p[n] == '\0'))
      return true;
  }
  return false;
}

/** The surfaceless display, initialised once and kept for the whole process: a display is shared by every
 * context made on it, so terminating it for one would break the others (and Mesa's llvmpipe does not free all it
 * allocated after drawing when a display is terminated). Null with error set when there is none. */
EGLDisplay SharedDisplay(std::string& error)
{
  static std::string sError;
  // C++ runs this lambda once, on the first call, even with several threads. Later calls get the
  // same display and the same error, so a failure is never retried within the process.
  static const EGLDisplay sDisplay = [] {
    // Mesa reads this when the display starts; a value already set by the caller wins.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Querying with EGL_NO_DISPLAY returns the client extensions. A null result means there are
    // none, and HasExtension then reports the name as absent.
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
    {
      sError = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless): install libegl-mesa0 "
               "(scripts/setup)";
      return EGL_NO_DISPLAY;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
      sError = EglError("eglGetPlatformDisplay(surfaceless)");
      return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
      sError = EglError("eglInitialize");
      return EGL_NO_DISPLAY;
    }
    return display;
  }();
  error = sError;
  return sDisplay;
}

} // namespace

HeadlessGLContext::HeadlessGLContext()
{
  // When this fails, SharedDisplay has already put the reason in mError and mContext stays null,
  // so Ok is false and the destructor does nothing.
  EGLDisplay display = SharedDisplay(mError);
  if (display == EGL_NO_DISPLAY)
    return;
  mDisplay = display;
  // The bound API is per thread. Without this call, eglCreateContext would use EGL's default API,
  // OpenGL ES, instead of desktop OpenGL.
  if (!eglBindAPI(EGL_OPENGL_API))
  {
    mError = EglError("eglBindAPI(OpenGL)");
    return;
  }
  // The sizes are minimums. No surface is ever created from this config, because the context is
  // made current with no surface at all.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
  {
    mError = EglError("eglChooseConfig(RGBA8, OpenGL)");
    return;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT)
  {
    mError = EglError("eglCreateContext(OpenGL 3.3 core)");
    return;
  }
  mContext = context;
  // If this fails, mContext is kept, so the destructor still destroys it even though Ok is false.
  if (!MakeCurrent())
    mError = EglError("eglMakeCurrent(no surface)");
}

HeadlessGLContext::~HeadlessGLContext()
{
  if (!mContext)
    return;
  // The context is unbound first only when it is current on this thread; a current context would
  // stay alive until released. The shared display is never terminated.
  if (eglGetCurrentContext() == mContext)
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(mDisplay, mContext);
}

bool HeadlessGLContext::MakeCurrent()
{
  return mContext && eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext) == EGL_TRUE;
}

std::string HeadlessGLContext::Renderer() const
{
  // glGetString needs this context to be current, not merely to exist; a null result becomes an
  // empty string.
  const GLubyte* renderer = Ok() ? glGetString(GL_RENDERER) : nullptr;
  return renderer ? reinterpret_cast<const char*>(renderer) : "";
}

std::vector<std::uint8_t> ReadPixelsTopDown(int width, int height)
{
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  // Pack alignment 1 guards against a different alignment left by earlier code.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  // This reverses the row order: with a height of 4, output row 0 is GL row 3 and output row 3 is
  // GL row 0.
  for (std::size_t y = 0, rows = static_cast<std::size_t>(height); y < rows; ++y)
    std::memcpy(&topDown[y * row], &bottomUp[(rows - 1 - y) * row], row);
  return topDown;
}

GLRenderTarget::GLRenderTarget(int width, int height) : mWidth(width), mHeight(height)
{
  GLint previous = 0;
  // The caller's framebuffer binding is saved here and restored at the end, so creating a target
  // does not change where the caller draws.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &mFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  glGenRenderbuffers(2, mRenderbuffers);
  glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderbuffers[1]);
  // If the driver rejects this colour and stencil pairing, mComplete is false and Ok reports it;
  // the objects are still deleted by the destructor.
  mComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GLRenderTarget::~GLRenderTarget()
{
  glDeleteRenderbuffers(2, mRenderbuffers);
  glDeleteFramebuffers(1, &mFramebuffer);
}

std::vector<std::uint8_t> GLRenderTarget::Read() const
{
  // The target is left bound for both drawing and reading, and the previous binding is not
  // restored.
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  return ReadPixelsTopDown(mWidth, mHeight);
}

std::unique_ptr<HeadlessGLContext> HeadlessGLTest::sContext;

// Failure here is not fatal: SetUp reports the reason in every test.
void HeadlessGLTest::SetUpTestSuite() { sContext = std::make_unique<HeadlessGLContext>(); }

void HeadlessGLTest::TearDownTestSuite() { sContext.reset(); }

void HeadlessGLTest::SetUp()
{
  ASSERT_TRUE(sContext && sContext->Ok())
    << "no headless OpenGL 3.3 core context: " << (sContext ? sContext->Error() : "not created");
  // The context is made current again in each test, because a test may have released it or made
  // another context current on this thread.
  ASSERT_TRUE(sContext->MakeCurrent()) << "the headless OpenGL context cannot be made current";
}

} // namespace test
} // namespace plug
