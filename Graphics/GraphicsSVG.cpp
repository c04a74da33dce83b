// Graphics: drawing a parsed SVG document with the path primitives, so that every backend that has them draws SVG.
#include "Graphics/Graphics.h"

#include "Graphics/SVG/SVGDocument.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

/** Counts how often a ray from the first point of path, toward just outside the top-left corner of its own
 * bounds, crosses the outlines of the shape's other paths (each taken as the polygon through its on-curve
 * points). An odd count means the path lies inside another outline: it is a hole. */
int CountCrossings(const NSVGshape& shape, const NSVGpath& path)
{
  const double ox = path.pts[0];
  const double oy = path.pts[1];
  const double rx = path.bounds[0] - 1.0 - ox;
  const double ry = path.bounds[1] - 1.0 - oy;
  const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };

  int crossings = 0;
  for (const NSVGpath* other = shape.paths; other; other = other->next)
  {
    if (other == &path || other->npts < 4)
      continue;
    for (int i = 0; i < other->npts; i += 3)
    {
      // The edge from this on-curve point to the next one, the last one back to point 0.
      const int j = i + 3 < other->npts ? i + 3 : 0;
      const double ax = other->pts[i * 2];
      const double ay = other->pts[i * 2 + 1];
      const double dx = other->pts[j * 2] - ax;
      const double dy = other->pts[j * 2 + 1] - ay;
      const double rd = cross(rx, ry, dx, dy);
      if (std::fabs(rd) < 1e-8)
        continue;
      const double t = -cross(rx, ry, ax - ox, ay - oy) / rd;
      const double s = cross(dx, dy, ax - ox, ay - oy) / -rd;
      if (s >= 0.0 && t >= 0.0 && t < 1.0)
        ++crossings;
    }
  }
  return crossings;
}

} // namespace

void Graphics::DrawSVG(const ISVG& svg, const IRECT& dest, const IBlend* blend)
{
  PathTransformSave();
  if (svg.IsValid())
  {
    const float scale = std::min(dest.W() / svg.mImage->width, dest.H() / svg.mImage->height);
    // A document without area (or a destination without one) has nothing to show at any scale.
    if (std::isfinite(scale) && scale > 0.f)
    {
      PathTransformTranslate(dest.L, dest.T);
      PathTransformScale(scale);
      DoDrawSVG(svg, blend);
    }
  }
  PathTransformRestore();
}

void Graphics::DrawRotatedSVG(const ISVG& svg, float destCentreX, float destCentreY, float width, float height,
                              double angle, const IBlend* blend)
{
  PathTransformSave();
  PathTransformTranslate(destCentreX, destCentreY);
  PathTransformRotate(static_cast<float>(angle));
  DrawSVG(svg, IRECT(-width * 0.5f, -height * 0.5f, width * 0.5f, height * 0.5f), blend);
  PathTransformRestore();
}

void Graphics::DoDrawSVG(const ISVG& svg, const IBlend* blend)
{
  if (!svg.IsValid())
    return;
  for (const NSVGshape* shape = svg.mImage->shapes; shape; shape = shape->next)
  {
    if (!(shape->flags & NSVG_FLAGS_VISIBLE))
      continue;

    PathClear();
    for (const NSVGpath* path = shape->paths; path; path = path->next)
    {
      if (path->npts < 1 || !path->pts)
        continue;
      PathMoveTo(path->pts[0], path->pts[1]);
      for (int i = 1; i + 2 < path->npts; i += 3)
      {
        const float* p = &path->pts[i * 2];
        PathCubicBezierTo(p[0], p[1], p[2], p[3], p[4], p[5]);
      }
      if (path->closed)
        PathClose();
      PathSetWinding(CountCrossings(*shape, *path) % 2 == 1);
    }

    if (shape->fill.type != NSVG_PAINT_NONE)
      PathFill(GetSVGPattern(shape->fill, shape->opacity),
               IFillOptions(EPathFillRule::KeepWinding, shape->stroke.type != NSVG_PAINT_NONE), blend);

    if (shape->stroke.type != NSVG_PAINT_NONE)
    {
      IStrokeOptions options;
      options.mMiterLimit = shape->miterLimit;
      options.mCapOption = shape->strokeLineCap == NSVG_CAP_ROUND    ? EStrokeCap::Round
                           : shape->strokeLineCap == NSVG_CAP_SQUARE ? EStrokeCap::Square
                                                                     : EStrokeCap::Butt;
      options.mJoinOption = shape->strokeLineJoin == NSVG_JOIN_ROUND   ? EStrokeJoin::Round
                            : shape->strokeLineJoin == NSVG_JOIN_BEVEL ? EStrokeJoin::Bevel
                                                                       : EStrokeJoin::Miter;
      options.mDash.SetDash(shape->strokeDashArray, shape->strokeDashOffset, shape->strokeDashCount);
      PathStroke(GetSVGPattern(shape->stroke, shape->opacity), shape->strokeWidth, options, blend);
    }
  }
}

IPattern Graphics::GetSVGPattern(const NSVGpaint& paint, float opacity)
{
  const float a = std::round(opacity * 255.f);
  const int alpha = a >= 255.f ? 255 : (a > 0.f ? static_cast<int>(a) : 0); // NaN gives 0
  const auto red = [](unsigned int c) { return static_cast<int>(c & 0xff); };
  const auto green = [](unsigned int c) { return static_cast<int>((c >> 8) & 0xff); };
  const auto blue = [](unsigned int c) { return static_cast<int>((c >> 16) & 0xff); };

  switch (paint.type)
  {
    case NSVG_PAINT_COLOR:
    {
      // The colour's own alpha byte is not used: the opacity alone sets the alpha.
      IPattern pattern(IColor(alpha, red(paint.color), green(paint.color), blue(paint.color)));
      pattern.mExtend = EPatternSpread::Pad;
      return pattern;
    }
    case NSVG_PAINT_LINEAR_GRADIENT:
    case NSVG_PAINT_RADIAL_GRADIENT:
    {
      IPattern pattern(paint.type == NSVG_PAINT_LINEAR_GRADIENT ? EPatternKind::Linear : EPatternKind::Radial);
      const NSVGgradient& gradient = *paint.gradient;
      const int spread = gradient.spread;
      pattern.mExtend = spread >= NSVG_SPREAD_PAD && spread <= NSVG_SPREAD_REPEAT
                          ? static_cast<EPatternSpread>(spread + 1)
                          : EPatternSpread::Pad;
      // Stops are opaque: neither their alpha nor the opacity is used. AddStop keeps the first 16.
      for (int i = 0; i < gradient.nstops; ++i)
      {
        const NSVGgradientStop& stop = gradient.stops[i];
        pattern.AddStop(IColor(255, red(stop.color), green(stop.color), blue(stop.color)), stop.offset);
      }
      const float* m = gradient.xform;
      pattern.mTransform = IMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
      return pattern;
    }
    default:
      return IPattern(IColor(alpha, 0, 0, 0));
  }
}

} // namespace graphics
} // namespace plug
