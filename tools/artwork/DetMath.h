// Sine and cosine of angles in degrees from plain IEEE arithmetic, so the pixels do not depend on the libm code path.
#pragma once

#include <cmath>

namespace kvor::artwork {

constexpr double kPi = 3.14159265358979323846;

/** Sine and cosine of one angle. */
struct SinCos
{
  double sin;
  double cos;
};

/** Sine and cosine of an angle in degrees. glibc picks its sin/cos code by CPU features, which may change the
 *  last bit; a Taylor series on an angle reduced to +-45 degrees uses only operations that round the same
 *  everywhere, and is exact to double precision there. */
inline SinCos SinCosDegrees(double degrees)
{
  const double quarters = std::floor(degrees / 90.0 + 0.5);
  const double x = (degrees - quarters * 90.0) * (kPi / 180.0);
  const double x2 = x * x;
  const double s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0
                   + x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
  const double c = 1.0 + x2 * (-1.0 / 2.0 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0
                   + x2 * (-1.0 / 3628800.0 + x2 * (1.0 / 479001600.0 + x2 * (-1.0 / 87178291200.0
                   + x2 * (1.0 / 20922789888000.0))))))));
  const long quadrant = static_cast<long>(quarters) & 3;
  switch (quadrant)
  {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

/** e^x for the moderate arguments the artwork needs (|x| < 50), from a Taylor series on x / 256 squared back up
 *  eight times; for the same reason as above. */
inline double Exp(double x)
{
  const double r = x / 256.0;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 14; ++n)
  {
    term = term * r / n;
    sum += term;
  }
  for (int i = 0; i < 8; ++i)
    sum *= sum;
  return sum;
}

/** The unit vector of a direction given, as everywhere in the editor, in degrees clockwise from twelve o'clock
 *  with y growing downward. */
struct Vec2
{
  double x;
  double y;
};

inline Vec2 Heading(double degrees)
{
  const SinCos sc = SinCosDegrees(degrees);
  return {sc.sin, -sc.cos};
}

} // namespace kvor::artwork
