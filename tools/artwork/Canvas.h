// A pixel buffer with premultiplied floating-point RGBA, source-over blending and export to 8-bit straight alpha.
#pragma once

#include "tools/artwork/Color.h"

#include <cstdint>
#include <vector>

namespace kvor::artwork {

class Canvas
{
public:
  /** A transparent canvas of width x height device pixels. */
  Canvas(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /** Blends a straight-alpha colour over pixel (x, y) with a coverage in 0..1; pixels outside are ignored. */
  void Blend(int x, int y, const Color& color, double coverage);

  /** Draws another canvas over this one with its top-left corner at pixel (x, y), source over. */
  void Composite(const Canvas& source, int x, int y);

  /** Copies another canvas into this one at pixel (x, y), replacing what is there (frames of a strip). */
  void Place(const Canvas& source, int x, int y);

  /** Straight-alpha pixel (x, y); (0, 0, 0, 0) outside. */
  Color At(int x, int y) const;

  /** Rows top first, 4 bytes per pixel, straight alpha, rounded to nearest; fully transparent pixels are 0. */
  std::vector<uint8_t> ToRGBA8() const;

private:
  struct Pixel
  {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
  };

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

  int mWidth;
  int mHeight;
  std::vector<Pixel> mPixels; // premultiplied
};

} // namespace kvor::artwork
