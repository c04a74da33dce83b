// ReferenceDsp: the effect's filter, compressor and meter formulas written out a second time, plainly, for tests.
#pragma once

#include <cmath>
#include <limits>

namespace plug {
namespace test {
namespace reference {

/*
 * Nothing here uses the shipped DSP classes: a fault inside them must show as a difference from these. Each
 * formula keeps the order of operations of its published form, since the shipped code is held to the same bits.
 */

/** Response types of a filter section, in the published numbering. */
enum SectionType
{
  kLowPass = 0,
  kHighPass = 1,
  kBandPass = 2,
  kNotch = 3,
  kPeak = 4,
  kLowShelf = 5,
  kHighShelf = 6
};

/** Feed-forward a0..a2 and feedback b1, b2 of one second-order section. */
struct Coefficients
{
  double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
};

/** The design table: fc is the frequency over the rate the section runs at, gainDb counts for types 4 to 6. A
 *  frequency at or above half that rate, where tan() passes its pole, is designed at 0.49. */
inline Coefficients Design(int type, double fc, double q, double gainDb)
{
  const double K = std::tan(3.141592653589793 * (fc >= 0.5 ? 0.49 : fc));
  const double K2 = K * K;
  const double V = std::pow(10.0, std::fabs(gainDb) / 20.0);
  const bool boost = gainDb >= 0.0;
  Coefficients c;
  double norm = 1.0 / (1.0 + K / q + K2);
  switch (type)
  {
    case kLowPass:
      c.a0 = K2 * norm;
      c.a1 = 2.0 * c.a0;
      c.a2 = c.a0;
      c.b1 = 2.0 * (K2 - 1.0) * norm;
      c.b2 = (1.0 - K / q + K2) * norm;
      break;
    case kHighPass:
      c.a0 = norm;
      c.a1 = -2.0 * norm;
      c.a2 = norm;
      c.b1 = 2.0 * (K2 - 1.0) * norm;
      c.b2 = (1.0 - K / q + K2) * norm;
      break;
    case kBandPass:
      c.a0 = (K / q) * norm;
      c.a1 = 0.0;
      c.a2 = -c.a0;
      c.b1 = 2.0 * (K2 - 1.0) * norm;
      c.b2 = (1.0 - K / q + K2) * norm;
      break;
    case kNotch:
      c.a0 = (1.0 + K2) * norm;
      c.a1 = 2.0 * (K2 - 1.0) * norm;
      c.a2 = c.a0;
      c.b1 = c.a1;
      c.b2 = (1.0 - K / q + K2) * norm;
      break;
    case kPeak:
      if (boost)
      {
        c.a0 = (1.0 + (V / q) * K + K2) * norm;
        c.a1 = 2.0 * (K2 - 1.0) * norm;
        c.a2 = (1.0 - (V / q) * K + K2) * norm;
        c.b1 = c.a1;
        c.b2 = (1.0 - K / q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (1.0 + (V / q) * K + K2);
        c.a0 = (1.0 + K / q + K2) * norm;
        c.a1 = 2.0 * (K2 - 1.0) * norm;
        c.a2 = (1.0 - K / q + K2) * norm;
        c.b1 = c.a1;
        c.b2 = (1.0 - (V / q) * K + K2) * norm;
      }
      break;
    case kLowShelf:
      if (boost)
      {
        c.a0 = (1.0 + (V / q) * K + V * K2) * norm;
        c.a1 = 2.0 * (V * K2 - 1.0) * norm;
        c.a2 = (1.0 - (V / q) * K + V * K2) * norm;
        c.b1 = 2.0 * (K2 - 1.0) * norm;
        c.b2 = (1.0 - K / q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (1.0 + (V / q) * K + V * K2);
        c.a0 = (1.0 + K / q + K2) * norm;
        c.a1 = 2.0 * (K2 - 1.0) * norm;
        c.a2 = (1.0 - K / q + K2) * norm;
        c.b1 = 2.0 * (V * K2 - 1.0) * norm;
        c.b2 = (1.0 - (V / q) * K + V * K2) * norm;
      }
      break;
    case kHighShelf:
      if (boost)
      {
        c.a0 = (V + (V / q) * K + K2) * norm;
        c.a1 = 2.0 * (K2 - V) * norm;
        c.a2 = (V - (V / q) * K + K2) * norm;
        c.b1 = 2.0 * (K2 - 1.0) * norm;
        c.b2 = (1.0 - K / q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (V + (V / q) * K + K2);
        c.a0 = (1.0 + K / q + K2) * norm;
        c.a1 = 2.0 * (K2 - 1.0) * norm;
        c.a2 = (1.0 - K / q + K2) * norm;
        c.b1 = 2.0 * (K2 - V) * norm;
        c.b2 = (V - (V / q) * K + K2) * norm;
      }
      break;
    default: break;
  }
  return c;
}

/** One section in transposed direct form II: float samples in and out, double state. */
struct Section
{
  Coefficients c;
  double z1 = 0.0, z2 = 0.0;

  float Process(float in)
  {
    const double x = in;
    const double out = x * c.a0 + z1;
    z1 = (x * c.a1 + z2) - c.b1 * out;
    z2 = x * c.a2 - c.b2 * out;
    return static_cast<float>(out);
  }
};

/** The 129-tap half-band filter, one sample in and one out, with its alternating offset. */
struct HalfBand
{
  static constexpr double kOdd[32] = {
    -0.000005, 0.000012, -0.000025, 0.000045, -0.000075, 0.000118, -0.00018, 0.000264,
    -0.000377, 0.000524, -0.000713, 0.000954, -0.001255, 0.001627, -0.002082, 0.002635,
    -0.003301, 0.004099, -0.005051, 0.006187, -0.007542, 0.009163, -0.011119, 0.013505,
    -0.01647, 0.020254, -0.025272, 0.032309, -0.043056, 0.061915, -0.105047, 0.317956};

  /** c[k] for k = 0 ... 64: zero at even k below the centre, 0.5 at the centre. */
  static double Tap(int k) { return k == 64 ? 0.5 : (k % 2 == 1 ? kOdd[k / 2] : 0.0); }

  double dn = 1e-15;
  double x[129] = {};

  double Process(double in)
  {
    dn = -dn;
    for (int k = 128; k >= 1; --k)
      x[k] = x[k - 1];
    x[0] = in + dn;
    double y = Tap(0) * (x[0] + x[128]);
    for (int k = 1; k <= 63; ++k)
      y = y + Tap(k) * (x[k] + x[128 - k]);
    y = y + Tap(64) * x[64];
    return y - dn;
  }

  void Clear()
  {
    for (double& v : x)
      v = 0.0;
  }
};

/** The 65-tap decimator: two twice-rate samples in, one base-rate sample out at a gain of 2. */
struct Decimator
{
  static constexpr double kOdd[16] = {-0.000016, 0.000067, -0.000189, 0.000438, -0.000891, 0.001653, -0.002862, 0.00469,
                                      -0.007364, 0.011189, -0.016631, 0.0245, -0.036479, 0.056928, -0.101933, 0.316897};

  double x[65] = {};

  double Process(double a, double b)
  {
    for (int k = 64; k >= 2; --k)
      x[k] = x[k - 2];
    x[1] = a;
    x[0] = b;
    double s = kOdd[0] * (x[2] + x[64]);
    for (int k = 3; k <= 31; k += 2)
      s = s + kOdd[k / 2] * (x[k + 1] + x[65 - k]);
    s = s + 0.5 * x[33];
    return s + s;
  }

  void Clear()
  {
    for (double& v : x)
      v = 0.0;
  }
};

/** The coefficient with which an envelope covers 99 percent of a step in ms milliseconds. */
inline double TimeCoef(double ms, double rate)
{
  return std::pow(0.01, 1.0 / (rate * ms * 0.001));
}

/** Peak envelope follower with hold, and the feed-forward gain computer with its soft knee. */
struct Compressor
{
  double attackCoef = 0.0, releaseCoef = 0.0, env = 0.0, sampleRate = 44100.0;
  int holdCount = 0, holdSamples = 0;
  double grDb = 0.0, kneeFactor = 0.0, ratio = 4.0, threshold = 0.0, kneeWidth = -0.0, kneeLow = 0.0,
         kneeHigh = 0.0, slope = 0.75;

  void Init(double attackMs, double releaseMs, double holdMs, double rate)
  {
    sampleRate = rate;
    attackCoef = TimeCoef(attackMs, rate);
    releaseCoef = TimeCoef(releaseMs, rate);
    holdSamples = static_cast<int>(holdMs / 1000.0 * rate);
    env = 0.0;
    holdCount = 0;
  }

  /** Envelope step and gain computer on x; answers the gain change in dB (also kept in grDb). */
  double Process(double x)
  {
    const double a = std::fabs(x);
    if (a > env)
    {
      env = (env - a) * attackCoef + a;
      holdCount = 0;
    }
    else if (holdCount < holdSamples)
    {
      holdCount += 1;
    }
    else
    {
      env = (env - a) * releaseCoef + a;
    }

    const double level = std::log(std::fabs(env)) * 8.685889638065037;
    double g;
    if (kneeWidth > 0.0 && kneeLow < level && level < kneeHigh)
    {
      slope = ((level - kneeLow) / kneeWidth * 0.5) * slope;
      g = (kneeLow - level) * slope;
    }
    else
    {
      g = (threshold - level) * slope;
      if (g > 0.0 || std::isnan(g))
        g = 0.0;
    }
    grDb = g;
    return g;
  }

  /** The block processing's settings, applied after every sample. */
  void ApplySettings(double attackMs, double releaseMs, double holdMs, double newRatio, double newThreshold,
                     double newKneeFactor)
  {
    attackCoef = TimeCoef(attackMs, sampleRate);
    releaseCoef = TimeCoef(releaseMs, sampleRate);
    holdSamples = static_cast<int>(holdMs / 1000.0 * sampleRate);
    const bool changed = newRatio != ratio || newThreshold != threshold || newKneeFactor != kneeFactor;
    ratio = newRatio;
    threshold = newThreshold;
    kneeFactor = newKneeFactor;
    if (changed)
    {
      kneeWidth = -threshold * kneeFactor;
      kneeLow = threshold - kneeWidth / 2.0;
      kneeHigh = threshold + kneeWidth / 2.0;
    }
    slope = 1.0 - 1.0 / ratio; // no limiting
  }
};

/**
 * The input gain on its way to a new value: one constant factor per sample, dbPerSecond at the rate, until the
 * next step would reach or pass the target, which is then taken exactly. The first sample takes its target at
 * once, and so does a gain or target that is not a positive number (there is nothing to ramp between).
 */
struct InputRamp
{
  double gain = 1.0;
  bool started = false;

  double Next(double target, double dbPerSecond, double rate)
  {
    if (!started)
    {
      started = true;
      gain = target;
    }
    else if (gain != target)
    {
      const double inf = std::numeric_limits<double>::infinity();
      if (!(gain > 0.0 && gain < inf && target > 0.0 && target < inf))
      {
        gain = target;
      }
      else if (gain < target)
      {
        const double up = gain * std::pow(10.0, dbPerSecond / (20.0 * rate));
        gain = up > gain && up < target ? up : target;
      }
      else
      {
        const double down = gain * std::pow(10.0, -dbPerSecond / (20.0 * rate));
        gain = down < gain && down > target ? down : target;
      }
    }
    return gain;
  }
};

/** Needle ballistics: 99 percent of a step in 300 ms, 1.25 percent overshoot in the direction of travel. */
struct Needle
{
  double state = 1.0;

  double Process(double input, double rate)
  {
    const double coef = std::exp(-4.60517018599 / (rate * 0.3));
    const double a = std::fabs(input) > state ? std::fabs(input) * 1.0125 : std::fabs(input) * 0.9875;
    state = coef * (state - a) + a;
    return state;
  }
};

} // namespace reference
} // namespace test
} // namespace plug
