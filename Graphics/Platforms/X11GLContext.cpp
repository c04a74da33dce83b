// X11GLContext: the editor window's GLX framebuffer configuration, its OpenGL 3.2 core context and frame drawing.
#include "Graphics/Platforms/X11WindowState.h"

#include <GL/gl.h>
#include <GL/glxext.h>

#include <cstring>

namespace plug {
namespace graphics {
namespace {

bool HasExtension(const char* list, const char* name)
{
  const size_t length = std::strlen(name);
  for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += length)
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
      return true;
  return false;
}

} // namespace

bool X11EditorWindow::Impl::ChooseConfig()
{
  const int screen = DefaultScreen(mDisplay);
  int major = 0;
  int minor = 0;
  if (!glXQueryVersion(mDisplay, &major, &minor) || major < 1 || (major == 1 && minor < 3))
    return false;

  const int attributes[] = {GLX_X_RENDERABLE, True,
                            GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
                            GLX_RED_SIZE, 8,
                            GLX_GREEN_SIZE, 8,
                            GLX_BLUE_SIZE, 8,
                            GLX_ALPHA_SIZE, 8,
                            GLX_STENCIL_SIZE, 8,
                            GLX_DOUBLEBUFFER, True,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(mDisplay, screen, attributes, &count);
  if (!configs)
    return false;
  // The first configuration with a visual of its own is the best match the server offers.
  for (int i = 0; i < count && !mVisual; ++i)
  {
    mVisual = glXGetVisualFromFBConfig(mDisplay, configs[i]);
    if (mVisual)
      mConfig = configs[i];
  }
  XFree(configs);
  return mVisual != nullptr;
}

bool X11EditorWindow::Impl::CreateContext()
{
  const char* extensions = glXQueryExtensionsString(mDisplay, DefaultScreen(mDisplay));
  if (!HasExtension(extensions, "GLX_ARB_create_context") ||
      !HasExtension(extensions, "GLX_ARB_create_context_profile"))
    return false;
  auto createContext = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
    glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  if (!createContext)
    return false;

  const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3,
                            GLX_CONTEXT_MINOR_VERSION_ARB, 2,
                            GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                            None};
  // A server that cannot make the context answers with an X error, which the trap keeps from the host.
  ScopedXErrorTrap trap(mDisplay);
  mContext = createContext(mDisplay, mConfig, nullptr, True, attributes);
  if (trap.Failed() && mContext)
  {
    glXDestroyContext(mDisplay, mContext);
    mContext = nullptr;
  }
  if (!mContext)
    return false;

  ScopedGLContext current(mDisplay, mWindow, mContext);
  if (!current.IsCurrent())
    return false;
  mClient.OnGLContextCreated();
  return true;
}

void X11EditorWindow::Impl::DestroyContext()
{
  if (!mContext)
    return;
  bool told = false;
  if (Drawable())
  {
    ScopedGLContext current(mDisplay, mWindow, mContext);
    if (current.IsCurrent())
    {
      mClient.OnGLContextDestroying();
      told = true;
    }
  }
  if (!told)
  {
    // The context cannot be made current (the connection or the window is gone): the client still lets go of
    // what it holds, with no context current, so that its GL calls do nothing rather than reach the host's
    // objects; destroying the context frees the objects themselves.
    ScopedNoGLContext none;
    mClient.OnGLContextDestroying();
  }
  // The guard above has already restored the caller's context, so this one is no longer current anywhere.
  glXDestroyContext(mDisplay, mContext);
  mContext = nullptr;
}

void X11EditorWindow::Impl::DrawFrame()
{
  ScopedGLContext current(mDisplay, mWindow, mContext);
  if (!current.IsCurrent())
    return;
  glViewport(0, 0, mWidth, mHeight);
  mClient.Draw(mWidth, mHeight);
  glXSwapBuffers(mDisplay, mWindow);
}

} // namespace graphics
} // namespace plug
