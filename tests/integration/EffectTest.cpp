// The effect's sound as a host hears it through the bundle: defaults, the denormal offset on silence, a flat
// chain apart from its delay, the input drive divided out again, the output gain, and the mono layout.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::ParamChange;

namespace {

/** The largest difference between out and in delayed by delay samples, from sample `from` on. */
double MaxDelayedError(const std::vector<double>& in, const std::vector<double>& out, size_t delay, size_t from)
{
  double worst = 0.0;
  for (size_t i = std::max(from, delay); i < out.size(); ++i)
    worst = std::max(worst, std::fabs(out[i] - in[i - delay]));
  return worst;
}

std::vector<double> RenderLeft(const std::vector<double>& in, const std::vector<ParamChange>& changes, int block = 256)
{
  KvorHost host;
  EXPECT_TRUE(host.Ok());
  EXPECT_TRUE(host.Start(true, block));
  std::vector<double> outL, outR;
  EXPECT_TRUE(host.Render(in, in, block, outL, outR, changes));
  EXPECT_EQ(outL, outR);
  return outL;
}

} // namespace

TEST(Effect, PlainValuesAfterInitialize)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  for (ParamID tag = 0; tag < static_cast<ParamID>(kNumParams); ++tag)
    EXPECT_DOUBLE_EQ(host.Controller()->normalizedParamToPlain(tag, host.Controller()->getParamNormalized(tag)), kPlainDefaults[tag])
      << "parameter " << tag;
}

TEST(Effect, SilenceGivesTheAlternatingDenormalOffset)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(true, 256));
  std::vector<double> silence(256, 0.0), outL, outR;
  ASSERT_TRUE(host.Process(silence, silence, outL, outR));
  for (size_t i = 0; i < 8; ++i)
  {
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    EXPECT_NEAR(outL[i], sign * 1e-15, 1e-16) << "sample " << i;
    EXPECT_EQ(outR[i], outL[i]);
  }
  // It never grows: still tiny at the end of the block.
  for (double v : outL)
    ASSERT_LE(std::fabs(v), 1.1e-15);
}

TEST(Effect, DefaultChainIsFlatApartFromTheEqualiserDelay)
{
  // A quiet 1 kHz sine, where the saturation is linear and the compressor at amount 0 has a ratio of 1.
  const auto in = Signal<double>(4800, 0.01, 1000.0);
  const auto out = RenderLeft(in, {});
  const double amplitude = 0.01;
  EXPECT_LT(MaxDelayedError(in, out, 16, 1200), 0.01 * amplitude);
  EXPECT_NEAR(Rms(out, 1200) / Rms(in, 1200), 1.0, 1e-4);
  // Any other alignment is clearly worse: the delay is 16 samples.
  EXPECT_GT(MaxDelayedError(in, out, 15, 1200), 5.0 * MaxDelayedError(in, out, 16, 1200));
  EXPECT_GT(MaxDelayedError(in, out, 17, 1200), 5.0 * MaxDelayedError(in, out, 16, 1200));
}

TEST(Effect, InputDriveIsDividedOutAgain)
{
  const auto in = Signal<double>(4800, 0.01, 1000.0);
  const auto plain = RenderLeft(in, {{kCompOnTag, 0, 0.0}});
  const auto driven = RenderLeft(in, {{kCompOnTag, 0, 0.0}, {kInputTag, 0, GainDb(6.0)}});
  EXPECT_NEAR(Rms(driven, 1200) / Rms(plain, 1200), 1.0, 1e-5);
  EXPECT_LT(MaxDelayedError(plain, driven, 0, 1200), 1e-5 * 0.01);
}

TEST(Effect, OutputGainScalesTheResult)
{
  const auto in = Signal<double>(2048, 0.3, 440.0, 0.1, 21);
  const auto unity = RenderLeft(in, {{kCompressionTag, 0, 0.3}});
  for (double db : {-6.0, -24.0, 3.0, 24.0})
  {
    SCOPED_TRACE(std::to_string(db) + " dB");
    const auto scaled = RenderLeft(in, {{kCompressionTag, 0, 0.3}, {kOutputTag, 0, GainDb(db)}});
    const double gain = std::pow(10.0, db / 20.0);
    for (size_t i = 0; i < in.size(); ++i)
      ASSERT_NEAR(scaled[i], unity[i] * gain, 1e-12 * std::max(1.0, gain)) << "sample " << i;
  }
  // -6 dB is (nearly) half the level.
  const auto half = RenderLeft(in, {{kCompressionTag, 0, 0.3}, {kOutputTag, 0, GainDb(-6.0)}});
  EXPECT_NEAR(Rms(half) / Rms(unity), 0.5, 0.0013);
  EXPECT_NEAR(Rms(half) / Rms(unity), std::pow(10.0, -6.0 / 20.0), 1e-9);
}

TEST(Effect, MonoLayoutProcessesOneChannelAsStereoWithASilentPartner)
{
  const std::vector<ParamChange> changes = {{kCompressionTag, 0, 0.4}, {kLowGainTag, 0, 0.8}, {kOversamplingTag, 0, 1.0}};
  const auto signal = Signal<double>(1024, 0.5, 200.0, 0.2, 22);

  KvorHost mono;
  ASSERT_TRUE(mono.Ok());
  ASSERT_TRUE(mono.Instance().SetBusArrangements({0x80000}, {0x80000}));
  ASSERT_TRUE(mono.Start(true, 256));
  std::vector<double> monoOut;
  for (size_t start = 0; start < signal.size(); start += 256)
  {
    std::vector<double> block(signal.begin() + static_cast<long>(start), signal.begin() + static_cast<long>(start + 256));
    std::vector<double> out(256, 7.0);
    const double* inputs[] = {block.data()};
    double* outputs[] = {out.data()};
    ASSERT_TRUE(mono.Instance().Process(inputs, 1, outputs, 1, 256, start == 0 ? changes.data() : nullptr,
                                        start == 0 ? static_cast<int32>(changes.size()) : 0));
    monoOut.insert(monoOut.end(), out.begin(), out.end());
  }
  EXPECT_EQ(mono.Instance().GetLatencySamples(), 80u);

  KvorHost stereo;
  ASSERT_TRUE(stereo.Ok());
  ASSERT_TRUE(stereo.Start(true, 256));
  std::vector<double> silence(signal.size(), 0.0), outL, outR;
  ASSERT_TRUE(stereo.Render(signal, silence, 256, outL, outR, changes));
  EXPECT_EQ(monoOut, outL);
  EXPECT_GT(Rms(monoOut), 0.1);
}
