// SignalChain: the effect's block processing (DC filter, drive, saturation, equaliser, linked compressor, meter).
#pragma once

#include "Examples/KVOR/Compressor.h"
#include "Examples/KVOR/MathKernels.h"
#include "Examples/KVOR/StereoFilters.h"
#include "Sources/KVOR/Biquad.h"
#include "Sources/KVOR/VUClass.h"

namespace kvor {

/** The derived parameter values one block works with; the plug-in reads them once per block. */
struct ChainSettings
{
  double inputGain = 1.0, outputGain = 1.0, compAmount = 0.0;
  double lowGainDb = 0.0, midGainDb = 0.0, midFreqHz = 150.0, highGainDb = 0.0;
  int eqOn = 1, compOn = 1, oversampling = 0; // oversampling: 0 off, above 0 twice the rate
};

/**
 * Both channels of the effect, processed together in SIMD lanes and in stages over chunks of samples, so that
 * the long filter sums of several samples overlap and the saturation and the compressor's gain are computed
 * for a whole chunk in one vector pass. With the C library's tanh, atan, exp and log, every output sample has
 * exactly the bits of the plain per-sample formulation: the same operations in the same order on each channel.
 * With the project's kernels (the default) only those functions' results differ, by a few units in their last
 * place, and the output stays within 1e-12 of it. Every kernel path gives the same bits on every CPU that runs
 * it, as long as the coefficients do: they come from the C library's pow, tan and exp once per setting or rate,
 * and the C library picks its code by the CPU (with FMA and AVX2 or without), which changes the last bit of a
 * few values in ten thousand off the knobs' 0.1 dB grid or at uncommon rates (none on the grid at 44.1 to 96 kHz).
 * Kernels for pow and tan would make them the same everywhere, but their own last-bit departures from the C
 * library's, on every CPU, move the output further than 1e-12 from the per-sample formulation. Nothing here
 * allocates.
 *
 * A new input gain is reached by a ramp, and the output divides out the gain that each leaving sample received
 * at the input, however long ago: a gain change never shows as a burst or a gap while samples of the old gain
 * are still inside the chain.
 */
class SignalChain
{
public:
  /** Starts as a Reset at 48 kHz leaves it, with pass-through biquads and the needle at full scale. */
  SignalChain();

  /**
   * Restarts the compressor at the rate and clears the twice-rate filters; biquads, offsets and meter stay. The
   * next sample takes the input gain of its block at once, with no ramp.
   */
  void Reset(double sampleRate);

  /**
   * Processes two channels; inputs and outputs may be the same buffers. A rate that is not a finite positive
   * number is replaced by the last valid one (48 kHz until there is one). An input sample that is not finite
   * counts as silence, and filter or envelope state that overflowed is cleared at the end of the block.
   */
  void ProcessBlock(const double* const* inputs, double* const* outputs, int nFrames, const ChainSettings& s,
                    double sampleRate);

  /** The needle's reading after the last processed sample (1.0 at construction). */
  double GetMeterReading() const { return mVU.state; }

  /** The input gain the last processed sample received; it follows the settings' at kInputRampDbPerSecond. */
  double GetInputGain() const { return mDriveGain; }

  /**
   * Uses vectors of at most this many doubles (2 or 8) in the filter sums, where the CPU supports them; the
   * widest supported is the default. The results are the same bits for every width.
   */
  void LimitVectorWidth(int doubles);

  /**
   * Takes tanh, atan, exp and log from the given path (math::DefaultPath() at construction); a path the CPU cannot
   * run is replaced by the widest one it can. The kernel paths all give the same bits.
   */
  void UseMathPath(math::Path path);
  math::Path GetMathPath() const { return mMath; }

  /** Samples per processing stage; the work arrays hold one chunk. */
  static constexpr int kChunk = 64;

  /** The delay of the equaliser's decimator and of the oversampled saturation, in samples. */
  static constexpr int kEqualiserDelay = 16;
  static constexpr int kOversamplingDelay = 64;
  /** The chain's delay with the equaliser's output used or not and the saturation oversampled or not. */
  static constexpr int DelayOf(bool eqOn, bool oversampling)
  {
    return (eqOn ? kEqualiserDelay : 0) + (oversampling ? kOversamplingDelay : 0);
  }

  /**
   * How fast the input gain follows a new value, in dB per second: the knob's whole range of 48 dB takes 120 ms,
   * a step of 6 dB 15 ms. The output divides out the very gain each leaving sample received at the input, so
   * with the equaliser flat the level holds to 0.01 dB at any speed. But the equaliser's sections delay the bass
   * by up to a few milliseconds more or less than the latency at their extreme settings, and there the output
   * divides out the gain of a slightly earlier or later sample: at this speed that mismatch stays below 0.8 dB.
   */
  static constexpr double kInputRampDbPerSecond = 400.0;

private:
  struct BlockState;

  double TakeRate(double sampleRate);
  void UpdateCoefficients(const ChainSettings& s, double rate);
  void ProcessChunk(const double* inL, const double* inR, double* outL, double* outR, int n, BlockState& b);
  void InputStage(const double* inL, const double* inR, int n, double inputGain, v2d* x);
  void RampGains(double target, int n);
  template <bool kPerSample>
  void DriveRun(const double* inL, const double* inR, int n, const double* gains, v2d* x);
  void OversampledSaturation(const v2d* x, int n);
  void EqualiserStage(int n, bool eqOn);
  void OutputStage(double* outL, double* outR, int n, BlockState& b);
  void EnvelopeRun(const v2d* stage, int begin, int end);
  void GainRun(int begin, int end);
  void ApplyCompressorSettings(double compAmount);
  void ClearOversampling();
  void ClearNonFiniteState();

  int mFirWidth; // doubles per vector in the filter sums
  math::Path mMath; // where tanh, atan, exp and log come from

  // Sample rate and the values derived from it or from the block's settings.
  double mRate = 48000.0;
  bool mHaveCoefficients = false;
  double mCoefRate = 0.0, mCoefLow = 0.0, mCoefMidFreq = 0.0, mCoefMid = 0.0, mCoefHigh = 0.0;
  double mVURate = 0.0, mVUCoef = 0.0;
  double mAttackCoef = 0.0, mReleaseCoef = 0.0; // 4 ms and 400 ms at the compressor's rate
  double mRampRate = 0.0, mRampUp = 1.0, mRampDown = 1.0; // the input gain's factor per sample at that rate
  Biquad mScratch;

  // Per-sample state.
  StereoBiquad mDc, mLow, mPeak, mHigh;
  double mDenormalOffset = 1e-15;
  compressor mComp;
  VUClass mVU;

  // The twice-rate filters: the interpolation filter's history split into the input samples (X) and the
  // stuffed zeros (Z), the anti-alias filter's into the saturated first (S1) and second (S2) samples of each
  // pair, the decimator's into the equaliser's first (E1) and second (E2) outputs.
  StereoHistory<64, 2 * kChunk> mX, mZ, mS1, mS2, mE1, mE2;
  int mZCount = 0; // stuffed zeros written since the histories were cleared, up to 64
  bool mOversamplingRan = false; // whether the last processed sample went through the twice-rate filters
  v2d mZPartial; // the interpolation filter's sum over 64 stuffed zeros that all carry the offset

  // The input gain of every sample, so that the output divides out exactly the gain its sample received, however
  // the gain moves while samples are inside the chain. The ring holds more than the longest delay plus a chunk.
  static constexpr int kDriveRing = 256;
  static_assert(kDriveRing >= kChunk + kEqualiserDelay + kOversamplingDelay, "the ring must reach the longest delay");
  double mDriveRing[kDriveRing] = {};
  unsigned mDrivePos = 0; // the ring's place for the next input sample
  double mDriveGain = 1.0; // the gain of the last input sample
  int mDriveSteady = 0; // how many of the latest input samples received mDriveGain, up to kDriveRing
  bool mDriveSet = false; // false after a reset: the next sample takes its gain at once, with no ramp

  // Work arrays of one chunk.
  v2d mXc[kChunk], mU1[kChunk], mU2[kChunk], mY[kChunk], mEq[kChunk];
  double mEnv[kChunk], mGain[kChunk];
  double mDriveGains[kChunk]; // the input gain of each sample of a chunk while it ramps
};

} // namespace kvor
