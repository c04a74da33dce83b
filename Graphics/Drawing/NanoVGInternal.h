// NanoVGInternal: what the backend's sources share: its bitmap class, paint conversion, GL helpers, font cache.
#pragma once

#include "Graphics/Drawing/GraphicsNanoVG.h"

// NanoVG's types stay declared only here: the sources that call NanoVG include its headers themselves.
struct NVGcolor;
struct NVGpaint;

namespace plug {
namespace graphics {

/** A bitmap of the backend: a NanoVG image of its context, or a framebuffer (whose image it shows) that goes
 * back to its backend for release. A shared image belongs to someone else and is never freed here. */
class GraphicsNanoVG::Bitmap : public APIBitmap
{
public:
  /** An image of vg; its pixel size comes from NanoVG. */
  Bitmap(NVGcontext* vg, int image, float scale, float drawScale, bool shared);
  /** A framebuffer of backend, made for width × height pixels. */
  Bitmap(GraphicsNanoVG& backend, NVGLUframebuffer* framebuffer, int width, int height, float scale,
         float drawScale);
  ~Bitmap() override;

  /** The framebuffer drawing into this bitmap lands in; null for an image. */
  NVGLUframebuffer* GetFramebuffer() const { return mFramebuffer; }

private:
  GraphicsNanoVG* mBackend = nullptr;
  NVGcontext* mVG = nullptr;
  NVGLUframebuffer* mFramebuffer = nullptr;
  bool mShared = false;
};

/** The backend bitmap of a layer, or null. Every APIBitmap this backend hands out is one of its own. */
inline GraphicsNanoVG::Bitmap* LayerBitmapOf(const ILayer* layer)
{
  return layer ? static_cast<GraphicsNanoVG::Bitmap*>(layer->mBitmap.get()) : nullptr;
}

// ---- Engine values into NanoVG ----

/** The colour with the blend's weight scaling its alpha (1 without a blend). */
NVGcolor NanoVGColor(const IColor& color, const IBlend* blend = nullptr);
/** The composite operation of the blend's method; a method beyond the table leaves the current one. */
void NanoVGSetBlendMode(NVGcontext* vg, const IBlend* blend);
/** A gradient's paint from its first and last stops, its points from the inverse of the pattern's transform. */
NVGpaint NanoVGPaint(NVGcontext* vg, const IPattern& pattern, const IBlend* blend);
/** Adds the rectangle to the current path. */
void NanoVGRect(NVGcontext* vg, const IRECT& r);

// ---- GL ----

/** Binds a framebuffer object (0: the window's) and sets the viewport to its size, as every bind must. */
void BindFramebuffer(unsigned framebuffer, int widthPx, int heightPx);
/** Clears colour and stencil of the bound framebuffer to transparent black, or to the colour given. */
void ClearBoundFramebuffer();
void ClearBoundFramebuffer(const IColor& color);

/** A failure the editor should hear about: a resource or a GL object that could not be made. */
void ReportDrawingFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Fonts ----

/** The process-wide font bytes, kept under (font id, 1.0) for every context that registered them; counted by the
 * backend objects and emptied by the last one. */
StaticStorage<IFontData>& FontDataCache();

} // namespace graphics
} // namespace plug
