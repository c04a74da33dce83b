// Tests of the envelope follower and compressor: time coefficients, hold and release, gain computer and knee.
#include "Examples/KVOR/Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kvor;

namespace {

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// The effect's settings, applied after every sample as its block processing does.
void ApplyChainSettings(compressor& c, double threshold, double ratio)
{
  c.setAttack(4.0);
  c.setRelease(400.0);
  c.setHold(0.0);
  c.setRatio(ratio);
  c.setThreshold(threshold);
  c.setKneeFactor(0.3);
  c.setLimit(false);
}

} // namespace

TEST(EnvFollower, TimeCoefficientsAtConstructionAndInit)
{
  compressor c;
  // The constructor's values are 5 ms and 50 ms at 44.1 kHz.
  EXPECT_DOUBLE_EQ(c.attackCoef, std::pow(0.01, 1.0 / 220.5));
  EXPECT_DOUBLE_EQ(c.releaseCoef, std::pow(0.01, 1.0 / 2205.0));
  EXPECT_EQ(c.sampleRate, 44100.0);
  EXPECT_EQ(c.ratio, 4.0);
  EXPECT_EQ(c.slope, 0.75);
  EXPECT_TRUE(std::signbit(c.kneeWidth));

  c.env = 0.5;
  c.holdCount = 7;
  c.init(0, 10.0, 100.0, 2.5, 48000.0);
  EXPECT_EQ(c.sampleRate, 48000.0);
  EXPECT_DOUBLE_EQ(c.attackCoef, std::pow(0.01, 1.0 / 480.0));
  EXPECT_DOUBLE_EQ(c.releaseCoef, std::pow(0.01, 1.0 / 4800.0));
  EXPECT_EQ(c.attackCoef, envFollower::TimeCoef(10.0, 48000.0));
  EXPECT_EQ(c.holdSamples, 120);
  EXPECT_EQ(c.env, 0.0);
  EXPECT_EQ(c.holdCount, 0);

  // The setters work at the rate of the last init; a hold is truncated to whole samples.
  c.setAttack(4.0);
  c.setRelease(400.0);
  c.setHold(0.03);
  EXPECT_EQ(c.attackCoef, std::pow(0.01, 1.0 / (48000.0 * 4.0 * 0.001)));
  EXPECT_EQ(c.releaseCoef, std::pow(0.01, 1.0 / (48000.0 * 400.0 * 0.001)));
  EXPECT_EQ(c.holdSamples, 1);

  // A hold too long for the counter saturates rather than wrapping.
  c.setHold(1e12);
  EXPECT_EQ(c.holdSamples, 2147483647);
}

TEST(EnvFollower, AttackHoldThenReleasePerSample)
{
  envFollower e;
  e.init(0, 5.0, 50.0, 0.0, 48000.0);
  e.holdSamples = 3;

  // A rise moves by the attack coefficient and restarts the hold.
  const double first = e.process(-1.0);
  EXPECT_EQ(first, (0.0 - 1.0) * e.attackCoef + 1.0);
  double env = first;
  for (int i = 0; i < 1000; ++i)
    env = e.process(1.0);
  EXPECT_GT(env, 0.99);

  // A fall waits holdSamples samples, then decays by the release coefficient each sample.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(e.process(0.0), env);
  for (int i = 0; i < 50; ++i)
  {
    const double next = e.process(0.0);
    EXPECT_EQ(next, env * e.releaseCoef);
    env = next;
  }
  // Without hold the decay starts at once.
  compressor c;
  c.init(0, 10.0, 100.0, 0.0, 48000.0);
  c.process(1.0);
  const double loud = c.env;
  c.process(0.0);
  EXPECT_EQ(c.env, loud * c.releaseCoef);
}

TEST(Compressor, SettingsRecomputeTheKneeOnlyOnChange)
{
  compressor c;
  c.init(0, 4.0, 400.0, 0.0, 48000.0);
  ApplyChainSettings(c, -18.0, 4.0);
  EXPECT_NEAR(c.kneeWidth, 5.4, 1e-12);
  EXPECT_NEAR(c.kneeLow, -20.7, 1e-12);
  EXPECT_NEAR(c.kneeHigh, -15.3, 1e-12);
  EXPECT_EQ(c.slope, 0.75);
  EXPECT_EQ(c.limit, 0);

  // An equal value leaves the knee alone.
  c.kneeWidth = 1.0;
  c.setThreshold(-18.0);
  c.setRatio(4.0);
  c.setKneeFactor(0.3);
  EXPECT_EQ(c.kneeWidth, 1.0);
  c.setRatio(2.0);
  EXPECT_NEAR(c.kneeWidth, 5.4, 1e-12);
  EXPECT_EQ(c.slope, 0.75); // the slope follows the ratio only through setLimit

  c.setLimit(true);
  EXPECT_EQ(c.slope, 1.0);
  EXPECT_EQ(c.limit, 1);
  c.setLimit(false);
  EXPECT_EQ(c.slope, 0.5);
}

TEST(Compressor, SteadyLevelAboveTheKneeIsReducedByTheSlope)
{
  compressor c;
  c.init(0, 10.0, 100.0, 0.0, 48000.0);
  ApplyChainSettings(c, -18.0, 4.0);

  const double x = DbToGain(-9.0);
  double out = 0.0;
  for (int i = 0; i < 48000; ++i)
  {
    out = c.process(x);
    c.setLimit(false);
  }
  EXPECT_NEAR(c.grDb, -6.75, 1e-9);
  EXPECT_NEAR(out, x * DbToGain(-6.75), 1e-12);

  // Below the knee nothing changes.
  for (int i = 0; i < 48000; ++i)
  {
    out = c.process(DbToGain(-30.0));
    c.setLimit(false);
  }
  EXPECT_EQ(c.grDb, 0.0);
  EXPECT_EQ(out, DbToGain(-30.0));
}

TEST(Compressor, KneeRewritesTheSlopeUntilItIsRestored)
{
  compressor c;
  c.init(0, 10.0, 100.0, 0.0, 48000.0);
  ApplyChainSettings(c, -18.0, 4.0);
  c.setHold(1000.0); // silence below keeps the envelope where it is put
  c.env = DbToGain(-18.0);

  c.process(0.0);
  // Halfway into the knee: slope 0.25 x 0.75, counted from the knee's lower bound.
  EXPECT_NEAR(c.slope, 0.1875, 1e-12);
  EXPECT_NEAR(c.grDb, -2.7 * 0.1875, 1e-12);

  // Without the restore the next sample builds on the rewritten slope.
  c.process(0.0);
  EXPECT_NEAR(c.slope, 0.25 * 0.1875, 1e-12);
  c.setLimit(false);
  EXPECT_EQ(c.slope, 0.75);
}

TEST(Compressor, NoGainChangeWithRatioOneOrSilentEnvelope)
{
  const std::vector<double> signal = {1.0, -0.5, 0.9, 0.0, 2.0, -3.0, 1e-6, 0.25};

  // Ratio 1: slope 0, the gain computer gives 0 at every level.
  compressor unity;
  unity.init(0, 4.0, 400.0, 0.0, 48000.0);
  ApplyChainSettings(unity, -18.0, 1.0);
  for (double x : signal)
  {
    EXPECT_EQ(unity.process(x), x);
    EXPECT_EQ(unity.grDb, 0.0);
    unity.setLimit(false);
  }

  // An envelope of 0 is minus infinity dB: +inf (or NaN with slope 0) from the gain computer gives no change.
  for (double ratio : {4.0, 1.0})
  {
    compressor c;
    c.init(0, 4.0, 400.0, 0.0, 48000.0);
    ApplyChainSettings(c, -18.0, ratio);
    EXPECT_EQ(c.process(0.0), 0.0);
    EXPECT_EQ(c.grDb, 0.0);
    c.attackCoef = 1.0; // the envelope never rises from 0
    for (double x : signal)
    {
      EXPECT_EQ(c.process(x), x);
      EXPECT_EQ(c.env, 0.0);
      EXPECT_EQ(c.grDb, 0.0);
    }
  }
}

TEST(Compressor, GainComputerRoundsAsWritten)
{
  // Other code reproduces the compressor's output bit for bit, so the gain computer is checked literally on a
  // signal that moves through silence, the knee and above it.
  compressor c;
  c.init(0, 10.0, 100.0, 0.0, 48000.0);
  ApplyChainSettings(c, -18.0, 4.0);
  const double kneeWidth = -(-18.0) * 0.3;
  const double kneeLow = -18.0 - kneeWidth / 2.0;
  const double kneeHigh = -18.0 + kneeWidth / 2.0;
  const double attack = c.attackCoef;
  const double release = c.releaseCoef;
  double env = 0.0;
  int inKnee = 0;
  int above = 0;
  for (int i = 0; i < 4000; ++i)
  {
    const double x = (i / 1000 % 2 ? 0.4 : 0.12) * std::sin(i * 0.05) * (i % 1000 < 900 ? 1.0 : 0.0);
    const double a = std::fabs(x);
    env = a > env ? (env - a) * attack + a : (env - a) * release + a;
    const double level = std::log(std::fabs(env)) * 8.685889638065037;
    double slope = 0.75;
    double g;
    if (kneeLow < level && level < kneeHigh)
    {
      ++inKnee;
      slope = ((level - kneeLow) / kneeWidth * 0.5) * slope;
      g = (kneeLow - level) * slope;
    }
    else
    {
      g = (-18.0 - level) * slope;
      if (g > 0.0 || std::isnan(g))
        g = 0.0;
      above += g < 0.0 ? 1 : 0;
    }
    ASSERT_EQ(c.process(x), x * std::exp(g * 0.1151292546497)) << i;
    ASSERT_EQ(c.grDb, g) << i;
    c.setLimit(false);
  }
  EXPECT_GT(inKnee, 100);
  EXPECT_GT(above, 100);
}
