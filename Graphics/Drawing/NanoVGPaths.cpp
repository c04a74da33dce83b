// NanoVG paths: path primitives, strokes and fills with their options, the transform, the clip, dashed shapes and
// the fast drop shadow.
#include "Graphics/Drawing/NanoVGInternal.h"

#include "nanovg.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

constexpr float kPi = 3.1415927f;

/** Degrees clockwise from twelve o'clock into NanoVG's radians from three o'clock. */
float ArcRadians(float degrees)
{
  return (degrees - 90.f) / 180.f * kPi;
}

/** A solid pattern strokes or fills in its first stop's colour, a gradient with its paint. */
template <class ColorFunc, class PaintFunc>
void SetPaint(NVGcontext* vg, const IPattern& pattern, const IBlend* blend, ColorFunc color, PaintFunc paint)
{
  if (pattern.mType == EPatternKind::Solid)
    color(vg, NanoVGColor(pattern.GetStop(0).mColor, blend));
  else
    paint(vg, NanoVGPaint(vg, pattern, blend));
}

/** A count of dash pieces as an int; 0 for a dash length of 0 or less (which would never end a walk) and for a
 * count that is not a number an int can hold. */
int PieceCount(float count, float dashLen)
{
  if (!(dashLen > 0.f) || !(count > 0.f) || count > 2147483520.f)
    return 0;
  return static_cast<int>(count);
}

} // namespace

void GraphicsNanoVG::PathClear() { nvgBeginPath(mVG); }
void GraphicsNanoVG::PathClose() { nvgClosePath(mVG); }
void GraphicsNanoVG::PathMoveTo(float x, float y) { nvgMoveTo(mVG, x, y); }
void GraphicsNanoVG::PathLineTo(float x, float y) { nvgLineTo(mVG, x, y); }

void GraphicsNanoVG::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  nvgBezierTo(mVG, c1x, c1y, c2x, c2y, x2, y2);
}

void GraphicsNanoVG::PathQuadraticBezierTo(float cx, float cy, float x2, float y2)
{
  nvgQuadTo(mVG, cx, cy, x2, y2);
}

void GraphicsNanoVG::PathSetWinding(bool clockwise)
{
  // NanoVG's clockwise marks a hole, counter-clockwise a solid.
  nvgPathWinding(mVG, clockwise ? NVG_CW : NVG_CCW);
}

void GraphicsNanoVG::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  nvgArc(mVG, cx, cy, r, ArcRadians(a1), ArcRadians(a2), winding == EWinding::CW ? NVG_CW : NVG_CCW);
}

void GraphicsNanoVG::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                                const IBlend* blend)
{
  // A cap or join beyond the tables keeps NanoVG's current one.
  switch (options.mCapOption)
  {
    case EStrokeCap::Butt: nvgLineCap(mVG, NVG_BUTT); break;
    case EStrokeCap::Round: nvgLineCap(mVG, NVG_ROUND); break;
    case EStrokeCap::Square: nvgLineCap(mVG, NVG_SQUARE); break;
    default: break;
  }
  switch (options.mJoinOption)
  {
    case EStrokeJoin::Miter: nvgLineJoin(mVG, NVG_MITER); break;
    case EStrokeJoin::Round: nvgLineJoin(mVG, NVG_ROUND); break;
    case EStrokeJoin::Bevel: nvgLineJoin(mVG, NVG_BEVEL); break;
    default: break;
  }
  nvgMiterLimit(mVG, options.mMiterLimit);
  nvgStrokeWidth(mVG, thickness);
  SetPaint(mVG, pattern, blend, nvgStrokeColor, nvgStrokePaint);
  // Dashes are not drawn: every stroke is solid.
  nvgPathWinding(mVG, NVG_CCW);
  NanoVGSetBlendMode(mVG, blend);
  nvgStroke(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

void GraphicsNanoVG::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend)
{
  // NanoVG decides holes by each sub-path's winding; the rule sets the last sub-path's, KeepWinding none.
  if (options.mFillRule == EPathFillRule::Solid)
    nvgPathWinding(mVG, NVG_CCW);
  else if (options.mFillRule == EPathFillRule::Hole)
    nvgPathWinding(mVG, NVG_CW);
  SetPaint(mVG, pattern, blend, nvgFillColor, nvgFillPaint);
  NanoVGSetBlendMode(mVG, blend);
  nvgFill(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

void GraphicsNanoVG::PathTransformSetMatrix(const IMatrix& m)
{
  mMatrix = m;
  nvgResetTransform(mVG);
  nvgScale(mVG, mDrawScale, mDrawScale);
  // Inside a layer its top-left corner is the origin of its framebuffer.
  if (const ILayer* layer = GetTopLayer())
    nvgTranslate(mVG, -layer->mRECT.L, -layer->mRECT.T);
  const auto f = [](double v) { return static_cast<float>(v); };
  nvgTransform(mVG, f(m.mXX), f(m.mYX), f(m.mXY), f(m.mYY), f(m.mTX), f(m.mTY));
}

void GraphicsNanoVG::SetClipRegion(const IRECT& r)
{
  nvgScissor(mVG, r.L, r.T, r.W(), r.H());
  mClip = r;
  mClipKnown = mMatrix == IMatrix();
}

IRECT GraphicsNanoVG::VisiblePart(const IRECT& dest) const
{
  const IMatrix& m = mMatrix;
  if (!mClipKnown || m.mXY != 0.0 || m.mYX != 0.0 || !(m.mXX > 0.0) || !(m.mYY > 0.0))
    return dest;
  // The clip, a device pixel wider on every side so that the scissor still makes its edges, taken back into the
  // drawing coordinates of the current (axis-aligned) transform.
  const double margin = std::max(1.0, 1.0 / static_cast<double>(GetBackingPixelScale()));
  const IRECT clip(static_cast<float>((mClip.L - margin - m.mTX) / m.mXX),
                   static_cast<float>((mClip.T - margin - m.mTY) / m.mYY),
                   static_cast<float>((mClip.R + margin - m.mTX) / m.mXX),
                   static_cast<float>((mClip.B + margin - m.mTY) / m.mYY));
  return dest.Intersection(clip);
}

void GraphicsNanoVG::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                                    float thickness, float dashLen)
{
  PathClear();
  PathMoveTo(x1, y1);
  // Pieces [0, 1/n], [2/n, 3/n], ... of the way are drawn; with n odd the last piece is left out.
  const int n = PieceCount(std::round(std::hypot(x2 - x1, y2 - y1) / dashLen), dashLen);
  if (n >= 2)
  {
    const float step = 1.f / static_cast<float>(n);
    const auto at = [&](int i, float from, float to) { return from + (to - from) * step * static_cast<float>(i); };
    for (int i = 1; i < n; i += 2)
    {
      PathLineTo(at(i, x1, x2), at(i, y1, y2));
      PathMoveTo(at(i + 1, x1, x2), at(i + 1, y1, y2));
    }
  }
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void GraphicsNanoVG::DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness,
                                    float dashLen)
{
  PathClear();
  const int nx = PieceCount(std::ceil(bounds.W() / (2.f * dashLen)), dashLen);
  const int ny = PieceCount(std::ceil(bounds.H() / (2.f * dashLen)), dashLen);
  float x = bounds.L;
  float y = bounds.T;
  PathMoveTo(x, y);

  // n pairs of a drawn piece and a gap of dashLen each along (dx, dy); the pen stays inside the rectangle, so
  // the walk turns each corner where it is stopped.
  const auto walk = [&](int n, float dx, float dy) {
    for (int i = 0; i < n; ++i)
    {
      for (const bool draw : {true, false})
      {
        x = std::clamp(x + dx * dashLen, bounds.L, bounds.R);
        y = std::clamp(y + dy * dashLen, bounds.T, bounds.B);
        if (draw)
          PathLineTo(x, y);
        else
          PathMoveTo(x, y);
      }
    }
  };
  if (nx > 0 && ny > 0)
  {
    walk(nx, 1.f, 0.f);
    walk(ny, 0.f, 1.f);
    walk(nx, -1.f, 0.f);
    walk(ny, 0.f, -1.f);
  }
  else if (ny > 0)
  {
    walk(ny, 0.f, 1.f);
    walk(ny, 0.f, -1.f);
  }
  else if (nx > 0)
  {
    walk(nx, 1.f, 0.f);
    walk(nx, -1.f, 0.f);
  }
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void GraphicsNanoVG::DrawFastDropShadow(const IRECT& innerBounds, const IRECT& outerBounds, float xyDrop,
                                        float roundness, float blur, const IBlend* blend)
{
  const NVGpaint paint = nvgBoxGradient(mVG, innerBounds.L + xyDrop, innerBounds.T + xyDrop, innerBounds.W(),
                                        innerBounds.H(), roundness, blur,
                                        NanoVGColor(COLOR_BLACK_DROP_SHADOW, blend), NanoVGColor(COLOR_TRANSPARENT));
  nvgBeginPath(mVG);
  NanoVGRect(mVG, outerBounds);
  nvgFillPaint(mVG, paint);
  // The blend gives the shadow its weight only.
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  nvgFill(mVG);
  nvgBeginPath(mVG);
}

IColor GraphicsNanoVG::GetPoint(int, int)
{
  return COLOR_BLACK;
}

} // namespace graphics
} // namespace plug
