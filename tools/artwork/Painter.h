// Draws shapes in user-interface units onto a canvas at a resolution scale (1, 2 or 3 device pixels per unit).
#pragma once

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Paint.h"
#include "tools/artwork/Shapes.h"

namespace kvor::artwork {

class Painter
{
public:
  Painter(Canvas& canvas, int scale);

  Canvas& Target() { return mCanvas; }
  int Scale() const { return mScale; }

  /** Fills a shape, its edge antialiased over one device pixel. */
  void Fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
  void Fill(const Shape& shape, const Color& color) { Fill(shape, Solid(color)); }

  /** Fills a shape whose edge fades out over `blur` units on either side (shadows, glows). */
  void FillSoft(const Shape& shape, const Paint& paint, double blur, double opacity = 1.0);
  void FillSoft(const Shape& shape, const Color& color, double blur) { FillSoft(shape, Solid(color), blur); }

  /** Covers every pixel of the canvas with a paint (opaque backgrounds). */
  void Flood(const Paint& paint);

private:
  template <class CoverageFn>
  void Cover(const Bounds& bounds, const Paint& paint, double opacity, CoverageFn coverage);

  Canvas& mCanvas;
  int mScale;
};

} // namespace kvor::artwork
