// ReferenceChain: the effect's signal chain written plainly, sample by sample, on the test's own copies of the formulas.
#pragma once

#include "support/ReferenceDsp.h"

#include <cmath>

namespace plug {
namespace test {

/**
 * The yardstick for SignalChain: every step is done the slow, obvious way (filters with their own history
 * shifts and zero taps, the compressor's full step and its settings after every sample, the meter's
 * coefficient per call), on formulas of its own, so the fast chain must produce the same bits from the same
 * inputs and a fault in a shipped filter, compressor or meter class shows as a difference.
 */
class ReferenceChain
{
public:
  ReferenceChain() { Reset(48000.0); }

  void Reset(double sampleRate)
  {
    const double rate = TakeRate(sampleRate);
    mComp.Init(10.0, 100.0, 0.0, rate);
    mComp.grDb = 0.0;
    mComp.kneeFactor = 10.0;
    mComp.ratio = 10.0;
    mComp.threshold = 0.0;
    mComp.kneeWidth = -0.0;
    mComp.kneeLow = 0.0;
    mComp.kneeHigh = 0.0;
    mComp.slope = 0.9;
    for (int c = 0; c < 2; ++c)
    {
      mUp[c].Clear();
      mDown[c].Clear();
      mDec[c].Clear();
    }
    mRamp.started = false;
  }

  /** Settings: anything with the fields of the effect's per-block settings (gains, compression amount in dB,
   *  equaliser gains and frequency, the three switches). */
  template <class Settings>
  void ProcessBlock(const double* const* inputs, double* const* outputs, int nFrames, const Settings& s,
                    double sampleRate)
  {
    using namespace reference;
    const double r = TakeRate(sampleRate);
    for (int c = 0; c < 2; ++c)
    {
      mDc[c].c = Design(kBandPass, 500.0 / r, 0.001, 0.0);
      mLow[c].c = Design(kLowShelf, (50.0 / r) * 0.5, 0.305, s.lowGainDb);
      mPeak[c].c = Design(kPeak, (s.midFreqHz / r) * 0.5, 0.707, s.midGainDb);
      mHigh[c].c = Design(kHighShelf, (10000.0 / r) * 0.5, 0.305, s.highGainDb);
    }
    const int os = s.oversampling > 0 ? 2 : 0;
    // How many samples a sample takes from the input to the output on this block's path.
    const int delay = (s.eqOn != 0 ? 16 : 0) + (os > 0 ? 64 : 0);

    for (int i = 0; i < nFrames; ++i)
    {
      const double dOld = mDenormalOffset;
      mDenormalOffset = -dOld;
      const double dNew = mDenormalOffset;

      // The gain this sample receives, remembered for the moment it leaves the chain.
      const bool first = !mRamp.started; // since construction or a reset: no earlier sample is in the chain
      const double gain = mRamp.Next(s.inputGain, kInputRampDbPerSecond, r);
      if (first)
      {
        for (double& g : mGains)
          g = gain;
      }
      mGainPos = (mGainPos + 1) % kGainHistory;
      mGains[mGainPos] = gain;
      const double divisor = mGains[(mGainPos + kGainHistory - delay) % kGainHistory];

      // Switched back on, the oversampling filters start from silence, not from what they held when it was
      // switched off (samples of another time, and of another input gain).
      if (os > 0 && !mOversampling)
      {
        for (int c = 0; c < 2; ++c)
        {
          mUp[c].Clear();
          mDown[c].Clear();
        }
      }
      mOversampling = os > 0;

      double y[2];
      for (int c = 0; c < 2; ++c)
      {
        float in = static_cast<float>(inputs[c][i]);
        if (!std::isfinite(in))
          in = 0.0f;
        double x = (static_cast<double>(mDc[c].Process(in)) - dOld) * gain;
        if (!(std::fabs(x) < 1e100))
          x = 0.0;
        if (os > 0)
        {
          double u = mUp[c].Process(x);
          y[c] = mDown[c].Process(Saturate(u + u));
          for (int step = 1; step < os; ++step)
          {
            u = mUp[c].Process(0.0);
            mDown[c].Process(Saturate(u + u));
          }
        }
        else
        {
          y[c] = Saturate(x);
        }
      }

      float e1[2];
      float e2[2];
      for (int c = 0; c < 2; ++c)
        e1[c] = mHigh[c].Process(mPeak[c].Process(mLow[c].Process(static_cast<float>(y[c]))));
      for (int c = 0; c < 2; ++c)
        e2[c] = mHigh[c].Process(mPeak[c].Process(mLow[c].Process(0.0f)));
      double stage[2];
      for (int c = 0; c < 2; ++c)
      {
        const double eq = mDec[c].Process(e1[c], e2[c]);
        stage[c] = s.eqOn != 0 ? eq : y[c];
      }

      const double sc = (stage[0] + stage[1]) * 0.5;
      const double g = mComp.Process(sc);
      mLastGainReduction = g;
      mComp.ApplySettings(4.0, 400.0, 0.0, s.compAmount == 0.0 ? 1.0 : 4.0, -s.compAmount, 0.3);

      for (int c = 0; c < 2; ++c)
      {
        const double cc = s.compOn != 0 ? stage[c] * std::exp(g * 0.1151292546497) : stage[c];
        outputs[c][i] = (cc - dNew) * s.outputGain / divisor;
      }
      const double m = s.compOn != 0 ? 1.0 - std::exp(mLastGainReduction * 0.1151292546497) : 0.0;
      mMeterReading = mVU.Process(m, r);
    }

    ClearNonFiniteState();
  }

  double GetMeterReading() const { return mMeterReading; }

  /** Exposed so that tests can look at the compressor's envelope and settings. */
  const reference::Compressor& GetCompressor() const { return mComp; }

private:
  static double Saturate(double v)
  {
    const double q2 = v * v;
    const double q3 = v * q2;
    const double q7 = q3 * v * v * v * v;
    return (v - std::atan(std::tanh(q2) * 1e-5 + std::tanh(q3) * 0.001)) + std::atan(q7) * (-0.0001);
  }

  double TakeRate(double sampleRate)
  {
    if (std::isfinite(sampleRate) && sampleRate > 0.0)
      mRate = sampleRate;
    return mRate;
  }

  static bool AllFinite(const double* v, int n)
  {
    for (int k = 0; k < n; ++k)
      if (!std::isfinite(v[k]))
        return false;
    return true;
  }

  void ClearNonFiniteState()
  {
    reference::Section* sections[] = {&mDc[0], &mDc[1], &mLow[0], &mLow[1], &mPeak[0], &mPeak[1], &mHigh[0], &mHigh[1]};
    for (reference::Section* b : sections)
      if (!std::isfinite(b->z1) || !std::isfinite(b->z2))
        b->z1 = b->z2 = 0.0;
    for (int c = 0; c < 2; ++c)
    {
      if (!AllFinite(mUp[c].x, 129))
        mUp[c].Clear();
      if (!AllFinite(mDown[c].x, 129))
        mDown[c].Clear();
      if (!AllFinite(mDec[c].x, 65))
        mDec[c].Clear();
    }
    if (!std::isfinite(mComp.env))
      mComp.env = 0.0;
  }

  /** How fast the input gain follows its parameter, in dB per second. */
  static constexpr double kInputRampDbPerSecond = 400.0;
  static constexpr int kGainHistory = 81; // the longest delay and the newest sample

  double mRate = 48000.0;
  reference::InputRamp mRamp;
  double mGains[kGainHistory] = {};
  int mGainPos = 0;
  bool mOversampling = false;
  reference::Compressor mComp;
  reference::Needle mVU;
  double mMeterReading = 1.0;
  double mLastGainReduction = 0.0;
  reference::HalfBand mUp[2];
  reference::HalfBand mDown[2];
  reference::Section mLow[2], mPeak[2], mHigh[2], mDc[2];
  double mDenormalOffset = 1e-15;
  reference::Decimator mDec[2];
};

} // namespace test
} // namespace plug
