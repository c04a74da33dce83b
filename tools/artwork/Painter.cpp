// Scan conversion of shapes: each pixel's coverage from the signed distance at its centre.
#include "tools/artwork/Painter.h"

#include <algorithm>
#include <cmath>

namespace kvor::artwork {

// Fill, FillSoft and Flood each turn a shape's signed distance into coverage. Cover then walks the
// device pixels under the bounds and samples coverage and paint at each pixel centre, in units. It
// blends only where coverage is positive.
Painter::Painter(Canvas& canvas, int scale)
: mCanvas(canvas)
, mScale(scale)
{
}

template <class CoverageFn>
void Painter::Cover(const Bounds& bounds, const Paint& paint, double opacity, CoverageFn coverage)
{
  const double s = mScale;
  // Bounds grow by one device pixel per side to hold the antialiased fringe, then clamp to the
  // canvas. For example, left 2.3 at scale 2 gives floor(4.6) − 1 = 3.
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left * s)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top * s)) - 1);
  const int x1 = std::min(mCanvas.Width(), static_cast<int>(std::ceil(bounds.right * s)) + 1);
  const int y1 = std::min(mCanvas.Height(), static_cast<int>(std::ceil(bounds.bottom * s)) + 1);
  for (int py = y0; py < y1; ++py)
  {
    for (int px = x0; px < x1; ++px)
    {
      const double x = (px + 0.5) / s;
      const double y = (py + 0.5) / s;
      const double c = coverage(x, y);
      if (c > 0.0)
        mCanvas.Blend(px, py, paint(x, y), c * opacity);
    }
  }
}

void Painter::Fill(const Shape& shape, const Paint& paint, double opacity)
{
  // Coverage is 0.5 on the edge, 1 half a device pixel inside and 0 half a pixel outside.
  const double s = mScale;
  // A pixel-wide ramp across the edge approximates the area of the pixel inside the shape.
  Cover(shape.bounds, paint, opacity, [&](double x, double y) { return Clamp01(0.5 - shape.distance(x, y) * s); });
}

void Painter::FillSoft(const Shape& shape, const Paint& paint, double blur, double opacity)
{
  if (blur <= 0.0)
  {
    Fill(shape, paint, opacity);
    return;
  }
  // Coverage falls from 1 at blur units inside to 0 at blur units outside, so the bounds are
  // inflated by blur.
  Cover(shape.bounds.Inflated(blur), paint, opacity,
        [&](double x, double y) { return 1.0 - SmoothStep(-blur, blur, shape.distance(x, y)); });
}

void Painter::Flood(const Paint& paint)
{
  const Bounds all{0.0, 0.0, static_cast<double>(mCanvas.Width()) / mScale,
                   static_cast<double>(mCanvas.Height()) / mScale};
  Cover(all, paint, 1.0, [](double, double) { return 1.0; });
}

} // namespace kvor::artwork
