// NanoVG framebuffers: checked creation, binding with the viewport, clearing, and release deferred past a frame.
#include "Graphics/Drawing/NanoVGInternal.h"

// GL prototypes first: NanoVG's GL headers use them without including them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl_utils.h"

#include <cstdarg>
#include <cstdio>

namespace plug {
namespace graphics {

void ReportDrawingFailure(const char* format, ...)
{
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  std::fprintf(stderr, "KVOR drawing: %s\n", text);
}

void BindFramebuffer(unsigned framebuffer, int widthPx, int heightPx)
{
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, widthPx, heightPx);
}

void ClearBoundFramebuffer()
{
  ClearBoundFramebuffer(IColor(0, 0, 0, 0));
}

void ClearBoundFramebuffer(const IColor& color)
{
  // NanoVG leaves masks and the scissor test as its last draw needed them; a clear must reach every pixel.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xffffffff);
  glClearColor(color.R / 255.f, color.G / 255.f, color.B / 255.f, color.A / 255.f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

NVGLUframebuffer* GraphicsNanoVG::CreateFramebuffer(int width, int height, const char* what)
{
  if (!mVG)
    return nullptr;
  // NanoVG's helper would look up the texture of an image that failed to be made; sizes GL cannot take are
  // refused here, before it is called.
  GLint maxTexture = 0;
  GLint maxRenderbuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  const int limit = maxTexture < maxRenderbuffer ? maxTexture : maxRenderbuffer;
  if (width <= 0 || height <= 0 || width > limit || height > limit)
  {
    ReportDrawingFailure("%s of %d x %d pixels refused (GL takes 1 to %d a side)", what, width, height, limit);
    return nullptr;
  }

  NVGLUframebuffer* framebuffer = nvgluCreateFramebuffer(mVG, width, height, 0);
  if (!framebuffer)
  {
    ReportDrawingFailure("%s of %d x %d pixels cannot be made (out of memory?)", what, width, height);
    return nullptr;
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  BindFramebuffer(framebuffer->fbo, width, height);
  ClearBoundFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return framebuffer;
}

void GraphicsNanoVG::DeleteFBO(NVGLUframebuffer* framebuffer)
{
  if (!framebuffer)
    return;
  if (!mDrawing)
  {
    nvgluDeleteFramebuffer(framebuffer);
    return;
  }
  // The frame's drawing may still read it: it goes once EndFrame has submitted that drawing.
  ScopedLock lock(mFBOLock);
  mFBOStack.push_back(framebuffer);
}

void GraphicsNanoVG::ClearFBOStack()
{
  ScopedLock lock(mFBOLock);
  while (!mFBOStack.empty())
  {
    nvgluDeleteFramebuffer(mFBOStack.back());
    mFBOStack.pop_back();
  }
}

} // namespace graphics
} // namespace plug
