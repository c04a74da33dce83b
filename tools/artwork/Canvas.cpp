// Canvas blending and conversion to 8-bit pixels.
#include "tools/artwork/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kvor::artwork {

namespace {

uint8_t ToByte(double v)
{
  // Clamps, then rounds halves up: 0.5 becomes 127.5 + 0.5, floored to 128.
  return static_cast<uint8_t>(std::floor(Clamp01(v) * 255.0 + 0.5));
}

} // namespace

// Negative sizes become 0, giving an empty canvas that Inside rejects at every pixel.
Canvas::Canvas(int width, int height)
: mWidth(std::max(width, 0))
, mHeight(std::max(height, 0))
, mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight))
{
}

void Canvas::Blend(int x, int y, const Color& color, double coverage)
{
  if (!Inside(x, y))
    return;
  // Coverage scales the colour's own alpha: alpha 0.8 at coverage 0.5 blends at 0.4.
  const double alpha = Clamp01(color.a) * Clamp01(coverage);
  if (alpha <= 0.0)
    return;
  Pixel& p = mPixels[static_cast<size_t>(y) * mWidth + x];
  // Source-over on premultiplied pixels: white at alpha 0.5 over a transparent pixel stores r =
  // 0.5, a = 0.5, which At reads back as straight r = 1.0.
  const double keep = 1.0 - alpha;
  p.r = color.r * alpha + p.r * keep;
  p.g = color.g * alpha + p.g * keep;
  p.b = color.b * alpha + p.b * keep;
  p.a = alpha + p.a * keep;
}

void Canvas::Composite(const Canvas& source, int x, int y)
{
  for (int sy = 0; sy < source.mHeight; ++sy)
  {
    for (int sx = 0; sx < source.mWidth; ++sx)
    {
      if (!Inside(x + sx, y + sy))
        continue;
      const Pixel& s = source.mPixels[static_cast<size_t>(sy) * source.mWidth + sx];
      Pixel& d = mPixels[static_cast<size_t>(y + sy) * mWidth + (x + sx)];
      // The source is already premultiplied, so its channels are added as they are and only the
      // destination is scaled by 1 - source alpha.
      const double keep = 1.0 - s.a;
      d.r = s.r + d.r * keep;
      d.g = s.g + d.g * keep;
      d.b = s.b + d.b * keep;
      d.a = s.a + d.a * keep;
    }
  }
}

void Canvas::Place(const Canvas& source, int x, int y)
{
  for (int sy = 0; sy < source.mHeight; ++sy)
    for (int sx = 0; sx < source.mWidth; ++sx)
      if (Inside(x + sx, y + sy))
        mPixels[static_cast<size_t>(y + sy) * mWidth + (x + sx)] =
          source.mPixels[static_cast<size_t>(sy) * source.mWidth + sx];
}

Color Canvas::At(int x, int y) const
{
  if (!Inside(x, y))
    return {};
  const Pixel& p = mPixels[static_cast<size_t>(y) * mWidth + x];
  // A pixel with no alpha returns the zero colour instead of dividing by zero; any other pixel is
  // un-premultiplied.
  if (p.a <= 0.0)
    return {};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint8_t> Canvas::ToRGBA8() const
{
  std::vector<uint8_t> bytes(mPixels.size() * 4, 0);
  for (size_t i = 0; i < mPixels.size(); ++i)
  {
    const Pixel& p = mPixels[i];
    // Alpha is rounded first, so a pixel with alpha below 0.5 / 255 exports as all zero even when
    // it holds some colour.
    const uint8_t alpha = ToByte(p.a);
    if (alpha == 0)
      continue; // straight alpha: a pixel that shows nothing carries no colour either
    // ToByte clamps the quotient, so colour pushed above 1 by dividing by a small alpha still maps
    // to 255.
    bytes[i * 4 + 0] = ToByte(p.r / p.a);
    bytes[i * 4 + 1] = ToByte(p.g / p.a);
    bytes[i * 4 + 2] = ToByte(p.b / p.a);
    bytes[i * 4 + 3] = alpha;
  }
  return bytes;
}

} // namespace kvor::artwork
