// SurfacePainter: NanoVG frames on the platform's own windows, with the editor's context and fonts.
#include "Graphics/Drawing/SurfacePainter.h"

#include "Graphics/Drawing/NanoVGInternal.h"

#include "nanovg.h"

namespace plug {
namespace graphics {

namespace {

// GetDrawContext is called through a non-const reference, so that const methods such as TextWidth
// can reach the context as well.
NVGcontext* ContextOf(const GraphicsNanoVG& backend)
{
  return static_cast<NVGcontext*>(const_cast<GraphicsNanoVG&>(backend).GetDrawContext());
}

/** The style's font and size; a font the context does not know is drawn in its first one. */
void SelectFont(NVGcontext* vg, const IText& style)
{
  const int font = nvgFindFont(vg, style.mFont);
  // nvgFindFont gives -1 for a name the context does not know, and that case falls back to face id
  // 0.
  nvgFontFaceId(vg, font >= 0 ? font : 0);
  nvgFontSize(vg, style.mSize);
  nvgFontBlur(vg, 0.f);
}

// xy holds nPoints (x, y) pairs back to back, and each call starts a new path; with nPoints 3 it
// reads xy[0] to xy[5].
void TracePoints(NVGcontext* vg, const float* xy, int nPoints)
{
  nvgBeginPath(vg);
  for (int i = 0; i < nPoints; ++i)
  {
    if (i == 0)
      nvgMoveTo(vg, xy[0], xy[1]);
    else
      nvgLineTo(vg, xy[2 * i], xy[2 * i + 1]);
  }
}

} // namespace

// Bad sizes or scales return false before any GL call. The frame is in logical units, pixels
// divided by scale: 800 x 600 pixels at scale 2 give a 400 x 300 frame, and the background fills
// all of it.
bool SurfacePainter::Begin(unsigned framebuffer, int widthPx, int heightPx, float scale, const IColor& background)
{
  NVGcontext* vg = ContextOf(mBackend);
  if (!vg || widthPx <= 0 || heightPx <= 0 || !(scale > 0.f))
    return false;
  BindFramebuffer(framebuffer, widthPx, heightPx);
  ClearBoundFramebuffer();
  nvgBeginFrame(vg, static_cast<float>(widthPx) / scale, static_cast<float>(heightPx) / scale, scale);
  // This must come before FillRect, which draws nothing while the painter is closed.
  mOpen = true;
  FillRect(background, IRECT(0.f, 0.f, static_cast<float>(widthPx) / scale, static_cast<float>(heightPx) / scale));
  return true;
}

void SurfacePainter::End()
{
  // An End with no successful Begin does nothing, so each nvgEndFrame pairs with one
  // nvgBeginFrame.
  if (!mOpen)
    return;
  nvgEndFrame(ContextOf(mBackend));
  mOpen = false;
}

void SurfacePainter::FillRect(const IColor& color, const IRECT& r)
{
  if (!mOpen)
    return;
  NVGcontext* vg = ContextOf(mBackend);
  nvgBeginPath(vg);
  NanoVGRect(vg, r);
  nvgFillColor(vg, NanoVGColor(color));
  nvgFill(vg);
}

void SurfacePainter::Polyline(const IColor& color, const float* xy, int nPoints, float thickness)
{
  // A line needs two points, and a polygon needs three (checked in FillPolygon).
  if (!mOpen || !xy || nPoints < 2)
    return;
  NVGcontext* vg = ContextOf(mBackend);
  TracePoints(vg, xy, nPoints);
  nvgStrokeColor(vg, NanoVGColor(color));
  nvgStrokeWidth(vg, thickness);
  nvgLineCap(vg, NVG_ROUND);
  nvgLineJoin(vg, NVG_ROUND);
  nvgStroke(vg);
}

void SurfacePainter::FillPolygon(const IColor& color, const float* xy, int nPoints)
{
  if (!mOpen || !xy || nPoints < 3)
    return;
  NVGcontext* vg = ContextOf(mBackend);
  TracePoints(vg, xy, nPoints);
  nvgClosePath(vg);
  nvgFillColor(vg, NanoVGColor(color));
  nvgFill(vg);
}

void SurfacePainter::ClipTo(const IRECT& r)
{
  if (mOpen)
    nvgScissor(ContextOf(mBackend), r.L, r.T, r.W(), r.H());
}

void SurfacePainter::ResetClip()
{
  if (mOpen)
    nvgResetScissor(ContextOf(mBackend));
}

void SurfacePainter::Text(const IText& style, const IColor& color, const IRECT& r, const char* str)
{
  if (!mOpen || !str || !*str)
    return;
  NVGcontext* vg = ContextOf(mBackend);
  SelectFont(vg, style);
  // Unlike the backend's text layout, an alignment outside these cases falls back to left and
  // middle, anchored at r.L and the centre of r.
  int align = 0;
  float x = r.L;
  switch (style.mAlign)
  {
    case ETextAlign::Centre: x = r.CentreX(); align |= NVG_ALIGN_CENTER; break;
    case ETextAlign::Right: x = r.R; align |= NVG_ALIGN_RIGHT; break;
    default: align |= NVG_ALIGN_LEFT; break;
  }
  float y = r.CentreY();
  switch (style.mVAlign)
  {
    case ETextVAlign::Top: y = r.T; align |= NVG_ALIGN_TOP; break;
    case ETextVAlign::Bottom: y = r.B; align |= NVG_ALIGN_BOTTOM; break;
    default: align |= NVG_ALIGN_MIDDLE; break;
  }
  nvgTextAlign(vg, align);
  nvgFillColor(vg, NanoVGColor(color));
  nvgText(vg, x, y, str, nullptr);
}

float SurfacePainter::TextWidth(const IText& style, const char* str, const char* end) const
{
  NVGcontext* vg = ContextOf(mBackend);
  // A null end measures up to the terminator, and an empty or reversed range gives 0. No frame is
  // needed, only the context.
  if (!vg || !str || (end && end <= str))
    return 0.f;
  SelectFont(vg, style);
  // The context keeps whatever alignment Text set last, so it is set explicitly here.
  nvgTextAlign(vg, NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE);
  return nvgTextBounds(vg, 0.f, 0.f, str, end, nullptr);
}

} // namespace graphics
} // namespace plug
