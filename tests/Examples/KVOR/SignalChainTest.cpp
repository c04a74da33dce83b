// Tests of the effect's signal chain: bit-for-bit agreement with the plain reference, behaviour, and recovery.
#include "Examples/KVOR/SignalChain.h"
#include "support/Lcg.h"
#include "support/ReferenceChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace kvor;

namespace {

using plug::test::ReferenceChain;

constexpr double kPi = 3.141592653589793;

using plug::test::Lcg;

struct Stereo
{
  std::vector<double> l, r;
  size_t Size() const { return l.size(); }
  void Append(double a, double b)
  {
    l.push_back(a);
    r.push_back(b);
  }
};

/** Equal bits, or both not a number (NaN payloads carry no meaning). */
bool SameSample(double a, double b)
{
  if (std::isnan(a) && std::isnan(b))
    return true;
  return std::memcmp(&a, &b, sizeof(double)) == 0;
}

double Db(double v) { return 20.0 * std::log10(v); }

/** Seconds of varied programme: a sweep, noise, silence, loud and quiet passages, clicks. */
Stereo VariedAudio(double rate, double seconds, bool secondSilent, uint64_t seed)
{
  Lcg rng(seed);
  Stereo s;
  const size_t total = static_cast<size_t>(rate * seconds);
  const size_t part = total / 6;
  double phase = 0.0;
  for (size_t i = 0; i < total; ++i)
  {
    const size_t section = std::min<size_t>(i / part, 5);
    const double t = static_cast<double>(i % part) / static_cast<double>(part);
    double l = 0.0, r = 0.0;
    switch (section)
    {
      case 0: // log sweep 20 Hz .. 20 kHz
        phase += 2.0 * kPi * 20.0 * std::pow(1000.0, t) / rate;
        l = 0.7 * std::sin(phase);
        r = 0.6 * std::sin(phase * 1.01);
        break;
      case 1: // noise
        l = 0.5 * rng.Symmetric();
        r = 0.5 * rng.Symmetric();
        break;
      case 2: // silence, where only the offsets move
        break;
      case 3: // loud sines and noise that drive the saturation and the compressor
        phase += 2.0 * kPi * 220.0 / rate;
        l = 1.4 * std::sin(phase) + 0.3 * rng.Symmetric();
        r = 1.2 * std::sin(phase * 3.0) + 0.3 * rng.Symmetric();
        break;
      case 4: // quiet
        phase += 2.0 * kPi * 1000.0 / rate;
        l = 0.001 * std::sin(phase);
        r = 0.001 * rng.Symmetric();
        break;
      default: // clicks and bursts
        l = (i % 997 == 0) ? 0.9 : ((i / 3000) % 2 ? 0.2 * rng.Symmetric() : 0.0);
        r = (i % 1301 == 0) ? -0.8 : 0.0;
        break;
    }
    s.Append(l, secondSilent ? 0.0 : r);
  }
  return s;
}

ChainSettings RandomSettings(Lcg& rng)
{
  ChainSettings s;
  s.inputGain = std::pow(10.0, rng.Int(-240, 240) * 0.1 / 20.0);
  s.outputGain = std::pow(10.0, rng.Int(-240, 240) * 0.1 / 20.0);
  s.compAmount = rng.Chance(0.2) ? 0.0 : rng.Int(0, 300) * 0.1 * 1.5;
  s.lowGainDb = rng.Int(-150, 150) * 0.1;
  s.midGainDb = rng.Int(-120, 120) * 0.1;
  s.midFreqHz = rng.Int(15, 700) * 0.01 * 1000.0;
  s.highGainDb = rng.Int(-150, 150) * 0.1;
  s.eqOn = rng.Chance(0.7) ? 1 : 0;
  s.compOn = rng.Chance(0.7) ? 1 : 0;
  s.oversampling = rng.Chance(0.5) ? 2 : 0;
  return s;
}

/** Runs a chain over a signal in blocks, recording the output and the meter after each block. */
template <class Chain>
struct Runner
{
  Chain chain;
  Stereo out;
  std::vector<double> meters;

  void Block(const Stereo& in, size_t start, int n, const ChainSettings& s, double rate)
  {
    const size_t first = out.Size();
    out.l.resize(first + static_cast<size_t>(n));
    out.r.resize(first + static_cast<size_t>(n));
    const double* ins[2] = {in.l.data() + start, in.r.data() + start};
    double* outs[2] = {out.l.data() + first, out.r.data() + first};
    chain.ProcessBlock(ins, outs, n, s, rate);
    meters.push_back(chain.GetMeterReading());
  }
};

/** The first sample where the two disagree by the given test, or -1 (0 when their lengths differ). */
template <class Agree>
long FirstDisagreement(const Stereo& a, const Stereo& b, Agree agree)
{
  if (a.Size() != b.Size())
    return 0;
  for (size_t i = 0; i < a.Size(); ++i)
    if (!agree(a.l[i], b.l[i]) || !agree(a.r[i], b.r[i]))
      return static_cast<long>(i);
  return -1;
}

/** Returns the index of the first sample where the two differ, or -1. */
long FirstDifference(const Stereo& a, const Stereo& b) { return FirstDisagreement(a, b, SameSample); }

/** The kernels' promise for the chain: within 1e-12 of the reference (relative to values beyond 1). */
bool Close(double a, double b)
{
  if (!std::isfinite(a) || !std::isfinite(b))
    return SameSample(a, b);
  return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
}

/** Whether a chain's value agrees with the reference's: the same bits with the C library's functions, Close with
 *  the kernels. */
bool Agrees(double out, double ref, math::Path path)
{
  return path == math::Path::kLibm ? SameSample(out, ref) : Close(out, ref);
}

/** The first sample where a chain's output departs from the reference's by Agrees, or -1. */
long FirstDeparture(const Stereo& out, const Stereo& ref, math::Path path)
{
  return FirstDisagreement(out, ref, [path](double a, double b) { return Agrees(a, b, path); });
}

/** The C library's path, which must match the reference bit for bit, and the kernels' path of this CPU. */
const math::Path kBothPaths[] = {math::Path::kLibm, math::WidestPath()};

SignalChain ChainOn(math::Path path)
{
  SignalChain chain;
  chain.UseMathPath(path);
  return chain;
}

/** Processes a whole signal with one setting in blocks of the given size. */
template <class Chain>
Stereo Process(Chain& chain, const Stereo& in, const ChainSettings& s, int blockSize = 64, double rate = 48000.0)
{
  Stereo out;
  out.l.resize(in.Size());
  out.r.resize(in.Size());
  for (size_t start = 0; start < in.Size(); start += static_cast<size_t>(blockSize))
  {
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize), in.Size() - start));
    const double* ins[2] = {in.l.data() + start, in.r.data() + start};
    double* outs[2] = {out.l.data() + start, out.r.data() + start};
    chain.ProcessBlock(ins, outs, n, s, rate);
  }
  return out;
}

ChainSettings Flat(int eqOn, int compOn, int oversampling, double compAmount = 0.0)
{
  ChainSettings s;
  s.eqOn = eqOn;
  s.compOn = compOn;
  s.oversampling = oversampling;
  s.compAmount = compAmount;
  return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Agreement with the reference: bit for bit with the C library's functions, within 1e-12 with the kernels.

struct ExactCase
{
  const char* name;
  int blockSize; // 0: random sizes from 0 to 700
  double seconds;
  bool secondSilent;
  double rate;
};

class SignalChainExact : public ::testing::TestWithParam<ExactCase>
{
};

/** One chain under test: its filter-sum width and where its transcendental functions come from. */
struct Variant
{
  const char* name;
  int firWidth;
  math::Path path;
};

TEST_P(SignalChainExact, MatchesTheReference)
{
  const ExactCase& c = GetParam();
  const Stereo in = VariedAudio(c.rate, c.seconds, c.secondSilent, 7);
  Lcg rng(static_cast<uint64_t>(c.blockSize) * 31 + 5);
  // The default (widest) filter sums and the two-lane ones that every x86-64 CPU runs; the C library's
  // functions and each kernel path this CPU has.
  std::vector<Variant> variants = {{"libm, widest sums", 8, math::Path::kLibm},
                                   {"libm, two-lane sums", 2, math::Path::kLibm},
                                   {"scalar kernels", 8, math::Path::kScalar}};
  if (math::Available(math::Path::kAvx2))
    variants.push_back({"avx2 kernels, two-lane sums", 2, math::Path::kAvx2});
  if (math::Available(math::Path::kAvx512))
    variants.push_back({"avx512 kernels", 8, math::Path::kAvx512});
  std::vector<Runner<SignalChain>> runs(variants.size());
  for (size_t v = 0; v < variants.size(); ++v)
  {
    runs[v].chain.LimitVectorWidth(variants[v].firWidth);
    runs[v].chain.UseMathPath(variants[v].path);
  }
  Runner<ReferenceChain> ref;
  ChainSettings s = Flat(1, 1, 0);
  double rate = c.rate;
  size_t pos = 0;
  int blocks = 0;
  bool didReset = false;
  while (pos < in.Size())
  {
    int n = c.blockSize > 0 ? c.blockSize : rng.Int(0, 700);
    if (c.blockSize == 0 && blocks % 13 == 12)
      n = 0; // an empty block still takes its settings
    n = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), in.Size() - pos));
    if (rng.Chance(0.3))
      s = RandomSettings(rng);
    if (!didReset && pos > in.Size() / 2)
    {
      // A reset halfway, at another rate, as a host does when the processing set-up changes.
      rate = c.rate == 48000.0 ? 96000.0 : 48000.0;
      for (Runner<SignalChain>& r : runs)
        r.chain.Reset(rate);
      ref.chain.Reset(rate);
      didReset = true;
    }
    for (Runner<SignalChain>& r : runs)
      r.Block(in, pos, n, s, rate);
    ref.Block(in, pos, n, s, rate);
    pos += static_cast<size_t>(n);
    ++blocks;
    for (size_t v = 0; v < variants.size(); ++v)
    {
      const double meter = runs[v].meters.back(), want = ref.meters.back();
      ASSERT_TRUE(Agrees(meter, want, variants[v].path))
        << variants[v].name << ": meter after block " << blocks << ": " << meter << " / " << want;
    }
  }
  for (size_t v = 0; v < variants.size(); ++v)
  {
    const Stereo& out = runs[v].out;
    const long diff = FirstDeparture(out, ref.out, variants[v].path);
    ASSERT_EQ(diff, -1) << variants[v].name << ", first departure at sample " << diff << ": " << out.l[diff]
                        << " / " << ref.out.l[diff] << ", " << out.r[diff] << " / " << ref.out.r[diff];
  }
  // The kernel paths give the same bits, whatever their width and the filter sums' width.
  for (size_t v = 3; v < variants.size(); ++v)
    EXPECT_EQ(FirstDifference(runs[v].out, runs[2].out), -1) << variants[v].name;
  // The signal must have exercised the chain: compression happened and the output is not trivially silent.
  double peak = 0.0;
  for (double v : runs[0].out.l)
    peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(runs[0].meters.back(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
  BlockSizes, SignalChainExact,
  ::testing::Values(ExactCase{"single_samples", 1, 0.4, false, 48000.0},
                    ExactCase{"odd_7", 7, 0.6, false, 44100.0}, ExactCase{"chunk_64", 64, 0.6, false, 48000.0},
                    ExactCase{"long_513", 513, 0.6, true, 48000.0},
                    ExactCase{"random_sizes", 0, 1.0, false, 48000.0},
                    ExactCase{"random_sizes_mono", 0, 0.6, true, 96000.0}),
  [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST(SignalChain, InPlaceBuffersGiveTheSameResult)
{
  const Stereo in = VariedAudio(48000.0, 0.3, false, 11);
  const ChainSettings s = Flat(1, 1, 2, 18.0);
  for (math::Path path : kBothPaths)
  {
    SCOPED_TRACE(math::PathName(path));
    SignalChain separate = ChainOn(path);
    const Stereo expected = Process(separate, in, s, 100);

    SignalChain inPlace = ChainOn(path);
    Stereo buffer = in;
    for (size_t start = 0; start < buffer.Size(); start += 100)
    {
      const int n = static_cast<int>(std::min<size_t>(100, buffer.Size() - start));
      double* io[2] = {buffer.l.data() + start, buffer.r.data() + start};
      inPlace.ProcessBlock(io, io, n, s, 48000.0);
    }
    EXPECT_EQ(FirstDifference(buffer, expected), -1);

    // Crossed aliasing: the left output overwrites the right input at the same positions.
    SignalChain crossed = ChainOn(path);
    ReferenceChain ref;
    Stereo a = in, b = in;
    for (size_t start = 0; start < a.Size(); start += 100)
    {
      const int n = static_cast<int>(std::min<size_t>(100, a.Size() - start));
      const double* insA[2] = {a.l.data() + start, a.r.data() + start};
      double* outsA[2] = {a.r.data() + start, a.l.data() + start};
      crossed.ProcessBlock(insA, outsA, n, s, 48000.0);
      const double* insB[2] = {b.l.data() + start, b.r.data() + start};
      double* outsB[2] = {b.r.data() + start, b.l.data() + start};
      ref.ProcessBlock(insB, outsB, n, s, 48000.0);
    }
    EXPECT_EQ(FirstDeparture(a, b, path), -1);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Behaviour.

TEST(SignalChain, DefaultSilenceGivesTheAlternatingOffsetThenShrinks)
{
  SignalChain chain;
  EXPECT_EQ(chain.GetMeterReading(), 1.0);
  Stereo silence;
  silence.l.assign(4800, 0.0);
  silence.r.assign(4800, 0.0);
  const Stereo out = Process(chain, silence, Flat(1, 1, 0), 512);
  // Until the decimator's delay has passed, the output is exactly the offset that the chain removes again.
  for (size_t i = 0; i < 16; ++i)
  {
    const double expected = i % 2 == 0 ? 1e-15 : -1e-15;
    ASSERT_EQ(out.l[i], expected) << i;
    ASSERT_EQ(out.r[i], expected) << i;
  }
  // Then the offset that went through the filters cancels it to well below its size.
  for (size_t i = 17; i < out.Size(); ++i)
  {
    ASSERT_LT(std::fabs(out.l[i]), 1e-16) << i;
    ASSERT_LT(std::fabs(out.r[i]), 1e-16) << i;
  }
}

TEST(SignalChain, CompressionZeroChangesNothingAndTheNeedleFalls)
{
  const double rate = 48000.0;
  Stereo in;
  for (int i = 0; i < 14400; ++i)
    in.Append(0.9 * std::sin(2.0 * kPi * 440.0 * i / rate), 0.9 * std::sin(2.0 * kPi * 660.0 * i / rate));

  SignalChain on, off;
  const Stereo withComp = Process(on, in, Flat(1, 1, 2, 0.0), 480);
  const Stereo without = Process(off, in, Flat(1, 0, 2, 0.0), 480);
  // Ratio 1: the gain is exactly 1 on every sample, so switching the compressor in changes no bit.
  EXPECT_EQ(FirstDifference(withComp, without), -1);
  // The needle starts at full scale and falls by 99 percent in 300 ms (14400 samples).
  EXPECT_NEAR(on.GetMeterReading(), 0.01, 1e-9);
  EXPECT_NEAR(off.GetMeterReading(), 0.01, 1e-9);
}

struct SteadyTone
{
  double left, right;
};

/**
 * A steady tone at a quarter of the rate with a 45-degree phase, so that every sample has nearly the same size
 * and the peak envelope sits still. Returns the left output's steady gain change in dB (compressor in vs out),
 * and the envelope's level in dB if asked.
 */
double SteadyReductionDb(SteadyTone tone, double compAmount, double* envelopeDb = nullptr)
{
  Stereo in;
  for (int i = 0; i < 48000; ++i)
  {
    const double v = std::sin(kPi / 2.0 * i + kPi / 4.0);
    in.Append(tone.left * v, tone.right * v);
  }
  SignalChain on, off;
  ReferenceChain probe;
  const Stereo a = Process(on, in, Flat(0, 1, 0, compAmount));
  const Stereo b = Process(off, in, Flat(0, 0, 0, compAmount));
  if (envelopeDb)
  {
    Process(probe, in, Flat(0, 1, 0, compAmount));
    *envelopeDb = Db(probe.GetCompressor().env);
  }
  const size_t last = in.Size() - 1;
  return Db(std::fabs(a.l[last] / b.l[last]));
}

TEST(SignalChain, CompressionFollowsThresholdRatioAndKnee)
{
  // Compression 12: threshold -18 dB, ratio 4, knee from -20.7 to -15.3 dB.
  struct Case
  {
    double envelopeDb, expectedDb;
  };
  const Case cases[] = {
    {-9.0, -6.75}, // above the knee: 0.75 x 9 dB
    {-18.0, -(2.7 * 0.25 * 0.75)}, // in the knee: its slope is (2.7 / 5.4 x 0.5) x 0.75
    {-25.0, 0.0}, // below the knee
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.envelopeDb);
    // Find the tone level whose envelope sits at the wanted level (the chain is nearly linear there).
    double amp = std::pow(10.0, c.envelopeDb / 20.0);
    double env = 0.0;
    for (int round = 0; round < 3; ++round)
    {
      SteadyReductionDb({amp, amp}, 18.0, &env);
      amp *= std::pow(10.0, (c.envelopeDb - env) / 20.0);
    }
    const double reduction = SteadyReductionDb({amp, amp}, 18.0, &env);
    ASSERT_NEAR(env, c.envelopeDb, 1e-3);
    EXPECT_NEAR(reduction, c.expectedDb, 2e-3);
  }
}

TEST(SignalChain, MonoSideChainSeesTheSignalSixDbLower)
{
  double env = 0.0;
  double amp = std::pow(10.0, -9.0 / 20.0);
  for (int round = 0; round < 3; ++round)
  {
    SteadyReductionDb({amp, amp}, 18.0, &env);
    amp *= std::pow(10.0, (-9.0 - env) / 20.0);
  }
  const double stereo = SteadyReductionDb({amp, amp}, 18.0);
  EXPECT_NEAR(stereo, -6.75, 2e-3);
  // Left only, at twice the level: the mean with the silent channel is nearly the same side-chain signal (the
  // saturation, slightly stronger at the doubled level, moves it by about 0.003 dB), and the gain follows the
  // envelope exactly as for a stereo signal.
  const double leftOnly = SteadyReductionDb({2.0 * amp, 0.0}, 18.0, &env);
  EXPECT_NEAR(env, -9.0, 0.01);
  EXPECT_NEAR(leftOnly, stereo, 0.01);
  EXPECT_NEAR(leftOnly, (-18.0 - env) * 0.75, 2e-3);
  // Left only at the stereo level: compressed like a stereo signal 6 dB lower.
  const double leftSame = SteadyReductionDb({amp, 0.0}, 18.0, &env);
  EXPECT_NEAR(env, -9.0 - Db(2.0), 2e-3);
  EXPECT_NEAR(leftSame, (-18.0 - env) * 0.75, 2e-3);
}

TEST(SignalChain, CompressorSwitchedOffPassesTheStageAndKeepsTheEnvelopeRunning)
{
  const double rate = 48000.0;
  Stereo in;
  for (int i = 0; i < 48000; ++i)
    in.Append(0.8 * std::sin(2.0 * kPi * 300.0 * i / rate), 0.7 * std::sin(2.0 * kPi * 500.0 * i / rate));

  // Off: the output is the stage itself, the same as with a gain of exactly 1 (compression 0).
  SignalChain off, unity;
  const Stereo a = Process(off, in, Flat(1, 0, 2, 30.0));
  const Stereo b = Process(unity, in, Flat(1, 1, 2, 0.0));
  EXPECT_EQ(FirstDifference(a, b), -1);
  // The needle goes to rest: 1 s is more than three times its 99-percent time.
  EXPECT_LT(off.GetMeterReading(), 1e-6);

  // The envelope ran while switched off: switching in later gives exactly what a chain that was on all along
  // gives from then on.
  const ChainSettings onSettings = Flat(1, 1, 2, 30.0);
  const ChainSettings offSettings = Flat(1, 0, 2, 30.0);
  Runner<SignalChain> r1, r2;
  for (size_t start = 0; start < in.Size(); start += 256)
  {
    const int n = static_cast<int>(std::min<size_t>(256, in.Size() - start));
    r1.Block(in, start, n, start < 24000 ? offSettings : onSettings, rate);
    r2.Block(in, start, n, onSettings, rate);
  }
  for (size_t i = 24064; i < in.Size(); ++i)
  {
    ASSERT_TRUE(SameSample(r1.out.l[i], r2.out.l[i])) << i;
    ASSERT_TRUE(SameSample(r1.out.r[i], r2.out.r[i])) << i;
  }
  EXPECT_GT(r2.meters.back(), 0.3); // it really compresses
}

TEST(SignalChain, InputGainDrivesButDoesNotChangeTheLevelOfQuietSignals)
{
  const double rate = 48000.0;
  Stereo in;
  for (int i = 0; i < 9600; ++i)
    in.Append(0.01 * std::sin(2.0 * kPi * 1000.0 * i / rate), 0.01 * std::sin(2.0 * kPi * 1500.0 * i / rate));
  ChainSettings unity = Flat(1, 0, 2);
  ChainSettings hot = unity;
  hot.inputGain = std::pow(10.0, 6.0 / 20.0);
  SignalChain a, b;
  const Stereo outUnity = Process(a, in, unity);
  const Stereo outHot = Process(b, in, hot);
  for (size_t i = 200; i < in.Size(); ++i)
  {
    ASSERT_NEAR(outHot.l[i], outUnity.l[i], 1e-8) << i;
    ASSERT_NEAR(outHot.r[i], outUnity.r[i], 1e-8) << i;
  }
}

TEST(SignalChain, EqualiserAndOversamplingDelayAnImpulse)
{
  struct Case
  {
    int eqOn, oversampling;
    size_t peak;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 16}, {0, 2, 64}, {1, 2, 80}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "eq " << c.eqOn << " os " << c.oversampling);
    Stereo in;
    in.l.assign(300, 0.0);
    in.r.assign(300, 0.0);
    in.l[0] = 0.5;
    in.r[0] = 0.5;
    SignalChain chain;
    const Stereo out = Process(chain, in, Flat(c.eqOn, 0, c.oversampling), 37);
    const auto peak = std::max_element(out.l.begin(), out.l.end(),
                                       [](double x, double y) { return std::fabs(x) < std::fabs(y); });
    EXPECT_EQ(static_cast<size_t>(peak - out.l.begin()), c.peak);
    EXPECT_GT(std::fabs(*peak), 0.4);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Input gain changes.

/** A sine of amplitude amp at freq on both channels. */
Stereo Tone(double rate, size_t n, double amp, double freq)
{
  Stereo s;
  for (size_t i = 0; i < n; ++i)
  {
    const double v = amp * std::sin(2.0 * kPi * freq * static_cast<double>(i) / rate);
    s.Append(v, v);
  }
  return s;
}

TEST(SignalChain, TheInputGainFollowsAChangeAtItsRampSpeedAndLandsExactlyOnIt)
{
  struct Case
  {
    double rate, fromDb, toDb;
  };
  const Case cases[] = {{48000.0, 24.0, -24.0}, {48000.0, -24.0, 24.0}, {96000.0, 0.0, 12.0}, {44100.0, 6.0, -0.1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.fromDb << " -> " << c.toDb << " dB");
    const double from = std::pow(10.0, c.fromDb / 20.0), to = std::pow(10.0, c.toDb / 20.0);
    SignalChain chain;
    chain.Reset(c.rate);
    const Stereo in = Tone(c.rate, 1, 0.1, 1000.0);
    ChainSettings s = Flat(1, 1, 2, 12.0);
    s.inputGain = from;
    Process(chain, in, s, 1, c.rate);
    EXPECT_EQ(chain.GetInputGain(), from) << "the first sample takes its gain at once";

    // One sample at a time: the gain moves by the same number of dB on every sample until it is there.
    s.inputGain = to;
    const double perSample = SignalChain::kInputRampDbPerSecond / c.rate;
    const int expectedSamples = static_cast<int>(std::ceil(std::fabs(c.toDb - c.fromDb) / perSample - 1e-9));
    int samples = 0;
    double last = from;
    while (chain.GetInputGain() != to && samples < 1000000)
    {
      Process(chain, in, s, 1, c.rate);
      ++samples;
      const double moved = std::fabs(Db(chain.GetInputGain() / last));
      last = chain.GetInputGain();
      if (chain.GetInputGain() != to)
        ASSERT_NEAR(moved, perSample, 1e-9) << "sample " << samples;
      else
        ASSERT_LE(moved, perSample + 1e-9);
    }
    // The rounding of a few thousand products may leave the last step short of the target by a hair.
    EXPECT_NEAR(samples, expectedSamples, 1);
    // There it stays, bit for bit.
    Process(chain, Tone(c.rate, 1000, 0.1, 1000.0), s, 100, c.rate);
    EXPECT_EQ(chain.GetInputGain(), to);
  }
}

TEST(SignalChain, AResetDuringARampStartsTheNextSampleAtTheTarget)
{
  // With the equaliser's output and the compressor out, nothing before the reset but the gain and the
  // oversampling filters can reach the output after it, and the reset clears those: a chain that was ramping
  // must continue exactly like one that was not.
  const double rate = 48000.0;
  const Stereo in = Tone(rate, 9600, 0.5, 440.0);
  ChainSettings loud = Flat(0, 0, 2);
  loud.inputGain = std::pow(10.0, 24.0 / 20.0);
  ChainSettings quiet = loud;
  quiet.inputGain = std::pow(10.0, -24.0 / 20.0);
  for (math::Path path : kBothPaths)
  {
    SCOPED_TRACE(math::PathName(path));
    Runner<SignalChain> a, b;
    a.chain.UseMathPath(path);
    b.chain.UseMathPath(path);
    for (size_t start = 0; start < 4800; start += 64)
    {
      // The first chain is 2400 samples into its ramp toward quiet when it is reset; the second never ramps.
      a.Block(in, start, 64, start < 2400 ? loud : quiet, rate);
      b.Block(in, start, 64, loud, rate);
    }
    ASSERT_NE(a.chain.GetInputGain(), quiet.inputGain) << "still ramping";
    a.chain.Reset(rate);
    b.chain.Reset(rate);
    for (size_t start = 4800; start < in.Size(); start += 100)
    {
      a.Block(in, start, 100, quiet, rate);
      b.Block(in, start, 100, quiet, rate);
    }
    EXPECT_EQ(a.chain.GetInputGain(), quiet.inputGain);
    for (size_t i = 4800; i < in.Size(); ++i)
    {
      ASSERT_TRUE(SameSample(a.out.l[i], b.out.l[i])) << i;
      ASSERT_TRUE(SameSample(a.out.r[i], b.out.r[i])) << i;
    }
  }
}

TEST(SignalChain, OversamplingSwitchedBackOnStartsFromSilence)
{
  // Loud audio through the oversampling, then silence with it switched off, then on again: what its filters
  // held from before is another moment's audio (possibly of another input gain) and must not come out.
  const double rate = 48000.0;
  Stereo in = Tone(rate, 4800, 0.9, 1000.0);
  in.l.resize(9600, 0.0);
  in.r.resize(9600, 0.0);
  SignalChain chain;
  Runner<SignalChain> run;
  for (size_t start = 0; start < in.Size(); start += 64)
    run.Block(in, start, 64, Flat(0, 0, start < 4800 - 64 || start >= 6400 ? 2 : 0), rate);
  // Only the DC filter's slow tail of the tone is left (about -80 dB); the tone itself was 0.9.
  double peak = 0.0;
  for (size_t i = 6400; i < in.Size(); ++i)
    peak = std::max(peak, std::max(std::fabs(run.out.l[i]), std::fabs(run.out.r[i])));
  EXPECT_LT(peak, 1e-3);
}

// ---------------------------------------------------------------------------------------------------------------
// Recovery from faulty input and sample rates.

TEST(SignalChain, NonFiniteInputSamplesActAsSilence)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e39, -1e300};
  const Stereo clean = VariedAudio(48000.0, 0.3, false, 3);
  Stereo dirty = clean, zeroed = clean;
  Lcg rng(99);
  for (size_t i = 0; i < dirty.Size(); ++i)
  {
    // Scattered samples and a burst of a whole block's length.
    if (rng.Chance(0.01) || (i >= 5000 && i < 5100))
    {
      const double v = bad[rng.Int(0, 4)];
      if (rng.Chance(0.5))
      {
        dirty.l[i] = v;
        zeroed.l[i] = 0.0;
      }
      else
      {
        dirty.r[i] = v;
        zeroed.r[i] = 0.0;
      }
    }
  }
  const ChainSettings s = Flat(1, 1, 2, 20.0);
  ReferenceChain ref;
  const Stereo c = Process(ref, dirty, s, 97);
  for (math::Path path : kBothPaths)
  {
    SCOPED_TRACE(math::PathName(path));
    SignalChain fromDirty = ChainOn(path), fromZeroed = ChainOn(path);
    const Stereo a = Process(fromDirty, dirty, s, 97);
    const Stereo b = Process(fromZeroed, zeroed, s, 97);
    EXPECT_EQ(FirstDifference(a, b), -1);
    EXPECT_EQ(FirstDeparture(a, c, path), -1);
    for (size_t i = 0; i < a.Size(); ++i)
      ASSERT_TRUE(std::isfinite(a.l[i]) && std::isfinite(a.r[i])) << i;
  }
}

TEST(SignalChain, HugeInputsStayFiniteOrRecoverAtTheNextBlock)
{
  const double rate = 48000.0;
  const int block = 64;
  ChainSettings s = Flat(1, 1, 2, 20.0);
  s.inputGain = std::pow(10.0, 24.0 / 20.0);
  s.lowGainDb = 15.0;
  s.highGainDb = 15.0;
  s.midGainDb = 12.0;
  s.midFreqHz = 7000.0;

  struct Case
  {
    double level;
    bool square; // a square wave makes the DC filter overshoot past the float range at the largest level
    bool overflows;
  };
  const Case cases[] = {{1e30, false, false}, {3e38, false, true}, {3.4e38, true, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.level);
    Stereo in;
    const size_t burstEnd = 1000;
    for (size_t i = 0; i < 48000; ++i)
    {
      const double tone = std::sin(2.0 * kPi * 997.0 * static_cast<double>(i) / rate);
      const bool burst = i >= 500 && i < burstEnd;
      const double v = burst ? c.level * (c.square ? ((i / 8) % 2 ? 1.0 : -1.0) : tone) : 0.3 * tone;
      in.Append(v, -v);
    }
    ReferenceChain ref;
    const Stereo b = Process(ref, in, s, block);
    // The compressor's envelope is a number again (one stuck at NaN would leave the gain at 1 for good).
    EXPECT_TRUE(std::isfinite(ref.GetCompressor().env));
    for (math::Path path : kBothPaths)
    {
      SCOPED_TRACE(math::PathName(path));
      SignalChain fast = ChainOn(path);
      const Stereo a = Process(fast, in, s, block);
      EXPECT_EQ(FirstDeparture(a, b, path), -1);

      bool anyNonFinite = false;
      for (size_t i = 0; i < a.Size(); ++i)
        anyNonFinite = anyNonFinite || !std::isfinite(a.l[i]) || !std::isfinite(a.r[i]);
      EXPECT_EQ(anyNonFinite, c.overflows);
      // Once the huge samples have left the 64-sample anti-alias window, the next block boundary clears
      // whatever overflowed, and everything from there on is finite.
      const size_t recovered = ((burstEnd + 65 + block - 1) / block) * block;
      for (size_t i = recovered; i < a.Size(); ++i)
        ASSERT_TRUE(std::isfinite(a.l[i]) && std::isfinite(a.r[i])) << i;
      EXPECT_TRUE(std::isfinite(fast.GetMeterReading()));
    }
  }
}

TEST(SignalChain, InvalidSampleRatesKeepTheLastValidOne)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Stereo in = VariedAudio(48000.0, 0.1, false, 5);
  const ChainSettings s = Flat(1, 1, 2, 15.0);
  for (double badRate : {0.0, -44100.0, inf, -inf, nan})
  {
    SCOPED_TRACE(badRate);
    // Never a valid rate: the chain works at 48 kHz.
    SignalChain bad, good;
    bad.Reset(badRate);
    good.Reset(48000.0);
    const Stereo a = Process(bad, in, s, 128, badRate);
    const Stereo b = Process(good, in, s, 128, 48000.0);
    EXPECT_EQ(FirstDifference(a, b), -1);

    // After 44.1 kHz was seen, an invalid rate means 44.1 kHz, in the reset and in the blocks.
    SignalChain later, at441;
    later.Reset(44100.0);
    at441.Reset(44100.0);
    Process(later, in, s, 128, 44100.0);
    Process(at441, in, s, 128, 44100.0);
    later.Reset(badRate);
    at441.Reset(44100.0);
    const Stereo c = Process(later, in, s, 128, badRate);
    const Stereo d = Process(at441, in, s, 128, 44100.0);
    EXPECT_EQ(FirstDifference(c, d), -1);
    for (size_t i = 0; i < c.Size(); ++i)
      ASSERT_TRUE(std::isfinite(c.l[i]) && std::isfinite(c.r[i])) << i;
  }
}

} // namespace
