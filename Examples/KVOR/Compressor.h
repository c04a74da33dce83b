// envFollower and compressor: a peak envelope follower and the feed-forward gain computer built on it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kvor {

/** Peak envelope follower with attack, hold and release. */
class envFollower
{
public:
  /** Coefficient with which the envelope covers 99 percent of a step in ms milliseconds at the given rate. */
  static double TimeCoef(double ms, double rate) { return std::pow(0.01, 1.0 / (rate * ms * 0.001)); }

  /** Hold length in whole samples, truncated toward zero; out-of-range lengths saturate instead of wrapping. */
  static int32_t HoldSamples(double ms, double rate)
  {
    const double samples = ms / 1000.0 * rate;
    if (std::isnan(samples))
      return 0;
    if (samples <= static_cast<double>(std::numeric_limits<int32_t>::min()))
      return std::numeric_limits<int32_t>::min();
    if (samples >= static_cast<double>(std::numeric_limits<int32_t>::max()))
      return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(samples);
  }

  /** Sets the rate and times and restarts the envelope; the mode has no effect on processing. */
  virtual void init(int32_t mode, double attackMs, double releaseMs, double holdMs, double rate)
  {
    (void) mode;
    sampleRate = rate;
    attackCoef = TimeCoef(attackMs, rate);
    releaseCoef = TimeCoef(releaseMs, rate);
    holdSamples = HoldSamples(holdMs, rate);
    env = 0.0;
    holdCount = 0;
  }

  /** One envelope step; returns the envelope. */
  virtual double process(double x)
  {
    StepEnvelope(x);
    return env;
  }

  virtual ~envFollower() = default;

  double attackCoef = 0.9793314582608171; // 5 ms at 44100 Hz
  double releaseCoef = 0.9979136668688285; // 50 ms at 44100 Hz
  double env = 0.0;
  double sampleRate = 44100.0;
  int32_t holdCount = 0;
  int32_t holdSamples = 0;

  /** The envelope step on a magnitude a, on an envelope and hold count held elsewhere (the signal chain keeps
   *  them in locals over a block). */
  static void Step(double a, double& env, int32_t& holdCount, double attackCoef, double releaseCoef,
                   int32_t holdSamples)
  {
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
  }

protected:
  void StepEnvelope(double x) { Step(std::fabs(x), env, holdCount, attackCoef, releaseCoef, holdSamples); }
};

/** Feed-forward compressor: threshold, ratio, a soft knee whose width follows the threshold, and a limit switch. */
class compressor : public envFollower
{
public:
  /** Runs the envelope on x and returns x with the computed gain change (stored in grDb) applied. */
  double process(double x) override
  {
    StepEnvelope(x);
    // 20 / ln(10): the envelope in dB.
    const double level = std::log(std::fabs(env)) * 8.685889638065037;
    double g;
    if (kneeWidth > 0.0 && kneeLow < level && level < kneeHigh)
    {
      // The knee's slope grows from 0 at its lower bound; it is written back, and the caller restores the
      // full slope through setLimit before the next sample.
      slope = ((level - kneeLow) / kneeWidth * 0.5) * slope;
      g = (kneeLow - level) * slope;
    }
    else
    {
      g = (threshold - level) * slope;
      // Below the threshold nothing happens; an envelope of 0 gives +inf (or NaN with slope 0): no change.
      if (g > 0.0 || std::isnan(g))
        g = 0.0;
    }
    grDb = g;
    // ln(10) / 20: back from dB to a factor.
    return x * std::exp(g * 0.1151292546497);
  }

  void setAttack(double ms) { attackCoef = TimeCoef(ms, sampleRate); }
  void setRelease(double ms) { releaseCoef = TimeCoef(ms, sampleRate); }
  void setHold(double ms) { holdSamples = HoldSamples(ms, sampleRate); }

  // An unchanged value skips the knee computation, which the block processing relies on per sample.
  void setRatio(double r)
  {
    if (r != ratio)
    {
      ratio = r;
      UpdateKnee();
    }
  }

  void setThreshold(double db)
  {
    if (db != threshold)
    {
      threshold = db;
      UpdateKnee();
    }
  }

  void setKneeFactor(double f)
  {
    if (f != kneeFactor)
    {
      kneeFactor = f;
      UpdateKnee();
    }
  }

  /** Also restores the slope that the knee may have rewritten: 1 when limiting, else 1 - 1 / ratio. */
  void setLimit(bool on)
  {
    limit = on ? 1 : 0;
    slope = on ? 1.0 : 1.0 - 1.0 / ratio;
  }

  double grDb = 0.0;
  double kneeFactor = 0.0;
  double ratio = 4.0;
  double threshold = 0.0;
  double kneeWidth = -0.0;
  double kneeLow = 0.0;
  double kneeHigh = 0.0;
  double slope = 0.75;
  int32_t limit = 0;

private:
  void UpdateKnee()
  {
    kneeWidth = -threshold * kneeFactor;
    kneeLow = threshold - kneeWidth / 2.0;
    kneeHigh = threshold + kneeWidth / 2.0;
  }
};

} // namespace kvor
