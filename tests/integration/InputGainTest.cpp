// The Input knob through the bundle: a change at any moment, by automation, a state restore, a dense stream of
// points or around a switch, moves the output's level only between the steady levels before and after it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"
#include "tests/integration/LevelsAroundAChange.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::ParamChange;

namespace {

double CompressionDb(double db) { return db / 30.0; }
double LowOrHighDb(double db) { return (db + 15.0) / 30.0; }
double MidDb(double db) { return (db + 12.0) / 24.0; }
double MidKHz(double kHz) { return (kHz - 0.15) / 6.85; }

// The change comes after 0.4 s, when the compressor has long settled, at a crest of the tone (where mixing samples
// of two gains shows most), away from the chain's 64-sample chunks. 1.5 s later the compressor's 400 ms release
// has settled again, to far below 0.1 dB.
constexpr size_t kChange = 19200 + 27;
constexpr size_t kLength = kChange + 72000;

// The output may pass the louder steady level by at most this much, and its envelope may fall below the quieter
// one by at most as much: a sample that keeps more of its input gain than the output divides out is a burst, one
// that keeps less is a dropout, so one bound on that mismatch holds both. The compressor's own attack and release
// move the level from one steady level to the other without overshooting either.
constexpr double kBoundDb = 1.0;

/** The settings a run keeps throughout besides Input: the switches, the compression amount, the equaliser. */
struct Settings
{
  bool mEq, mOs;
  double mCompressionDb;
  std::vector<ParamChange> mEqualiser = {};

  std::string Name() const
  {
    char text[64];
    std::snprintf(text, sizeof(text), "eq %s, os %s, comp %2.0f", mEq ? "on " : "off", mOs ? "on " : "off",
                  mCompressionDb);
    return text;
  }
  std::vector<ParamChange> Changes(double inputDb) const
  {
    std::vector<ParamChange> changes = {{kEqOnTag, 0, mEq ? 1.0 : 0.0},
                                        {kOversamplingTag, 0, mOs ? 1.0 : 0.0},
                                        {kCompressionTag, 0, CompressionDb(mCompressionDb)},
                                        {kInputTag, 0, GainDb(inputDb)}};
    changes.insert(changes.end(), mEqualiser.begin(), mEqualiser.end());
    return changes;
  }
};

/** Both switches each way, with the compressor at no, a medium and the largest amount. */
std::vector<Settings> EverySwitchCombination()
{
  std::vector<Settings> all;
  for (double comp : {0.0, 12.0, 30.0})
    for (bool os : {false, true})
      for (bool eq : {false, true})
        all.push_back({eq, os, comp});
  return all;
}

/** A started host playing a steady tone through the settings at an Input of fromDb, block by block. */
class TonePlayer
{
public:
  TonePlayer(const Settings& settings, double fromDb, int block, double freq = kToneFreq)
  : mBlock(block)
  , mIn(Signal<double>(kLength, kToneAmp, freq))
  {
    EXPECT_TRUE(mHost.Ok());
    EXPECT_TRUE(mHost.Start(true, 512));
    PlayTo(static_cast<size_t>(block), settings.Changes(fromDb));
  }

  KvorHost& Host() { return mHost; }
  const std::vector<double>& Out() const { return mOut; }

  /** Plays up to sample end, the changes going with the first block. */
  void PlayTo(size_t end, std::vector<ParamChange> changes = {})
  {
    while (mOut.size() < end)
    {
      const size_t start = mOut.size();
      const size_t n = std::min(end - start, static_cast<size_t>(mBlock));
      std::vector<double> l(mIn.begin() + static_cast<long>(start), mIn.begin() + static_cast<long>(start + n));
      std::vector<double> outL, outR;
      EXPECT_TRUE(mHost.Process(l, l, outL, outR, changes));
      changes.clear();
      mOut.insert(mOut.end(), outL.begin(), outL.end());
    }
  }

  void PlayToTheEnd(std::vector<ParamChange> changes = {}) { PlayTo(mIn.size(), std::move(changes)); }

private:
  KvorHost mHost;
  int mBlock;
  std::vector<double> mIn;
  std::vector<double> mOut;
};

struct Step
{
  double mFromDb, mToDb;
};

/** The steps the knob's ends and a double click (back to 0 dB) make, down and up. */
const Step kSteps[] = {{24.0, -24.0}, {12.0, 0.0}, {24.0, 0.0}, {-24.0, 24.0}, {0.0, 12.0}, {0.0, 24.0}};

std::string Describe(const Settings& settings, const Step& step)
{
  char text[96];
  std::snprintf(text, sizeof(text), "%s, %+3.0f -> %+3.0f dB", settings.Name().c_str(), step.mFromDb, step.mToDb);
  return text;
}

void ExpectWithinBounds(const Levels& l, const std::string& what)
{
  EXPECT_LE(l.OverLouderDb(), kBoundDb) << what << ": a burst, peak " << l.mPeak << " where the steady levels are "
                                        << l.mBefore << " and " << l.mAfter;
  EXPECT_LE(l.UnderQuieterDb(), kBoundDb) << what << ": a dropout, envelope down to " << l.mLowestEnvelope
                                          << " where it is at least " << l.mSteadyEnvelope << " when steady";
}

/** The levels around one automation point on Input. */
Levels AutomatedStep(const Settings& settings, const Step& step, double freq = kToneFreq,
                     EEnvelope envelope = EEnvelope::kThreeSample)
{
  TonePlayer player(settings, step.mFromDb, 100, freq);
  player.PlayTo(kChange);
  player.PlayToTheEnd({{kInputTag, 0, GainDb(step.mToDb)}});
  return Levels(player.Out(), kChange, freq, envelope);
}

} // namespace

TEST(InputGain, OneAutomationPointStaysBetweenTheSteadyLevelsInEverySwitchCombination)
{
  std::printf("%-36s %8s %8s %8s %8s %8s\n", "settings, step", "before", "after", "peak", "over dB", "under dB");
  for (const Settings& settings : EverySwitchCombination())
  {
    for (const Step& step : kSteps)
    {
      const std::string what = Describe(settings, step);
      const Levels l = AutomatedStep(settings, step);
      std::printf("%-36s %8.4f %8.4f %8.4f %+8.2f %+8.2f\n", what.c_str(), l.mBefore, l.mAfter, l.mPeak,
                  l.OverLouderDb(), l.UnderQuieterDb());
      ExpectWithinBounds(l, what);
    }
  }
}

TEST(InputGain, TheBoundHoldsWithTheEqualiserAtItsExtremesInTheBass)
{
  // The equaliser's sections delay the bass by up to a few milliseconds more or less than the chain's latency,
  // so the output divides out the gain of a slightly earlier or later sample: how fast the gain may move is set
  // by these settings. Tones where the sections' delay differs most from the latency.
  struct Case
  {
    const char* mName;
    std::vector<ParamChange> mEqualiser;
    double mFreq;
  };
  const Case cases[] = {
    {"low +15 dB, 30 Hz", {{kLowGainTag, 0, LowOrHighDb(15.0)}}, 30.0},
    {"low +15, mid +12 dB at 150 Hz, 100 Hz",
     {{kLowGainTag, 0, LowOrHighDb(15.0)}, {kMidGainTag, 0, MidDb(12.0)}, {kMidFrequencyTag, 0, MidKHz(0.15)}},
     100.0},
    {"low -15, mid -12 dB at 150 Hz, 100 Hz",
     {{kLowGainTag, 0, LowOrHighDb(-15.0)}, {kMidGainTag, 0, MidDb(-12.0)}, {kMidFrequencyTag, 0, MidKHz(0.15)}},
     100.0},
    {"all three at +15, +12, +15 dB, 150 Hz",
     {{kLowGainTag, 0, LowOrHighDb(15.0)}, {kMidGainTag, 0, MidDb(12.0)}, {kMidFrequencyTag, 0, MidKHz(0.15)},
      {kHighGainTag, 0, LowOrHighDb(15.0)}},
     150.0},
  };
  for (const Case& c : cases)
  {
    for (const Step& step : {Step{24.0, -24.0}, Step{-24.0, 24.0}})
    {
      Settings settings{true, true, 0.0, c.mEqualiser};
      const std::string what = std::string(c.mName) + ", " + Describe(settings, step);
      // A mismatch here lasts as long as the ramp, many periods.
      const Levels l = AutomatedStep(settings, step, c.mFreq, EEnvelope::kHalfPeriodCrest);
      std::printf("%-80s %+6.2f %+6.2f\n", what.c_str(), l.OverLouderDb(), l.UnderQuieterDb());
      ExpectWithinBounds(l, what);
    }
  }
}

TEST(InputGain, ARestoredStateWithAnotherInputWhileAudioPlaysStaysBetweenTheSteadyLevels)
{
  for (const Settings& settings : {Settings{true, true, 0.0}, Settings{false, false, 0.0}, Settings{true, false, 12.0}})
  {
    for (const Step& step : {Step{24.0, -24.0}, Step{-24.0, 24.0}})
    {
      const std::string what = "restored state, " + Describe(settings, step);
      TonePlayer player(settings, step.mFromDb, 64);
      player.PlayTo(kChange);
      // The host restores a state that differs only in Input between two blocks, as a preset browser does.
      StateFields fields = ParseState(player.Host().State());
      ASSERT_DOUBLE_EQ(fields.mValues[kInputTag], step.mFromDb);
      fields.mValues[kInputTag] = step.mToDb;
      ASSERT_TRUE(player.Host().Instance().SetState(MakeState(fields)));
      player.PlayToTheEnd();
      ExpectWithinBounds(Levels(player.Out(), kChange), what);
    }
  }
}

TEST(InputGain, SwitchesToggledAroundAnInputChangeGiveNoBurst)
{
  // Without compression every Input gives the same steady level. A switch toggle itself may leave a gap (the
  // oversampling filters start from silence when switched in) but never a burst.
  struct Event
  {
    size_t mAt;
    std::vector<ParamChange> mChanges;
  };
  struct Case
  {
    const char* mName;
    bool mEq, mOs;
    double mFromDb;
    std::vector<Event> mEvents;
  };
  const Case cases[] = {
    {"oversampling off, Input down, oversampling on again", true, true, 24.0,
     {{9600, {{kOversamplingTag, 0, 0.0}}},
      {kChange, {{kInputTag, 0, GainDb(-24.0)}}},
      {38400, {{kOversamplingTag, 0, 1.0}}}}},
    {"Input down, oversampling off while it ramps", true, true, 24.0,
     {{kChange, {{kInputTag, 0, GainDb(-24.0)}}}, {kChange + 1000, {{kOversamplingTag, 0, 0.0}}}}},
    {"Input down, oversampling on while it ramps", false, false, 24.0,
     {{kChange, {{kInputTag, 0, GainDb(-24.0)}}}, {kChange + 1000, {{kOversamplingTag, 0, 1.0}}}}},
    {"Input up, equaliser out and in while it ramps", true, false, -24.0,
     {{kChange, {{kInputTag, 0, GainDb(24.0)}}},
      {kChange + 500, {{kEqOnTag, 0, 0.0}}},
      {kChange + 1500, {{kEqOnTag, 0, 1.0}}}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    TonePlayer player(Settings{c.mEq, c.mOs, 0.0}, c.mFromDb, 64);
    for (const Event& event : c.mEvents)
    {
      // A block of one sample carries each change, so that it comes exactly there.
      player.PlayTo(event.mAt);
      player.PlayTo(event.mAt + 1, event.mChanges);
    }
    player.PlayToTheEnd();
    const double peak = MaxAbs(player.Out(), kSteadyWindow, kLength);
    EXPECT_LE(Db(peak / kToneAmp), kBoundDb) << "peak " << peak;
  }
}

TEST(InputGain, DenseRandomAutomationNeverPassesTheSteadyLevel)
{
  // Without compression every Input gives the same steady level, and compression only lowers it: whatever the
  // automation does, the output stays within the bound of the uncompressed level.
  unsigned seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  for (const Settings& settings : EverySwitchCombination())
  {
    SCOPED_TRACE(settings.Name());
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start(true, 512));
    const std::vector<double> in = Signal<double>(96000, kToneAmp, kToneFreq);
    double peak = 0.0;
    std::vector<ParamChange> changes = settings.Changes(0.0);
    for (size_t start = 0; start < in.size();)
    {
      // Blocks of 1 to 512 samples; most carry a new Input anywhere in its range, in whole tenths of a dB.
      const size_t n = std::min(in.size() - start, static_cast<size_t>(1 + next() * 511.0));
      if (start > 0 && next() < 0.8)
        changes.push_back({kInputTag, 0, GainDb(std::round(next() * 480.0) / 10.0 - 24.0)});
      std::vector<double> l(in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(start + n));
      std::vector<double> outL, outR;
      ASSERT_TRUE(host.Process(l, l, outL, outR, changes));
      changes.clear();
      peak = std::max(peak, MaxAbs(outL, 0, outL.size()));
      start += n;
    }
    EXPECT_LE(Db(peak / kToneAmp), kBoundDb) << "peak " << peak;
  }
}
