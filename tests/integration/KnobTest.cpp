// What each knob does to the sound through the bundle, against gains worked out from the filter and gain-computer
// formulas: the equaliser bands at their own frequencies, the compressor at known levels, the input and output.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ReferenceDsp.h"
#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::ParamChange;
namespace reference = plug::test::reference;

namespace {

// Renders are this long; the level is measured over the last kWindow samples, a whole number of periods of every
// test frequency (all multiples of 5 Hz), long after the filters and the envelope have settled.
constexpr size_t kLength = 14400;
constexpr size_t kWindow = 9600;

double Db(double v) { return 20.0 * std::log10(v); }

// Normalised knob positions from plain values.
double LowOrHighDb(double db) { return (db + 15.0) / 30.0; }
double MidDb(double db) { return (db + 12.0) / 24.0; }
double MidKHz(double kHz) { return (kHz - 0.15) / 6.85; }
double CompressionDb(double db) { return db / 30.0; }

/** The amplitude of the component at freq over the last kWindow samples. */
double Amplitude(const std::vector<double>& x, double freq)
{
  double re = 0.0, im = 0.0;
  for (size_t i = x.size() - kWindow; i < x.size(); ++i)
  {
    const double phase = 2.0 * kPi * freq * static_cast<double>(i) / kRate;
    re += x[i] * std::cos(phase);
    im += x[i] * std::sin(phase);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(kWindow);
}

/** The left output for a sine of amp at freq on both inputs, with the changes in the first block. */
std::vector<double> Render(double freq, double amp, const std::vector<ParamChange>& changes)
{
  KvorHost host;
  EXPECT_TRUE(host.Ok());
  EXPECT_TRUE(host.Start(true, 480));
  const auto in = Signal<double>(kLength, amp, freq);
  std::vector<double> outL, outR;
  EXPECT_TRUE(host.Render(in, in, 480, outL, outR, changes));
  return outL;
}

/** The gain in dB of one equaliser section at freq: it runs at twice the rate, so its frequencies are halved. */
double SectionGainDb(int type, double cornerHz, double q, double gainDb, double freq)
{
  const reference::Coefficients c = reference::Design(type, (cornerHz / kRate) * 0.5, q, gainDb);
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * freq / (2.0 * kRate)); // z^-1
  const std::complex<double> h = (c.a0 + z1 * (c.a1 + z1 * c.a2)) / (1.0 + z1 * (c.b1 + z1 * c.b2));
  return Db(std::abs(h));
}

double LowShelfDb(double gainDb, double freq) { return SectionGainDb(reference::kLowShelf, 50.0, 0.305, gainDb, freq); }
double PeakDb(double gainDb, double centreHz, double freq) { return SectionGainDb(reference::kPeak, centreHz, 0.707, gainDb, freq); }
double HighShelfDb(double gainDb, double freq) { return SectionGainDb(reference::kHighShelf, 10000.0, 0.305, gainDb, freq); }

/** The gain computer's steady change in dB for an envelope held at levelDb, with Compression at amountDb. */
double CompressorGainDb(double amountDb, double levelDb)
{
  const double compAmount = 1.5 * amountDb;
  reference::Compressor comp;
  comp.ApplySettings(4.0, 400.0, 0.0, compAmount == 0.0 ? 1.0 : 4.0, -compAmount, 0.3);
  const double level = std::pow(10.0, levelDb / 20.0);
  comp.env = level;
  return comp.Process(level); // a held envelope: the step leaves it where it is
}

struct EqualiserCase
{
  const char* mName;
  std::vector<ParamChange> mChanges;
  double mFreq;
  double mExpectedDb;
};

} // namespace

TEST(Knobs, EqualiserOutputAndInputGainsAtTheirOwnFrequencies)
{
  const std::vector<EqualiserCase> cases = {
    {"low +12 dB at 30 Hz", {{kLowGainTag, 0, LowOrHighDb(12.0)}}, 30.0, LowShelfDb(12.0, 30.0)},
    {"low +12 dB at 200 Hz", {{kLowGainTag, 0, LowOrHighDb(12.0)}}, 200.0, LowShelfDb(12.0, 200.0)},
    {"low -9 dB at 50 Hz", {{kLowGainTag, 0, LowOrHighDb(-9.0)}}, 50.0, LowShelfDb(-9.0, 50.0)},
    {"mid +9 dB at 2 kHz, its centre", {{kMidGainTag, 0, MidDb(9.0)}, {kMidFrequencyTag, 0, MidKHz(2.0)}}, 2000.0, 9.0},
    {"mid +9 dB at 2 kHz, at 700 Hz", {{kMidGainTag, 0, MidDb(9.0)}, {kMidFrequencyTag, 0, MidKHz(2.0)}}, 700.0,
     PeakDb(9.0, 2000.0, 700.0)},
    {"mid -6 dB at 0.5 kHz, its centre", {{kMidGainTag, 0, MidDb(-6.0)}, {kMidFrequencyTag, 0, MidKHz(0.5)}}, 500.0, -6.0},
    {"mid +6 dB at 7 kHz, at 5 kHz", {{kMidGainTag, 0, MidDb(6.0)}, {kMidFrequencyTag, 0, 1.0}}, 5000.0,
     PeakDb(6.0, 7000.0, 5000.0)},
    {"high +10 dB at 10 kHz", {{kHighGainTag, 0, LowOrHighDb(10.0)}}, 10000.0, HighShelfDb(10.0, 10000.0)},
    {"high -8 dB at 5 kHz", {{kHighGainTag, 0, LowOrHighDb(-8.0)}}, 5000.0, HighShelfDb(-8.0, 5000.0)},
    {"all three bands at 1 kHz",
     {{kLowGainTag, 0, LowOrHighDb(6.0)}, {kMidGainTag, 0, MidDb(-4.0)}, {kMidFrequencyTag, 0, MidKHz(1.2)},
      {kHighGainTag, 0, LowOrHighDb(-15.0)}},
     1000.0, LowShelfDb(6.0, 1000.0) + PeakDb(-4.0, 1200.0, 1000.0) + HighShelfDb(-15.0, 1000.0)},
    {"output -9 dB", {{kOutputTag, 0, GainDb(-9.0)}}, 1000.0, -9.0},
    {"input +12 dB is divided out again", {{kInputTag, 0, GainDb(12.0)}}, 1000.0, 0.0},
  };
  const double amp = 0.05; // the saturation is linear to far below the tolerance here
  for (const EqualiserCase& c : cases)
  {
    SCOPED_TRACE(c.mName);
    const double flat = Amplitude(Render(c.mFreq, amp, {}), c.mFreq);
    const double knob = Amplitude(Render(c.mFreq, amp, c.mChanges), c.mFreq);
    EXPECT_NEAR(Db(knob / flat), c.mExpectedDb, 0.005);
  }
}

TEST(Knobs, CompressionReducesByTheGainComputersAmountAtTheMeasuredLevel)
{
  // A tone at a quarter of the rate whose samples all have the same size once the DC filter has shifted its phase,
  // with the equaliser out: the envelope then settles exactly on that size and the gain holds still.
  const double freq = kRate / 4.0;
  const reference::Coefficients dc = reference::Design(reference::kBandPass, 500.0 / kRate, 0.001, 0.0);
  const std::complex<double> z1(0.0, -1.0); // z^-1 at a quarter of the rate
  const double dcPhase = std::arg((dc.a0 + z1 * (dc.a1 + z1 * dc.a2)) / (1.0 + z1 * (dc.b1 + z1 * dc.b2)));
  auto render = [&](double amp, std::vector<ParamChange> changes) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, 480));
    std::vector<double> in(kLength);
    for (size_t i = 0; i < kLength; ++i)
      in[i] = amp * std::sin(kPi / 2.0 * static_cast<double>(i) + kPi / 4.0 - dcPhase);
    changes.push_back({kEqOnTag, 0, 0.0});
    std::vector<double> outL, outR;
    EXPECT_TRUE(host.Render(in, in, 480, outL, outR, changes));
    return outL;
  };

  struct Case
  {
    const char* mName;
    double mCompressionDb;
    double mInputDb;
    double mAmp; // the samples' size is this over the square root of 2
  };
  const Case cases[] = {
    {"12 dB: threshold -18 dB, a -9 dB tone", 12.0, 0.0, 0.5},
    {"20 dB: threshold -30 dB, a -23 dB tone", 20.0, 0.0, 0.1},
    {"4 dB: inside the knee from -6.9 to -5.1 dB", 4.0, 0.0, 0.72},
    {"12 dB with the input at +6 dB drives a -15 dB tone to -9 dB", 12.0, 6.0, 0.25},
    {"30 dB: threshold -45 dB, a -43 dB tone inside the knee", 30.0, 0.0, 0.01},
    {"0 dB: ratio 1", 0.0, 0.0, 0.9},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    std::vector<ParamChange> changes = {{kCompressionTag, 0, CompressionDb(c.mCompressionDb)}, {kInputTag, 0, GainDb(c.mInputDb)}};
    const std::vector<double> on = render(c.mAmp, changes);
    changes.push_back({kCompOnTag, 0, 0.0});
    const std::vector<double> off = render(c.mAmp, changes);

    // Switched off, the output is the compressor's input with the input gain divided out: the size of its samples
    // is the level that the envelope holds.
    double peak = 0.0;
    for (size_t i = kLength - kWindow; i < kLength; ++i)
      peak = std::max(peak, std::fabs(off[i]));
    const double levelDb = Db(peak) + c.mInputDb;
    EXPECT_NEAR(levelDb, Db(c.mAmp / std::sqrt(2.0)) + c.mInputDb, 0.01); // the DC filter passes it at nearly 1

    const double expected = CompressorGainDb(c.mCompressionDb, levelDb);
    EXPECT_NEAR(Db(Amplitude(on, freq) / Amplitude(off, freq)), expected, 0.002) << "level " << levelDb << " dB";
  }
}
