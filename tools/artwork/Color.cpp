// Colour construction and interpolation.
#include "tools/artwork/Color.h"

namespace kvor::artwork {

Color Color::Lit(double amount) const
{
  // A positive amount moves each channel that fraction of the way to 1 (0.2 lit by 0.5 gives 0.6).
  // A negative amount keeps 1 + amount of each channel (-0.25 keeps 75%). Alpha is unchanged.
  if (amount >= 0.0)
    return {r + (1.0 - r) * amount, g + (1.0 - g) * amount, b + (1.0 - b) * amount, a};
  const double keep = 1.0 + amount;
  return {r * keep, g * keep, b * keep, a};
}

Color Rgba(uint32_t rgb, double alpha)
{
  // 0xFF8000 gives r = 1, g = 128 / 255, b = 0.
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Color Rgb(uint32_t rgb)
{
  return Rgba(rgb, 1.0);
}

Color Mix(const Color& from, const Color& to, double t)
{
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

double Clamp01(double v)
{
  return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

double SmoothStep(double edge0, double edge1, double v)
{
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  // 3t² - 2t³ on the clamped t: 0 below edge0, 1 above edge1, 0.5 at the midpoint.
  return t * t * (3.0 - 2.0 * t);
}

} // namespace kvor::artwork
