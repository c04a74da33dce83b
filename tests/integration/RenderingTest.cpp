// Rendering through the bundle: 32- and 64-bit agree, only a queue's last point counts, and only changes that
// come with a block change the sound.
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::ParamChange;

namespace {

/** A busy setting: every stage does something. */
const std::vector<ParamChange> BUSY = {
  {INPUT, 0, GainDb(6.0)},        {OUTPUT, 0, GainDb(-3.0)}, {COMPRESSION, 0, 0.4},
  {LOW_GAIN, 0, 0.7},             {MID_GAIN, 0, 0.3},        {MID_FREQUENCY, 0, 0.2},
  {HIGH_GAIN, 0, 0.6},            {OVERSAMPLING, 0, 1.0},
};

/** Renders left/right (given as float samples) at one sample size, with BUSY in the first block and a change of
 *  the Compression and Output in a later one. */
template <typename T>
void RenderBusy(const std::vector<float>& left, const std::vector<float>& right, std::vector<double>& outL,
                std::vector<double>& outR)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(sizeof(T) == sizeof(double), 256));
  outL.clear();
  outR.clear();
  for (size_t start = 0; start < left.size(); start += 256)
  {
    std::vector<T> l(left.begin() + static_cast<long>(start), left.begin() + static_cast<long>(start + 256));
    std::vector<T> r(right.begin() + static_cast<long>(start), right.begin() + static_cast<long>(start + 256));
    std::vector<T> ol, orr;
    std::vector<ParamChange> changes;
    if (start == 0)
      changes = BUSY;
    else if (start == 1024)
      changes = {{COMPRESSION, 17, 0.8}, {OUTPUT, 200, GainDb(2.5)}, {COMP_ON, 3, 0.0}};
    ASSERT_TRUE(host.Process(l, r, ol, orr, changes));
    outL.insert(outL.end(), ol.begin(), ol.end());
    outR.insert(outR.end(), orr.begin(), orr.end());
  }
}

} // namespace

TEST(Rendering, ThirtyTwoAndSixtyFourBitAgree)
{
  const auto left = Signal<float>(2048, 0.6, 220.0, 0.2, 7);
  const auto right = Signal<float>(2048, 0.3, 3000.0, 0.4, 8);
  std::vector<double> l64, r64, l32, r32;
  RenderBusy<double>(left, right, l64, r64);
  RenderBusy<float>(left, right, l32, r32);
  ASSERT_EQ(l64.size(), left.size());
  ASSERT_EQ(l32.size(), left.size());
  // The 32-bit path works in 64 bits inside: its output is the 64-bit output rounded to float.
  for (size_t i = 0; i < l64.size(); ++i)
  {
    ASSERT_EQ(static_cast<float>(l32[i]), static_cast<float>(l64[i])) << "left sample " << i;
    ASSERT_EQ(static_cast<float>(r32[i]), static_cast<float>(r64[i])) << "right sample " << i;
  }
  EXPECT_GT(Rms(l64), 0.05);
}

TEST(Rendering, OnlyTheLastPointOfAQueueCounts)
{
  const auto in = Signal<double>(512, 0.5, 500.0, 0.1, 9);
  auto render = [&](const std::vector<ParamChange>& changes) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, 512));
    std::vector<double> outL, outR;
    EXPECT_TRUE(host.Process(in, in, outL, outR, changes));
    return outL;
  };
  const auto threePoints = render({{OUTPUT, 0, 1.0}, {OUTPUT, 100, 0.0}, {OUTPUT, 300, GainDb(-12.0)}});
  const auto lastOnly = render({{OUTPUT, 300, GainDb(-12.0)}});
  const auto firstOnly = render({{OUTPUT, 0, 1.0}});
  EXPECT_EQ(threePoints, lastOnly);
  EXPECT_NE(threePoints, firstOnly);
  // The last point's value holds for the whole block: -12 dB is a quarter of the level.
  const auto unchanged = render({});
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_NEAR(threePoints[i], unchanged[i] * std::pow(10.0, -12.0 / 20.0), 1e-12) << "sample " << i;
}

TEST(Rendering, ControllerValuesDoNotChangeTheSoundChangesWithABlockDo)
{
  const auto in = Signal<double>(1024, 0.5, 440.0, 0.1, 10);
  auto render = [&](bool viaController, bool viaProcess) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, 1024));
    if (viaController)
    {
      EXPECT_EQ(host.Controller()->setParamNormalized(OUTPUT, 0.0), kResultOk);
      EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(OUTPUT), 0.0);
    }
    std::vector<double> outL, outR;
    EXPECT_TRUE(host.Process(in, in, outL, outR, viaProcess ? std::vector<ParamChange>{{OUTPUT, 0, 0.0}}
                                                            : std::vector<ParamChange>{}));
    return outL;
  };
  const auto reference = render(false, false);
  EXPECT_EQ(render(true, false), reference);
  const auto viaProcess = render(false, true);
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_NEAR(viaProcess[i], reference[i] / 16.0, 0.02 * std::fabs(reference[i]) + 1e-12) << "sample " << i;
  EXPECT_NEAR(Rms(viaProcess, 64) / Rms(reference, 64), std::pow(10.0, -24.0 / 20.0), 1e-9);
}

TEST(Rendering, InPlaceBuffersGiveTheSameSoundAsSeparateOnes)
{
  const auto left = Signal<double>(4 * BLOCK, 0.7, 150.0, 0.3, 16);
  const auto right = Signal<double>(4 * BLOCK, 0.2, 5000.0, 0.3, 17);
  for (bool use64Bit : {true, false})
  {
    SCOPED_TRACE(use64Bit ? "64-bit" : "32-bit");
    KvorHost inPlace;
    KvorHost separate;
    ASSERT_TRUE(inPlace.Ok() && separate.Ok());
    ASSERT_TRUE(inPlace.Start(use64Bit, BLOCK) && separate.Start(use64Bit, BLOCK));
    plug::host::ParameterChanges changes;
    for (int b = 0; b < 4; ++b)
    {
      changes.Clear();
      if (b == 0)
      {
        for (const ParamChange& change : BUSY)
          changes.AddChange(change.mTag, change.mOffset, change.mValue);
      }
      auto run = [&](auto sample) {
        using T = decltype(sample);
        std::vector<T> l(left.begin() + b * BLOCK, left.begin() + (b + 1) * BLOCK);
        std::vector<T> r(right.begin() + b * BLOCK, right.begin() + (b + 1) * BLOCK);
        std::vector<T> inL = l, inR = r, outL(BLOCK), outR(BLOCK);
        T* shared[] = {l.data(), r.data()};
        T* inputs[] = {inL.data(), inR.data()};
        T* outputs[] = {outL.data(), outR.data()};
        ASSERT_EQ(ProcessDirect<T>(inPlace.Processor(), BLOCK, shared, 2, shared, 2, &changes), kResultOk);
        ASSERT_EQ(ProcessDirect<T>(separate.Processor(), BLOCK, inputs, 2, outputs, 2, &changes), kResultOk);
        ASSERT_EQ(l, outL) << "block " << b;
        ASSERT_EQ(r, outR) << "block " << b;
      };
      if (use64Bit)
        run(0.0);
      else
        run(0.f);
    }
  }
}
