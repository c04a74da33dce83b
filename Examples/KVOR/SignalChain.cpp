// SignalChain: both channels in SIMD lanes, staged per chunk; with the C library's functions bit for bit the per-sample formulation.
#include "Examples/KVOR/SignalChain.h"

#include "Examples/KVOR/Oversampling.h"
#include "Examples/KVOR/WideFir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvor {

/*
 * How the twice-rate filters are computed here, and why the results stay exact.
 *
 * Both half-band filters have zero taps at every even distance from the newest sample except the centre. A zero
 * tap adds c * (a + b) = +-0 to the running sum: for finite a and b that leaves a non-zero partial sum unchanged
 * and can only flip the sign of a zero one, and the filter's result has the offset dn (never 0) subtracted, so
 * -0 - dn and +0 - dn are the same number. Leaving the zero taps out therefore changes no result as long as the
 * histories are finite, which the input stage guarantees: a drive result that is not finite or beyond 1e100 in
 * size enters as 0, the saturation of a finite value is finite, and no finite history reaches the range in
 * which the sums could overflow. That is also why the end-of-block check need not look at these histories.
 *
 * Because the interpolation filter gets the sample followed by a zero, its history alternates between input
 * samples (X) and stuffed zeros (Z), and the zero taps make each output use only one kind plus the centre:
 *   first call:  u1(n) = sum_j c[2j+1] (Z[n-1-j] + Z[n-64+j]) + c[64] X[n-32] - dn1
 *   second call: u2(n) = sum_j c[2j+1] (X[n-j] + X[n-63+j])   + c[64] Z[n-32] - dn2
 * Every OSAA gets its calls in pairs, so its offset before a pair never changes: dn1 = -1e-15 and dn2 = +1e-15,
 * and a stuffed zero enters as 0 + dn2. Once 64 of them have been written since the last clear, the first sum
 * is a constant followed by the centre term. The anti-alias filter's kept output reads only older samples:
 *   y(n) = sum_j c[2j+1] (S2[n-1-j] + S2[n-64+j]) + c[64] S1[n-32] - dn1
 * so its second output, which is dropped, is never summed (its input still enters S2). The decimator likewise:
 *   eq(n) = s + s,  s = sum_m c[2m+1] (E2[n-1-m] + E2[n-32+m]) + c[32] E1[n-16]
 * None of these reads a value of the current stage's own output, so the chain runs as separate stages over a
 * chunk: each stage is a tight loop, the filter sums of neighbouring samples overlap, and the saturation of
 * both channels of a whole chunk is one call of the math kernels, not interleaved with register-heavy filter
 * code. The compressor's gain likewise: only its envelope is a recursion, so the gains of a run of samples
 * under the same settings go through the exponential together.
 */

namespace {

constexpr double kOsOffset = 1e-15; // every OSAA's offset before each pair of calls
constexpr double kDbPerNeper = 8.685889638065037; // 20 / ln(10)
constexpr double kNeperPerDb = 0.1151292546497; // ln(10) / 20

/** The odd taps c[1], c[3], ... below the centre, the only non-zero ones there, in both lanes. */
template <int M, int N>
constexpr StereoTaps<M> OddTaps(const double (&c)[N])
{
  StereoTaps<M> t{};
  for (int j = 0; j < M; ++j)
    t.v[j] = v2d{c[2 * j + 1], c[2 * j + 1]};
  return t;
}

constexpr StereoTaps<32> kAaTaps = OddTaps<32>(OSAA::c);
constexpr StereoTaps<16> kDecTaps = OddTaps<16>(OSEQ::c);
constexpr double kAaCentre = OSAA::c[64];
constexpr double kDecCentre = OSEQ::c[32];

/** Both lanes of a stereo array as one array of doubles, left first. */
inline double* Lanes(v2d* v) { return reinterpret_cast<double*>(v); }

/**
 * a where x > y, else b, chosen with a comparison mask instead of a branch (which would mispredict on every half
 * wave), and without leaving the vector registers: a trip through the integer registers would lengthen the
 * recursions this sits in.
 */
inline double SelectGreater(double x, double y, double a, double b)
{
#if defined(__SSE2__)
  const __m128d mask = _mm_cmpgt_sd(_mm_set_sd(x), _mm_set_sd(y));
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(mask, _mm_set_sd(a)), _mm_andnot_pd(mask, _mm_set_sd(b))));
#else
  return x > y ? a : b;
#endif
}

} // namespace

/** The values one block reads once, and whether its first sample (after which the compressor settings change)
 *  is still to come. */
struct SignalChain::BlockState
{
  double inputGain, outputGain, compAmount;
  bool eqOn, compOn, oversampling;
  int delay; // samples between a sample's input and its output on the block's path
  bool firstSample;
};

SignalChain::SignalChain() : mFirWidth(widefir::SupportedWidth()), mMath(math::DefaultPath())
{
  // The interpolation filter's first-call sum once every stuffed zero carries the offset, in the filter's order.
  v2d partial = kAaTaps.v[0] * (kOsOffset + kOsOffset);
  for (int j = 1; j < 32; ++j)
    partial = partial + kAaTaps.v[j] * (kOsOffset + kOsOffset);
  mZPartial = partial;
  Reset(48000.0);
}

void SignalChain::LimitVectorWidth(int doubles)
{
  mFirWidth = std::min(widefir::SupportedWidth(), doubles);
}

void SignalChain::UseMathPath(math::Path path)
{
  mMath = math::Available(path) ? path : math::WidestPath();
}

double SignalChain::TakeRate(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mRate = sampleRate;
  return mRate;
}

void SignalChain::Reset(double sampleRate)
{
  const double rate = TakeRate(sampleRate);
  mComp.init(0, 10.0, 100.0, 0.0, rate);
  mComp.grDb = 0.0;
  mComp.kneeFactor = 10.0;
  mComp.ratio = 10.0;
  mComp.threshold = 0.0;
  mComp.kneeWidth = -0.0;
  mComp.kneeLow = 0.0;
  mComp.kneeHigh = 0.0;
  mComp.slope = 0.9;
  mComp.limit = 0;
  // The block processing's attack and release depend only on the compressor's rate.
  mAttackCoef = envFollower::TimeCoef(4.0, mComp.sampleRate);
  mReleaseCoef = envFollower::TimeCoef(400.0, mComp.sampleRate);

  ClearOversampling();
  mE1.Clear();
  mE2.Clear();
  // Whatever gain was ramping, the next sample starts at its target; the ring is filled with it then.
  mDriveSet = false;
}

void SignalChain::ClearOversampling()
{
  mX.Clear();
  mZ.Clear();
  mS1.Clear();
  mS2.Clear();
  mZCount = 0;
}

void SignalChain::UpdateCoefficients(const ChainSettings& s, double rate)
{
  // setBiquad's result depends only on its arguments, so unchanged arguments keep the coefficients in force.
  const bool rateChanged = !mHaveCoefficients || !SameBits(rate, mCoefRate);
  if (rateChanged)
  {
    mScratch.setBiquad(kBandPass, 500.0 / rate, 0.001, 0.0);
    mDc.SetCoefficients(mScratch);
  }
  if (rateChanged || !SameBits(s.lowGainDb, mCoefLow))
  {
    mScratch.setBiquad(kLowShelf, (50.0 / rate) * 0.5, 0.305, s.lowGainDb);
    mLow.SetCoefficients(mScratch);
  }
  if (rateChanged || !SameBits(s.midFreqHz, mCoefMidFreq) || !SameBits(s.midGainDb, mCoefMid))
  {
    mScratch.setBiquad(kPeak, (s.midFreqHz / rate) * 0.5, 0.707, s.midGainDb);
    mPeak.SetCoefficients(mScratch);
  }
  if (rateChanged || !SameBits(s.highGainDb, mCoefHigh))
  {
    mScratch.setBiquad(kHighShelf, (10000.0 / rate) * 0.5, 0.305, s.highGainDb);
    mHigh.SetCoefficients(mScratch);
  }
  mHaveCoefficients = true;
  mCoefRate = rate;
  mCoefLow = s.lowGainDb;
  mCoefMidFreq = s.midFreqHz;
  mCoefMid = s.midGainDb;
  mCoefHigh = s.highGainDb;

  if (!SameBits(rate, mRampRate))
  {
    mRampRate = rate;
    mRampUp = std::pow(10.0, kInputRampDbPerSecond / (20.0 * rate));
    mRampDown = std::pow(10.0, -kInputRampDbPerSecond / (20.0 * rate));
  }
  if (!SameBits(rate, mVURate))
  {
    // The meter's coefficient, as VUClass computes it on every call.
    mVURate = rate;
    mVUCoef = std::exp(-4.60517018599 / (rate * 0.3));
  }
}

void SignalChain::ProcessBlock(const double* const* inputs, double* const* outputs, int nFrames,
                               const ChainSettings& s, double sampleRate)
{
  const double rate = TakeRate(sampleRate);
  UpdateCoefficients(s, rate);

  BlockState b;
  b.inputGain = s.inputGain;
  b.outputGain = s.outputGain;
  b.compAmount = s.compAmount;
  b.eqOn = s.eqOn != 0;
  b.compOn = s.compOn != 0;
  b.oversampling = s.oversampling > 0;
  b.delay = DelayOf(b.eqOn, b.oversampling);
  b.firstSample = true;

  for (int done = 0; done < nFrames;)
  {
    const int n = std::min(kChunk, nFrames - done);
    ProcessChunk(inputs[0] + done, inputs[1] + done, outputs[0] + done, outputs[1] + done, n, b);
    done += n;
  }
  ClearNonFiniteState();
}

void SignalChain::ProcessChunk(const double* inL, const double* inR, double* outL, double* outR, int n,
                               BlockState& b)
{
  // All inputs of the chunk are read before any output is written, so in-place buffers are safe.
  InputStage(inL, inR, n, b.inputGain, mXc);
  if (b.oversampling)
  {
    // Switched back on, the twice-rate filters start from silence: what they held from before they were
    // switched off is audio of another moment, driven by what may have been another input gain.
    if (!mOversamplingRan)
      ClearOversampling();
    OversampledSaturation(mXc, n);
  }
  else
  {
    math::Saturate(mMath, Lanes(mXc), Lanes(mY), 2 * n);
  }
  mOversamplingRan = b.oversampling;
  EqualiserStage(n, b.eqOn);
  OutputStage(outL, outR, n, b);
  if (n % 2 != 0)
    mDenormalOffset = -mDenormalOffset;
}

void SignalChain::InputStage(const double* inL, const double* inR, int n, double inputGain, v2d* x)
{
  if (!mDriveSet)
  {
    // The first sample since a reset: no earlier sample is left in the chain to match, so no ramp.
    mDriveGain = inputGain;
    std::fill(mDriveRing, mDriveRing + kDriveRing, inputGain);
    mDriveSteady = kDriveRing;
    mDriveSet = true;
  }
  if (SameBits(mDriveGain, inputGain))
  {
    DriveRun<false>(inL, inR, n, &inputGain, x);
    // A ring that holds only this gain already says what these samples received.
    if (mDriveSteady < kDriveRing)
      for (int i = 0; i < n; ++i)
        mDriveRing[(mDrivePos + static_cast<unsigned>(i)) % kDriveRing] = inputGain;
    mDriveSteady = std::min(mDriveSteady + n, static_cast<int>(kDriveRing));
  }
  else
  {
    RampGains(inputGain, n);
    DriveRun<true>(inL, inR, n, mDriveGains, x);
  }
  mDrivePos = (mDrivePos + static_cast<unsigned>(n)) % kDriveRing;
}

void SignalChain::RampGains(double target, int n)
{
  // Constant in dB per second, landing exactly on the target. A gain that is not a positive number, or a factor
  // that makes no progress (at an absurd rate), leaves nothing to ramp: the target is taken at once.
  const double inf = std::numeric_limits<double>::infinity();
  const bool rampable = mDriveGain > 0.0 && mDriveGain < inf && target > 0.0 && target < inf;
  const double factor = mDriveGain < target ? mRampUp : mRampDown;
  double gain = mDriveGain;
  int steady = mDriveSteady;
  for (int i = 0; i < n; ++i)
  {
    double next = target;
    if (rampable && gain != target)
    {
      const double stepped = gain * factor;
      if (gain < target ? stepped > gain && stepped < target : stepped < gain && stepped > target)
        next = stepped;
    }
    steady = next == gain ? steady + 1 : 1;
    gain = next;
    mDriveGains[i] = gain;
    mDriveRing[(mDrivePos + static_cast<unsigned>(i)) % kDriveRing] = gain;
  }
  mDriveGain = gain;
  mDriveSteady = std::min(steady, static_cast<int>(kDriveRing));
}

template <bool kPerSample>
void SignalChain::DriveRun(const double* inL, const double* inR, int n, const double* gains, v2d* x)
{
  const v2d a0 = mDc.a0, a1 = mDc.a1, a2 = mDc.a2, b1 = mDc.b1, b2 = mDc.b2;
  v2d z1 = mDc.z1, z2 = mDc.z2;
  const v2d limit = Splat(1e100);
  const double gain = gains[0];
  double dOld = mDenormalOffset;
  for (int i = 0; i < n; ++i)
  {
    // A non-finite input sample enters as silence, so it cannot poison the filter states.
    v2d in = RoundToFloat(v2d{inL[i], inR[i]});
    in = KeepLanes(in, FiniteMask(in));
    const v2d out = in * a0 + z1;
    z1 = (in * a1 + z2) - b1 * out;
    z2 = in * a2 - b2 * out;
    const v2d drive = (RoundToFloat(out) - dOld) * (kPerSample ? gains[i] : gain);
    // Only an overflow (of the float range in the DC filter, or by an absurd gain) reaches 1e100 here; it
    // enters as 0, which keeps the twice-rate histories finite.
    x[i] = KeepLanes(drive, Abs(drive) < limit);
    dOld = -dOld;
  }
  mDc.z1 = z1;
  mDc.z2 = z2;
}

void SignalChain::OversampledSaturation(const v2d* x, int n)
{
  const double dn1 = -kOsOffset;
  const double dn2 = kOsOffset;

  v2d* xs = mX.Reserve(n);
  v2d* zs = mZ.Reserve(n);
  const v2d zero = Splat(0.0);
  for (int i = 0; i < n; ++i)
  {
    xs[i] = x[i] + dn1;
    zs[i] = zero + dn2;
  }

  // The interpolation filter's two calls per sample.
  PairFirWide<32, 0, 63>(mFirWidth, xs, kAaTaps, kAaCentre, zs - 32, mU2, n);
  if (mZCount >= 64)
  {
    for (int i = 0; i < n; ++i)
      mU1[i] = (mZPartial + kAaCentre * xs[i - 32]) - dn1;
  }
  else
  {
    PairFirWide<32, 1, 64>(mFirWidth, zs, kAaTaps, kAaCentre, xs - 32, mU1, n);
    for (int i = 0; i < n; ++i)
      mU1[i] = mU1[i] - dn1;
  }
  for (int i = 0; i < n; ++i)
    mU2[i] = mU2[i] - dn2;
  mX.Commit(n);
  mZ.Commit(n);
  mZCount = std::min(64, mZCount + n);

  // Both twice-rate samples are doubled and saturated; both enter the anti-alias filter.
  v2d* s1 = mS1.Reserve(n);
  v2d* s2 = mS2.Reserve(n);
  for (int i = 0; i < n; ++i)
  {
    s1[i] = mU1[i] + mU1[i];
    s2[i] = mU2[i] + mU2[i];
  }
  math::Saturate(mMath, Lanes(s1), Lanes(s1), 2 * n);
  math::Saturate(mMath, Lanes(s2), Lanes(s2), 2 * n);
  for (int i = 0; i < n; ++i)
  {
    s1[i] = s1[i] + dn1;
    s2[i] = s2[i] + dn2;
  }

  // The anti-alias filter's kept output, the first of each pair.
  PairFirWide<32, 1, 64>(mFirWidth, s2, kAaTaps, kAaCentre, s1 - 32, mY, n);
  for (int i = 0; i < n; ++i)
    mY[i] = mY[i] - dn1;
  mS1.Commit(n);
  mS2.Commit(n);
}

void SignalChain::EqualiserStage(int n, bool eqOn)
{
  // The sections run at twice the rate: the sample, then the stuffed zero. They are skewed by one sample each
  // (the high shelf works on sample i - 2 while the peak works on i - 1 and the low shelf on i), so that their
  // state recurrences proceed side by side; each section still sees its inputs in the same order.
  StereoBiquad low = mLow, peak = mPeak, high = mHigh;
  v2d* e1 = mE1.Reserve(n);
  v2d* e2 = mE2.Reserve(n);
  const v2d zero = Splat(0.0);
  v2d l1 = zero, l2 = zero, p1 = zero, p2 = zero;
  auto step = [&](int i, bool runHigh, bool runPeak, bool runLow) {
    if (runHigh)
    {
      e1[i - 2] = high.Process(p1);
      e2[i - 2] = high.Process(p2);
    }
    if (runPeak)
    {
      p1 = peak.Process(l1);
      p2 = peak.Process(l2);
    }
    if (runLow)
    {
      l1 = low.Process(RoundToFloat(mY[i]));
      l2 = low.Process(zero);
    }
  };
  if (n >= 2)
  {
    step(0, false, false, true);
    step(1, false, true, true);
    for (int i = 2; i < n; ++i)
      step(i, true, true, true);
    step(n, true, true, false);
    step(n + 1, true, false, false);
  }
  else
  {
    step(0, false, false, true);
    step(1, false, true, false);
    step(2, true, false, false);
  }
  mLow = low;
  mPeak = peak;
  mHigh = high;

  // With the equaliser switched off its decimated output is not needed; its history is kept all the same.
  if (eqOn)
  {
    PairFirWide<16, 1, 32>(mFirWidth, e2, kDecTaps, kDecCentre, e1 - 16, mEq, n);
    for (int i = 0; i < n; ++i)
      mEq[i] = mEq[i] + mEq[i];
  }
  mE1.Commit(n);
  mE2.Commit(n);
}

void SignalChain::OutputStage(double* outL, double* outR, int n, BlockState& b)
{
  // Three passes, so that the envelope's and the needle's recurrences do not wait for the library calls of the
  // gain between them: the envelope, the gain of every sample, then the output and the needle.
  const v2d* stage = b.eqOn ? mEq : mY;
  for (int i = 0; i < n;)
  {
    // A run of samples under the same compressor settings: the block's own from its second sample on.
    const int runEnd = b.firstSample ? i + 1 : n;
    EnvelopeRun(stage, i, runEnd);
    if (b.compOn)
      GainRun(i, runEnd);
    i = runEnd;
    if (b.firstSample)
    {
      // Applying the settings again after every further sample would change nothing.
      ApplyCompressorSettings(b.compAmount);
      b.firstSample = false;
    }
  }

  // Locals throughout: the output stores could otherwise alias the members and force reloads.
  const bool compOn = b.compOn;
  const double outputGain = b.outputGain;
  const double vuCoef = mVUCoef;
  double dOld = mDenormalOffset;
  double vu = mVU.state;
  // divisorAt(i): the gain that the sample leaving at i received at the input, b.delay samples earlier. That is
  // what is divided out, so that a moving input gain never shows at the output.
  auto emit = [&](auto divisorAt) {
    for (int i = 0; i < n; ++i)
    {
      const double dNew = -dOld;
      v2d c = stage[i];
      double m = 0.0;
      if (compOn)
      {
        // One exponential served both channels and the meter.
        c = c * mGain[i];
        m = 1.0 - mGain[i];
      }
      const v2d out = (c - dNew) * outputGain / divisorAt(i);
      outL[i] = out[0];
      outR[i] = out[1];

      const double magnitude = std::fabs(m);
      // The needle crosses its input all the time (that is its overshoot), so no branch here.
      // Both ways are computed before the choice, so that the comparison is off the recursion's critical path.
      const double up = magnitude * 1.0125, down = magnitude * 0.9875;
      vu = SelectGreater(magnitude, vu, vuCoef * (vu - up) + up, vuCoef * (vu - down) + down);
      dOld = dNew;
    }
  };
  if (mDriveSteady >= n + b.delay)
  {
    // Every sample leaving now entered with the present gain.
    const double gain = mDriveGain;
    emit([gain](int) { return gain; });
  }
  else
  {
    double divisor[kChunk];
    const unsigned first = mDrivePos + kDriveRing - static_cast<unsigned>(n + b.delay);
    for (int i = 0; i < n; ++i)
      divisor[i] = mDriveRing[(first + static_cast<unsigned>(i)) % kDriveRing];
    emit([&divisor](int i) { return divisor[i]; });
  }
  mVU.state = vu;
}

void SignalChain::EnvelopeRun(const v2d* stage, int begin, int end)
{
  // The compressor's envelope step on the mean of both channels; it runs whether or not the gain is applied.
  const double attackCoef = mComp.attackCoef, releaseCoef = mComp.releaseCoef;
  const int32_t holdSamples = mComp.holdSamples;
  double env = mComp.env;
  int32_t holdCount = mComp.holdCount;
  for (int i = begin; i < end; ++i)
  {
    const v2d st = stage[i];
    const double sc = (st[0] + st[1]) * 0.5;
    const double a = std::fabs(sc);
    if (holdSamples <= 0)
    {
      // Without a hold (the chain never sets one) the step only picks a coefficient; picking it without a
      // branch avoids a misprediction on every half wave.
      env = (env - a) * SelectGreater(a, env, attackCoef, releaseCoef) + a;
      holdCount = 0;
    }
    else
    {
      envFollower::Step(a, env, holdCount, attackCoef, releaseCoef, holdSamples);
    }
    mEnv[i] = env;
  }
  mComp.env = env;
  mComp.holdCount = holdCount;
}

void SignalChain::GainRun(int begin, int end)
{
  // The gain computer. The knee's slope is not written back: the setLimit that follows every sample restores
  // it before it is read again. A slope of 0 (ratio 1) gives no gain change, and exp(+-0) = 1 exactly, so those
  // runs need neither the logarithm nor the exponential.
  const double threshold = mComp.threshold, slope = mComp.slope;
  const double kneeWidth = mComp.kneeWidth, kneeLow = mComp.kneeLow, kneeHigh = mComp.kneeHigh;
  if (slope == 0.0)
  {
    for (int i = begin; i < end; ++i)
      mGain[i] = 1.0;
    return;
  }
  // The logarithm comes from the math path as the exponential does: the C library picks its own code by the
  // CPU, so its last bit would differ between machines that run the same kernels.
  for (int i = begin; i < end; ++i)
    mGain[i] = std::fabs(mEnv[i]);
  math::Log(mMath, mGain + begin, mGain + begin, end - begin);
  for (int i = begin; i < end; ++i)
  {
    const double level = mGain[i] * kDbPerNeper;
    double g;
    if (kneeWidth > 0.0 && kneeLow < level && level < kneeHigh)
    {
      const double kneeSlope = ((level - kneeLow) / kneeWidth * 0.5) * slope;
      g = (kneeLow - level) * kneeSlope;
    }
    else
    {
      g = (threshold - level) * slope;
      if (g > 0.0 || std::isnan(g))
        g = 0.0;
    }
    mGain[i] = g * kNeperPerDb;
  }
  math::Exp(mMath, mGain + begin, mGain + begin, end - begin);
}

void SignalChain::ApplyCompressorSettings(double compAmount)
{
  mComp.attackCoef = mAttackCoef;
  mComp.releaseCoef = mReleaseCoef;
  mComp.setHold(0.0);
  mComp.setRatio(compAmount == 0.0 ? 1.0 : 4.0);
  mComp.setThreshold(-compAmount);
  mComp.setKneeFactor(0.3);
  mComp.setLimit(false);
}

void SignalChain::ClearNonFiniteState()
{
  // Whatever overflowed inside the chain is dropped here, so the next block starts from finite states.
  mDc.ClearNonFinite();
  mLow.ClearNonFinite();
  mPeak.ClearNonFinite();
  mHigh.ClearNonFinite();

  // The decimator's history: the newest 33 second and 32 first samples of the equaliser.
  v2d* e1 = mE1.End();
  v2d* e2 = mE2.End();
  v2i keep = FiniteMask(e2[-33]);
  for (int k = 1; k <= 32; ++k)
    keep = keep & FiniteMask(e1[-k]) & FiniteMask(e2[-k]);
  if (!(keep[0] && keep[1]))
  {
    for (int k = 1; k <= 33; ++k)
      e2[-k] = KeepLanes(e2[-k], keep);
    for (int k = 1; k <= 32; ++k)
      e1[-k] = KeepLanes(e1[-k], keep);
  }

  if (!std::isfinite(mComp.env))
    mComp.env = 0.0;
}

} // namespace kvor
