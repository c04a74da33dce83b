// Colours of the artwork: straight-alpha RGBA in 0..1, with their construction and mixing.
#pragma once

#include <cstdint>

namespace kvor::artwork {

struct Color
{
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;

  /** The same colour with its alpha multiplied. */
  Color Faded(double opacity) const { return {r, g, b, a * opacity}; }
  /** Each channel moved toward white (amount > 0) or black (amount < 0). */
  Color Lit(double amount) const;
};

/** An opaque colour from 0xRRGGBB. */
Color Rgb(uint32_t rgb);
/** A colour from 0xRRGGBB with an alpha in 0..1. */
Color Rgba(uint32_t rgb, double alpha);
/** Linear interpolation of every channel, t in 0..1. */
Color Mix(const Color& from, const Color& to, double t);

double Clamp01(double v);
/** Hermite step from 0 at edge0 to 1 at edge1. */
double SmoothStep(double edge0, double edge1, double v);

} // namespace kvor::artwork
