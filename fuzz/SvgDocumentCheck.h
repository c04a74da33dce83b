// Checks that a parsed SVG document keeps the promises drawing code relies on; shared by tests and the fuzzer.
#pragma once

#include "Graphics/SVG/SVGDocument.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace plug {
namespace fuzz {

using namespace plug::graphics;

// True when each of the first n floats is finite; an n of zero or less gives true.
inline bool AllFinite(const float* v, int n)
{
  for (int i = 0; i < n; ++i)
  {
    if (!std::isfinite(v[i]))
      return false;
  }
  return true;
}

// Answers an empty text for a sound paint, else the first fault found; the range test relies on
// the paint type enumerators' order.
inline std::string CheckSvgPaint(const NSVGpaint& paint)
{
  if (paint.type < NSVG_PAINT_NONE || paint.type > NSVG_PAINT_RADIAL_GRADIENT)
    return "paint type out of range";
  // No paint and a plain colour carry no gradient, so nothing more is checked.
  if (paint.type < NSVG_PAINT_LINEAR_GRADIENT)
    return "";
  const NSVGgradient* g = paint.gradient;
  if (!g || g->nstops < 2 || !g->stops)
    return "gradient without two stops";
  if (!AllFinite(g->xform, 6) || !std::isfinite(g->fx) || !std::isfinite(g->fy))
    return "gradient transform not finite";
  if (g->spread < NSVG_SPREAD_PAD || g->spread > NSVG_SPREAD_REPEAT)
    return "spread out of range";
  for (int i = 0; i < g->nstops; ++i)
  {
    const float o = g->stops[i].offset;
    // Written as a negation so that a NaN offset also fails; equal neighbours pass, so offsets 0,
    // 0.5, 0.5, 1 are accepted.
    if (!(o >= 0.0f && o <= 1.0f) || (i > 0 && o < g->stops[i - 1].offset))
      return "stop offsets not sorted within 0..1";
  }
  return "";
}

/** Empty when image is sound, else what is wrong with it. */
inline std::string CheckSvgDocument(const NSVGimage* image)
{
  // A null image counts as sound, so a document that did not parse is not a fault here.
  if (!image)
    return "";
  if (!std::isfinite(image->width) || !std::isfinite(image->height) || image->width < 0 || image->height < 0)
    return "image size not finite and non-negative";
  std::size_t shapes = 0, points = 0;
  for (const NSVGshape* s = image->shapes; s; s = s->next)
  {
    // Counting before the other checks also bounds the walk over the shape list.
    if (++shapes > kSvgMaxShapes)
      return "more shapes than the limit";
    // The negated form rejects a NaN opacity, which would pass a plain range test.
    if (!(s->opacity >= 0.0f && s->opacity <= 1.0f))
      return "opacity outside 0..1";
    if (!std::isfinite(s->strokeWidth) || s->strokeWidth < 0 || !std::isfinite(s->miterLimit))
      return "stroke width or miter limit not finite";
    // All eight dash slots must be finite, not only the first strokeDashCount.
    if (s->strokeDashCount < 0 || s->strokeDashCount > 8 || !AllFinite(s->strokeDashArray, 8) ||
        !std::isfinite(s->strokeDashOffset))
      return "dashes out of range";
    if (s->strokeLineJoin < 0 || s->strokeLineJoin > 2 || s->strokeLineCap < 0 || s->strokeLineCap > 2)
      return "join or cap out of range";
    // Any bit besides the visible flag is a fault.
    if ((s->flags & ~NSVG_FLAGS_VISIBLE) != 0)
      return "unknown flags";
    // The last byte of id must be zero so that reading it as a C string stops inside the array.
    if (!AllFinite(s->bounds, 4) || s->id[sizeof(s->id) - 1] != '\0')
      return "shape bounds not finite or id not terminated";
    for (const NSVGpaint* p : {&s->fill, &s->stroke})
    {
      const std::string paint = CheckSvgPaint(*p);
      if (!paint.empty())
        return paint;
    }
    if (!s->paths)
      return "shape without paths";
    for (const NSVGpath* p = s->paths; p; p = p->next)
    {
      // One start point plus three per cubic segment: 4 points make one segment, 7 make two, and 5
      // is refused.
      if (p->npts < 4 || (p->npts - 1) % 3 != 0)
        return "path point count is not 1 + 3 per segment";
      points += static_cast<std::size_t>(p->npts);
      // The total runs across all shapes, not per path.
      if (points > kSvgMaxPoints)
        return "more points than the limit";
      if (!AllFinite(p->pts, p->npts * 2) || !AllFinite(p->bounds, 4))
        return "path points not finite";
      // The slack grows with the coordinates: bounds 0, 0, 100, 50 give 1e-3 × 151 = 0.151.
      const float slack = 1e-3f * (1.0f + std::fabs(p->bounds[0]) + std::fabs(p->bounds[1]) +
                                   std::fabs(p->bounds[2]) + std::fabs(p->bounds[3]));
      // A step of three visits only the on-curve points 0, 3, 6 and so on; the control points
      // between them are not tested.
      for (int i = 0; i < p->npts; i += 3)
      {
        const float x = p->pts[i * 2], y = p->pts[i * 2 + 1];
        if (x < p->bounds[0] - slack || x > p->bounds[2] + slack || y < p->bounds[1] - slack ||
            y > p->bounds[3] + slack)
          return "an on-curve point lies outside the path bounds";
      }
      // Each path's box must sit inside its shape's box, within the same slack.
      if (p->bounds[0] < s->bounds[0] - slack || p->bounds[2] > s->bounds[2] + slack ||
          p->bounds[1] < s->bounds[1] - slack || p->bounds[3] > s->bounds[3] + slack)
        return "path bounds outside the shape bounds";
    }
  }
  return "";
}

} // namespace fuzz
} // namespace plug
