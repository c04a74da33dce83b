// ExpectedSound: what the effect must output for a signal and its parameter values, worked out by the reference chain.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/ReferenceChain.h"
#include "tests/integration/KvorHost.h"

namespace kvor_test {

/** The eleven parameters' plain values: the defaults, then whatever a host's changes set. */
struct PlainValues
{
  double mValues[kNumParams] = {};

  PlainValues() { std::copy(kPlainDefaults, kPlainDefaults + kNumParams, mValues); }

  /** The values after changes, each converted from normalised the way the plug-in's own parameter does. */
  PlainValues(Steinberg::Vst::IEditController* controller, const std::vector<plug::host::ParamChange>& changes)
  : PlainValues()
  {
    for (const plug::host::ParamChange& change : changes)
      if (change.mTag < static_cast<ParamID>(kNumParams))
        mValues[change.mTag] = controller->normalizedParamToPlain(change.mTag, change.mValue);
  }
};

/** The values one block of the chain works with, derived from plain values as the parameter handler derives them. */
struct ChainValues
{
  double inputGain, outputGain, compAmount, lowGainDb, midGainDb, midFreqHz, highGainDb;
  int eqOn, compOn, oversampling;

  explicit ChainValues(const PlainValues& p)
  : inputGain(std::pow(10.0, p.mValues[kInputTag] / 20.0))
  , outputGain(std::pow(10.0, p.mValues[kOutputTag] / 20.0))
  , compAmount(p.mValues[kCompressionTag] * 1.5)
  , lowGainDb(p.mValues[kLowGainTag])
  , midGainDb(p.mValues[kMidGainTag])
  , midFreqHz(p.mValues[kMidFrequencyTag] * 1000.0)
  , highGainDb(p.mValues[kHighGainTag])
  , eqOn(static_cast<int>(p.mValues[kEqOnTag]))
  , compOn(static_cast<int>(p.mValues[kCompOnTag]))
  , oversampling(static_cast<int>(p.mValues[kOversamplingTag]) == 1 ? 2 : 0)
  {
  }
};

/** The outputs of a freshly set-up effect at rate for a stereo signal (float samples are processed as doubles and
 *  the results rounded back, as the plug-in does for 32-bit hosts). */
template <typename T>
void ExpectedOutput(const PlainValues& values, double rate, const std::vector<T>& left, const std::vector<T>& right,
                    std::vector<T>& outL, std::vector<T>& outR)
{
  const std::vector<double> inL(left.begin(), left.end()), inR(right.begin(), right.end());
  std::vector<double> l(left.size()), r(left.size());
  plug::test::ReferenceChain chain;
  chain.Reset(rate);
  const double* inputs[] = {inL.data(), inR.data()};
  double* outputs[] = {l.data(), r.data()};
  chain.ProcessBlock(inputs, outputs, static_cast<int>(left.size()), ChainValues(values), rate);
  outL.assign(l.begin(), l.end());
  outR.assign(r.begin(), r.end());
}

/**
 * The first sample at which actual departs from expected by more than the effect's math kernels may: 1e-12,
 * relative to values beyond 1, and for 32-bit samples one step of float rounding on top. -1 when none does.
 */
template <typename T>
long FirstDeparture(const std::vector<T>& actual, const std::vector<T>& expected)
{
  if (actual.size() != expected.size())
    return 0;
  for (size_t i = 0; i < actual.size(); ++i)
  {
    const double a = actual[i], e = expected[i];
    double tolerance = 1e-12 * std::max(1.0, std::fabs(e));
    if (sizeof(T) == sizeof(float))
      tolerance += std::fabs(e) * std::numeric_limits<float>::epsilon();
    if (!(std::fabs(a - e) <= tolerance))
      return static_cast<long>(i);
  }
  return -1;
}

} // namespace kvor_test
