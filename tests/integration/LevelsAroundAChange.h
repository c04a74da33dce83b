// LevelsAroundAChange: the output levels of a steady tone around a change of settings: steady before and after,
// the peak and the lowest envelope from the change on.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/integration/KvorHost.h"

namespace kvor_test {

/** The tone that the level tests play: a 0.5 sine at 440 Hz on both channels. */
constexpr double kToneAmp = 0.5;
constexpr double kToneFreq = 440.0;
/** Steady levels are the largest sample over this many samples: a tenth of a second, 44 periods of the tone. */
constexpr size_t kSteadyWindow = 4800;

inline double Db(double v) { return 20.0 * std::log10(v); }

inline double MaxAbs(const std::vector<double>& x, size_t from, size_t to)
{
  double peak = 0.0;
  for (size_t i = from; i < to; ++i)
    peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

/**
 * A tone's amplitude at sample i from three samples: for A sin(wn + p), x[i]^2 - x[i-1] x[i+1] is exactly
 * (A sin w)^2. Unlike a peak over a period, it shows a dropout as short as the equaliser's 16 samples.
 */
inline double Envelope(const std::vector<double>& x, size_t i, double freq)
{
  const double w = 2.0 * kPi * freq / kRate;
  return std::sqrt(std::fabs(x[i] * x[i] - x[i - 1] * x[i + 1])) / std::sin(w);
}

/**
 * How an envelope is taken. The three-sample amplitude shows dropouts shorter than a period, but for bass tones,
 * where (sin w)^2 is tiny, the saturation's harmonics swamp it; the crest of every half period (the largest
 * sample in each window of half a period) ignores them but needs a dip to last half a period.
 */
enum class EEnvelope
{
  kThreeSample,
  kHalfPeriodCrest
};

/** The lowest envelope from sample from up to to. */
inline double LowestEnvelope(const std::vector<double>& x, size_t from, size_t to, double freq, EEnvelope kind)
{
  double lowest = std::numeric_limits<double>::infinity();
  if (kind == EEnvelope::kThreeSample)
  {
    for (size_t i = std::max<size_t>(from, 1); i < to && i + 1 < x.size(); ++i)
      lowest = std::min(lowest, Envelope(x, i, freq));
    return lowest;
  }
  const size_t window = static_cast<size_t>(std::ceil(kRate / freq / 2.0)) + 1;
  for (size_t i = from; i + window <= to; ++i)
    lowest = std::min(lowest, MaxAbs(x, i, i + window));
  return lowest;
}

/**
 * What an output did around a change at sample step; the output must run on long enough to settle again. The
 * steady levels are peaks over a window before the change and at the end. The envelope is compared with its own
 * lowest value in the same windows, since in a steady state it already ripples with the compressor's gain and the
 * saturation's harmonics (by about 0.3 dB at Compression 12).
 */
struct Levels
{
  double mBefore = 0.0, mAfter = 0.0, mPeak = 0.0;
  double mSteadyEnvelope = 0.0, mLowestEnvelope = 0.0;

  Levels(const std::vector<double>& out, size_t step, double freq = kToneFreq,
         EEnvelope envelope = EEnvelope::kThreeSample)
  {
    const size_t end = out.size();
    mBefore = MaxAbs(out, step - kSteadyWindow, step);
    mAfter = MaxAbs(out, end - kSteadyWindow, end);
    mPeak = MaxAbs(out, step, end);
    mSteadyEnvelope = std::min(LowestEnvelope(out, step - kSteadyWindow, step, freq, envelope),
                               LowestEnvelope(out, end - kSteadyWindow, end, freq, envelope));
    mLowestEnvelope = LowestEnvelope(out, step, end, freq, envelope);
  }

  /** How far the peak passes the louder steady level, and the envelope falls below the quieter one, in dB. */
  double OverLouderDb() const { return Db(mPeak / std::max(mBefore, mAfter)); }
  double UnderQuieterDb() const { return Db(mSteadyEnvelope / mLowestEnvelope); }
};

} // namespace kvor_test
