// OSAA and OSEQ: the symmetric half-band FIR filters that carry the effect's work at twice the sample rate.
#pragma once

#include <algorithm>

namespace kvor {

/**
 * 129-tap half-band filter, one sample in and one out, used both to interpolate a zero-stuffed signal and to
 * remove aliases before decimation. The group delay is 64 samples at the rate it runs; DC gain 0.999994.
 */
struct OSAA
{
  /** Taps c[0] ... c[64] ... c[0], symmetric around c[64]; the even ones below the centre are zero. */
  static constexpr double c[65] = {
    0.0, -0.000005, 0.0, 0.000012, 0.0, -0.000025, 0.0, 0.000045,
    0.0, -0.000075, 0.0, 0.000118, 0.0, -0.00018, 0.0, 0.000264,
    0.0, -0.000377, 0.0, 0.000524, 0.0, -0.000713, 0.0, 0.000954,
    0.0, -0.001255, 0.0, 0.001627, 0.0, -0.002082, 0.0, 0.002635,
    0.0, -0.003301, 0.0, 0.004099, 0.0, -0.005051, 0.0, 0.006187,
    0.0, -0.007542, 0.0, 0.009163, 0.0, -0.011119, 0.0, 0.013505,
    0.0, -0.01647, 0.0, 0.020254, 0.0, -0.025272, 0.0, 0.032309,
    0.0, -0.043056, 0.0, 0.061915, 0.0, -0.105047, 0.0, 0.317956,
    0.5};

  /** Filters one sample. */
  double process(double in)
  {
    // A tiny offset of alternating sign keeps the history out of the denormal range; it leaves again at the end.
    dn = -dn;
    for (int k = 128; k > 0; --k)
      x[k] = x[k - 1];
    x[0] = in + dn;

    // One product per symmetric pair, summed from the outermost pair inward; zero taps are kept in the sum so
    // that every implementation of this filter rounds the same way.
    double y = c[0] * (x[0] + x[128]);
    for (int k = 1; k < 64; ++k)
      y = y + c[k] * (x[k] + x[128 - k]);
    y = y + c[64] * x[64];
    return y - dn;
  }

  /** Zeroes the history; the offset keeps its phase. */
  void ClearHistory() { std::fill(x, x + 129, 0.0); }

  double dn = 1e-15;
  double x[129] = {};
};

/**
 * 65-tap half-band decimator: takes the two twice-rate samples of one base-rate period and returns one
 * base-rate sample with a gain of 2, which restores the level of a zero-stuffed signal. The centre tap sits
 * 33 twice-rate samples (16.5 base-rate samples) back.
 */
struct OSEQ
{
  /** Taps c[0] ... c[32] ... c[0], symmetric around c[32]; the even ones below the centre are zero. */
  static constexpr double c[33] = {
    0.0, -0.000016, 0.0, 0.000067, 0.0, -0.000189, 0.0, 0.000438,
    0.0, -0.000891, 0.0, 0.001653, 0.0, -0.002862, 0.0, 0.00469,
    0.0, -0.007364, 0.0, 0.011189, 0.0, -0.016631, 0.0, 0.0245,
    0.0, -0.036479, 0.0, 0.056928, 0.0, -0.101933, 0.0, 0.316897,
    0.5};

  /** a is the earlier and b the later of two consecutive twice-rate samples. */
  double process(double a, double b)
  {
    for (int k = 64; k > 1; --k)
      x[k] = x[k - 2];
    x[1] = a;
    x[0] = b;

    // Only the odd taps and the centre are non-zero; the output is computed once per pair, so the earlier
    // sample of a pair meets only the centre tap.
    double s = c[1] * (x[2] + x[64]);
    for (int k = 3; k < 32; k += 2)
      s = s + c[k] * (x[k + 1] + x[65 - k]);
    s = s + c[32] * x[33];
    return s + s;
  }

  /** Zeroes the history. */
  void ClearHistory() { std::fill(x, x + 65, 0.0); }

  double x[65] = {};
};

} // namespace kvor
