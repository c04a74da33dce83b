// NanoVG bitmaps: the backend bitmap, decoding files and bytes into images, layer bitmaps, and drawing a bitmap.
#include "Graphics/Drawing/NanoVGInternal.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

namespace plug {
namespace graphics {

namespace {

/** Makes an image with make and checks that GL could hold it: 0 (reported, nothing left behind) when it could
 * not be decoded, is larger than a texture can be, or its texture ran out of memory. */
int CheckedImage(NVGcontext* vg, const char* name, const std::function<int()>& make)
{
  while (glGetError() != GL_NO_ERROR)
  {
    // Errors of earlier calls are not this image's.
  }
  const int image = make();
  if (image == 0)
  {
    ReportDrawingFailure("image cannot be decoded: \"%s\"", name);
    return 0;
  }
  int width = 0;
  int height = 0;
  nvgImageSize(vg, image, &width, &height);
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  const GLenum error = glGetError();
  if (width > maxTexture || height > maxTexture || error != GL_NO_ERROR)
  {
    ReportDrawingFailure("image of %d x %d pixels does not fit a texture (GL error 0x%04X): \"%s\"", width, height,
                         static_cast<unsigned>(error), name);
    nvgDeleteImage(vg, image);
    return 0;
  }
  return image;
}

} // namespace

// ---- The backend bitmap ----

GraphicsNanoVG::Bitmap::Bitmap(NVGcontext* vg, int image, float scale, float drawScale, bool shared)
: APIBitmap(image, 0, 0, scale, drawScale), mVG(vg), mShared(shared)
{
  if (vg && image)
    nvgImageSize(vg, image, &mWidth, &mHeight);
}

GraphicsNanoVG::Bitmap::Bitmap(GraphicsNanoVG& backend, NVGLUframebuffer* framebuffer, int width, int height,
                               float scale, float drawScale)
: APIBitmap(framebuffer->image, width, height, scale, drawScale)
, mBackend(&backend)
, mVG(framebuffer->ctx)
, mFramebuffer(framebuffer)
{
}

GraphicsNanoVG::Bitmap::~Bitmap()
{
  if (mShared)
    return;
  if (mFramebuffer)
    mBackend->DeleteFBO(mFramebuffer);
  else if (mVG && mBitmap)
    nvgDeleteImage(mVG, mBitmap);
}

// ---- Loading ----

bool GraphicsNanoVG::BitmapExtSupported(const char* ext)
{
  std::string lower(ext ? ext : "");
  lower.resize(std::min<size_t>(lower.size(), 31));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("png") != std::string::npos || lower.find("jpg") != std::string::npos ||
         lower.find("jpeg") != std::string::npos;
}

APIBitmap* GraphicsNanoVG::LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceLocation location,
                                         const char*)
{
  const float bitmapScale = static_cast<float>(scale);
  // A texture that someone else loaded is only borrowed.
  if (location == kPreloadedTexture)
    return new Bitmap(mVG, 0, bitmapScale, 1.f, true);
  if (!mVG || location != kAbsolutePath || !fileNameOrResID)
  {
    ReportDrawingFailure("no drawing context for \"%s\"", fileNameOrResID ? fileNameOrResID : "");
    return nullptr;
  }
  ActivateGLContext();
  const int image = CheckedImage(mVG, fileNameOrResID, [&] { return nvgCreateImage(mVG, fileNameOrResID, 0); });
  DeactivateGLContext();
  return image ? new Bitmap(mVG, image, bitmapScale, 1.f, false) : nullptr;
}

APIBitmap* GraphicsNanoVG::LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale)
{
  if (!mVG || !pData || dataSize <= 0)
  {
    ReportDrawingFailure("no drawing context or no data for \"%s\"", name ? name : "");
    return nullptr;
  }
  ActivateGLContext();
  const int image = CheckedImage(mVG, name ? name : "", [&] {
    return nvgCreateImageMem(mVG, 0, static_cast<const unsigned char*>(pData), dataSize);
  });
  DeactivateGLContext();
  // The engine caches it: the caller owns it.
  return image ? new Bitmap(mVG, image, static_cast<float>(scale), 1.f, false) : nullptr;
}

APIBitmap* GraphicsNanoVG::CreateAPIBitmap(int width, int height, float scale, double drawScale, bool)
{
  if (!mVG)
    return nullptr;
  // Making a framebuffer binds it, so the frame being drawn is submitted first and goes on afterwards.
  const bool frameOpen = mTarget != ETarget::kNone;
  CloseTargetFrame();
  NVGLUframebuffer* framebuffer = CreateFramebuffer(width, height, "layer bitmap");
  if (frameOpen)
    OpenTargetFrame();
  if (!framebuffer)
    return nullptr;
  return new Bitmap(*this, framebuffer, width, height, scale, static_cast<float>(drawScale));
}

// ---- Drawing ----

void GraphicsNanoVG::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* blend)
{
  const APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api || api->GetBitmap() == 0)
    return;
  // Only the part the clip lets through is filled; the paint stays anchored to dest.
  const IRECT drawn = VisiblePart(dest);
  if (drawn.W() <= 0.f || drawn.H() <= 0.f)
    return;
  // Image pixels map to user-interface units at 1 / (scale × draw scale); the part from (srcX, srcY) lands at
  // dest's top-left corner. The extent is the whole image, which also flips a framebuffer's rows about its
  // middle.
  const float unitsPerPixel = 1.f / (api->GetScale() * api->GetDrawScale());
  NVGpaint paint = nvgImagePattern(mVG, 0.f, 0.f, static_cast<float>(api->GetWidth()),
                                   static_cast<float>(api->GetHeight()), 0.f, api->GetBitmap(), BlendWeight(blend));
  const float xform[6] = {unitsPerPixel, 0.f, 0.f, unitsPerPixel, dest.L - static_cast<float>(srcX),
                          dest.T - static_cast<float>(srcY)};
  std::memcpy(paint.xform, xform, sizeof(xform));

  nvgBeginPath(mVG);
  NanoVGRect(mVG, drawn);
  nvgFillPaint(mVG, paint);
  NanoVGSetBlendMode(mVG, blend);
  nvgFill(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  nvgBeginPath(mVG);
}

} // namespace graphics
} // namespace plug
