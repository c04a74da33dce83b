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
const std::vector<ParamChange> kBusy = {
  {kInputTag, 0, GainDb(6.0)},        {kOutputTag, 0, GainDb(-3.0)}, {kCompressionTag, 0, 0.4},
  {kLowGainTag, 0, 0.7},             {kMidGainTag, 0, 0.3},        {kMidFrequencyTag, 0, 0.2},
  {kHighGainTag, 0, 0.6},            {kOversamplingTag, 0, 1.0},
};

/** Renders left/right (given as float samples) at one sample size, with kBusy in the first block and a change of
 *  the Compression and Output in a later one. */
template <typename T>
void RenderBusy(const std::vector<float>& left, const std::vector<float>& right, std::vector<double>& outL,
                std::vector<double>& outR)
{
  // A fresh host per call, so both sample sizes start from the same state.
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // sizeof(T) == sizeof(double) selects 64-bit processing; the 256-sample maximum matches the
  // chunk size below.
  ASSERT_TRUE(host.Start(sizeof(T) == sizeof(double), 256));
  outL.clear();
  outR.clear();
  // Needs left.size() to be a multiple of 256 for the iterator ranges below to stay in bounds;
  // callers pass 2048 samples, eight chunks.
  for (size_t start = 0; start < left.size(); start += 256)
  {
    // Builds the chunk as T; for double this widens each float exactly.
    std::vector<T> l(left.begin() + static_cast<long>(start), left.begin() + static_cast<long>(start + 256));
    std::vector<T> r(right.begin() + static_cast<long>(start), right.begin() + static_cast<long>(start + 256));
    // Named orr because "or" is an alternative operator token in C++.
    std::vector<T> ol, orr;
    std::vector<ParamChange> changes;
    // Chunk 0 gets kBusy. The chunk starting at 1024 (the fifth) gets three changes at offsets 17,
    // 200 and 3, and every other chunk gets none.
    if (start == 0)
      changes = kBusy;
    else if (start == 1024)
      changes = {{kCompressionTag, 17, 0.8}, {kOutputTag, 200, GainDb(2.5)}, {kCompOnTag, 3, 0.0}};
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
  // The same float input goes through both paths, so any difference comes from the processing
  // alone.
  RenderBusy<double>(left, right, l64, r64);
  RenderBusy<float>(left, right, l32, r32);
  ASSERT_EQ(l64.size(), left.size());
  ASSERT_EQ(l32.size(), left.size());
  // The 32-bit path works in 64 bits inside: its output is the 64-bit output rounded to float.
  for (size_t i = 0; i < l64.size(); ++i)
  {
    // l32 holds float samples widened to double, so casting back is exact; the 64-bit sample is
    // rounded, and the two must match bit for bit.
    ASSERT_EQ(static_cast<float>(l32[i]), static_cast<float>(l64[i])) << "left sample " << i;
    ASSERT_EQ(static_cast<float>(r32[i]), static_cast<float>(r64[i])) << "right sample " << i;
  }
  // Keeps the comparison from passing on two silent outputs.
  EXPECT_GT(Rms(l64), 0.05);
}

TEST(Rendering, OnlyTheLastPointOfAQueueCounts)
{
  const auto in = Signal<double>(512, 0.5, 500.0, 0.1, 9);
  // Each call renders one 512-sample block on a fresh host, so no state carries over between
  // variants.
  auto render = [&](const std::vector<ParamChange>& changes) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, 512));
    std::vector<double> outL, outR;
    EXPECT_TRUE(host.Process(in, in, outL, outR, changes));
    return outL;
  };
  // Points at offsets 0, 100 and 300, with the last at -12 dB.
  const auto threePoints = render({{kOutputTag, 0, 1.0}, {kOutputTag, 100, 0.0}, {kOutputTag, 300, GainDb(-12.0)}});
  const auto lastOnly = render({{kOutputTag, 300, GainDb(-12.0)}});
  const auto firstOnly = render({{kOutputTag, 0, 1.0}});
  // Equal to rendering only the last point, so the earlier points had no effect.
  EXPECT_EQ(threePoints, lastOnly);
  // The first point alone sounds different, so the equality above is not trivially true.
  EXPECT_NE(threePoints, firstOnly);
  // The last point's value holds for the whole block: -12 dB is a quarter of the level.
  const auto unchanged = render({});
  // -12 dB is a factor of 10^(-12/20) ≈ 0.251 against the unchanged default of 0 dB, applied from
  // sample 0 although the point sits at offset 300.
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
      // Only the controller's copy changes; the processor does not receive it.
      EXPECT_EQ(host.Controller()->setParamNormalized(kOutputTag, 0.0), kResultOk);
      EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kOutputTag), 0.0);
    }
    std::vector<double> outL, outR;
    EXPECT_TRUE(host.Process(in, in, outL, outR, viaProcess ? std::vector<ParamChange>{{kOutputTag, 0, 0.0}}
                                                            : std::vector<ParamChange>{}));
    return outL;
  };
  const auto reference = render(false, false);
  // The controller-side change leaves the output identical to the reference.
  EXPECT_EQ(render(true, false), reference);
  const auto viaProcess = render(false, true);
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_NEAR(viaProcess[i], reference[i] / 16.0, 0.02 * std::fabs(reference[i]) + 1e-12) << "sample " << i;
  // The level ratio must match the -24 dB factor to 1e-9.
  EXPECT_NEAR(Rms(viaProcess, 64) / Rms(reference, 64), std::pow(10.0, -24.0 / 20.0), 1e-9);
}

TEST(Rendering, InPlaceBuffersGiveTheSameSoundAsSeparateOnes)
{
  // Four blocks of kBlock samples each.
  const auto left = Signal<double>(4 * kBlock, 0.7, 150.0, 0.3, 16);
  const auto right = Signal<double>(4 * kBlock, 0.2, 5000.0, 0.3, 17);
  for (bool use64Bit : {true, false})
  {
    SCOPED_TRACE(use64Bit ? "64-bit" : "32-bit");
    KvorHost inPlace;
    KvorHost separate;
    ASSERT_TRUE(inPlace.Ok() && separate.Ok());
    ASSERT_TRUE(inPlace.Start(use64Bit, kBlock) && separate.Start(use64Bit, kBlock));
    // One queue feeds both processors in each block; it is cleared so only block 0 carries kBusy.
    plug::host::ParameterChanges changes;
    for (int b = 0; b < 4; ++b)
    {
      changes.Clear();
      if (b == 0)
      {
        for (const ParamChange& change : kBusy)
          changes.AddChange(change.mTag, change.mOffset, change.mValue);
      }
      // A generic lambda; passing 0.0 or 0.f makes T double or float.
      auto run = [&](auto sample) {
        using T = decltype(sample);
        std::vector<T> l(left.begin() + b * kBlock, left.begin() + (b + 1) * kBlock);
        std::vector<T> r(right.begin() + b * kBlock, right.begin() + (b + 1) * kBlock);
        // inL and inR are separate copies, so the second processor reads the same input that the
        // first overwrote in place.
        std::vector<T> inL = l, inR = r, outL(kBlock), outR(kBlock);
        // The same arrays are passed as both input and output.
        T* shared[] = {l.data(), r.data()};
        T* inputs[] = {inL.data(), inR.data()};
        T* outputs[] = {outL.data(), outR.data()};
        ASSERT_EQ(ProcessDirect<T>(inPlace.Processor(), kBlock, shared, 2, shared, 2, &changes), kResultOk);
        ASSERT_EQ(ProcessDirect<T>(separate.Processor(), kBlock, inputs, 2, outputs, 2, &changes), kResultOk);
        // l now holds the in-place output and must equal the separate output.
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
