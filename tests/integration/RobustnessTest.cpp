// Processing calls a careless host makes: blocks longer than promised, missing or null buffers, channel counts
// other than negotiated, processing before set-up, parameter values that are not numbers, unusable set-ups and
// empty blocks. None may crash or overrun (the suite also runs under AddressSanitizer).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/ExpectedSound.h"
#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::ParamChange;

namespace {

template <typename T>
void LongBlockIsProcessedInChunks()
{
  const bool use64Bit = sizeof(T) == sizeof(double);
  const auto left = Signal<T>(1000, 0.5, 350.0, 0.3, 11);
  const auto right = Signal<T>(1000, 0.4, 2500.0, 0.3, 12);
  const std::vector<ParamChange> changes = {{kCompressionTag, 0, 0.5}, {kOversamplingTag, 0, 1.0}, {kHighGainTag, 0, 0.8}};

  // One block of 1000 samples to a plug-in told to expect at most 64 (the host library refuses that, so the
  // process data is made by hand).
  KvorHost longBlock;
  ASSERT_TRUE(longBlock.Ok());
  ASSERT_TRUE(longBlock.Start(use64Bit, kBlock));
  std::vector<T> inL = left, inR = right, outL(left.size()), outR(left.size());
  T* inputs[] = {inL.data(), inR.data()};
  T* outputs[] = {outL.data(), outR.data()};
  plug::host::ParameterChanges queue;
  for (const ParamChange& change : changes)
    queue.AddChange(change.mTag, change.mOffset, change.mValue);
  ASSERT_EQ(ProcessDirect<T>(longBlock.Processor(), 1000, inputs, 2, outputs, 2, &queue), kResultOk);
  EXPECT_EQ(inL, left); // inputs are only read

  // The same audio in short blocks of a plug-in set up for them.
  KvorHost shortBlocks;
  ASSERT_TRUE(shortBlocks.Ok());
  ASSERT_TRUE(shortBlocks.Start(use64Bit, kBlock));
  std::vector<T> refL, refR;
  ASSERT_TRUE(shortBlocks.Render(left, right, 50, refL, refR, changes));

  EXPECT_EQ(outL, refL);
  EXPECT_EQ(outR, refR);
  EXPECT_EQ(longBlock.Instance().GetLatencySamples(), 80u);
}

} // namespace

TEST(Robustness, BlockLongerThanTheSetUpIsProcessedInChunks64)
{
  LongBlockIsProcessedInChunks<double>();
}

TEST(Robustness, BlockLongerThanTheSetUpIsProcessedInChunks32)
{
  LongBlockIsProcessedInChunks<float>();
}

TEST(Robustness, MissingAndNullBuffers)
{
  // What the host leaves out, and so what the plug-in must read as silence and where it must not write.
  struct Case
  {
    const char* mName;
    bool mNullInputArray, mNullOutputArray, mNullLeftIn, mNullLeftOut, mWithInputBus, mWithOutputBus;
  };
  const Case cases[] = {
    {"null input array", true, false, false, false, true, true},
    {"null output array", false, true, false, false, true, true},
    {"null left channel pointers", false, false, true, true, true, true},
    {"null left input pointer", false, false, true, false, true, true},
    {"null left output pointer", false, false, false, true, true, true},
    {"no buses at all", false, false, false, false, false, false},
    {"no input bus", false, false, false, false, false, true},
    {"no output bus", false, false, false, false, true, false},
  };
  auto run = [](const Case& c, auto sample) {
    using T = decltype(sample);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start(sizeof(T) == sizeof(double), kBlock));
    std::vector<T> in(kBlock, T(0.5)), outL(kBlock, T(7)), outR(kBlock, T(7));
    T* inputs[] = {c.mNullLeftIn ? nullptr : in.data(), in.data()};
    T* outputs[] = {c.mNullLeftOut ? nullptr : outL.data(), outR.data()};
    ASSERT_EQ(ProcessDirect<T>(host.Processor(), kBlock, c.mNullInputArray ? nullptr : inputs, 2,
                               c.mNullOutputArray ? nullptr : outputs, 2, nullptr, c.mWithInputBus, c.mWithOutputBus),
              kResultOk);

    const bool readsRight = !c.mNullInputArray && c.mWithInputBus;
    const bool readsLeft = readsRight && !c.mNullLeftIn;
    const bool writesRight = !c.mNullOutputArray && c.mWithOutputBus;
    const bool writesLeft = writesRight && !c.mNullLeftOut;
    std::vector<T> expectedL, expectedR;
    ExpectedOutput(PlainValues(), kRate, std::vector<T>(kBlock, readsLeft ? T(0.5) : T(0)),
                   std::vector<T>(kBlock, readsRight ? T(0.5) : T(0)), expectedL, expectedR);
    EXPECT_EQ(FirstDeparture(outL, writesLeft ? expectedL : std::vector<T>(kBlock, T(7))), -1);
    EXPECT_EQ(FirstDeparture(outR, writesRight ? expectedR : std::vector<T>(kBlock, T(7))), -1);
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    run(c, 0.0);
    run(c, 0.f);
  }
}

TEST(Robustness, ABlockWithoutInputsReadsSilenceNotTheLastBlocksBuffers)
{
  for (bool use64Bit : {true, false})
  {
    SCOPED_TRACE(use64Bit ? "64-bit" : "32-bit");
    // The first block's inputs live on (and change) after the call; the second block has no input bus.
    KvorHost host;
    KvorHost reference;
    ASSERT_TRUE(host.Ok() && reference.Ok());
    ASSERT_TRUE(host.Start(use64Bit, kBlock));
    ASSERT_TRUE(reference.Start(use64Bit, kBlock));
    std::vector<double> in64 = Signal<double>(kBlock, 0.5, 1000.0), zero64(kBlock, 0.0), out64(kBlock), ref64(kBlock);
    std::vector<float> in32 = Signal<float>(kBlock, 0.5, 1000.0), zero32(kBlock, 0.f), out32(kBlock), ref32(kBlock);
    if (use64Bit)
    {
      double* inputs[] = {in64.data(), in64.data()};
      double* zeros[] = {zero64.data(), zero64.data()};
      double* outputs[] = {out64.data(), out64.data()};
      double* refOutputs[] = {ref64.data(), ref64.data()};
      ASSERT_EQ(ProcessDirect<double>(host.Processor(), kBlock, inputs, 2, outputs, 2), kResultOk);
      ASSERT_EQ(ProcessDirect<double>(reference.Processor(), kBlock, inputs, 2, refOutputs, 2), kResultOk);
      std::fill(in64.begin(), in64.end(), 0.9);
      ASSERT_EQ(ProcessDirect<double>(host.Processor(), kBlock, inputs, 2, outputs, 2, nullptr, false, true), kResultOk);
      ASSERT_EQ(ProcessDirect<double>(reference.Processor(), kBlock, zeros, 2, refOutputs, 2), kResultOk);
      EXPECT_EQ(out64, ref64);
    }
    else
    {
      float* inputs[] = {in32.data(), in32.data()};
      float* zeros[] = {zero32.data(), zero32.data()};
      float* outputs[] = {out32.data(), out32.data()};
      float* refOutputs[] = {ref32.data(), ref32.data()};
      ASSERT_EQ(ProcessDirect<float>(host.Processor(), kBlock, inputs, 2, outputs, 2), kResultOk);
      ASSERT_EQ(ProcessDirect<float>(reference.Processor(), kBlock, inputs, 2, refOutputs, 2), kResultOk);
      std::fill(in32.begin(), in32.end(), 0.9f);
      ASSERT_EQ(ProcessDirect<float>(host.Processor(), kBlock, inputs, 2, outputs, 2, nullptr, false, true), kResultOk);
      ASSERT_EQ(ProcessDirect<float>(reference.Processor(), kBlock, zeros, 2, refOutputs, 2), kResultOk);
      EXPECT_EQ(out32, ref32);
    }
  }
}

TEST(Robustness, HostChannelCountsOtherThanNegotiated)
{
  const auto signal = Signal<double>(kBlock, 0.5, 700.0, 0.1, 13);
  // The reference: stereo with a silent right channel.
  KvorHost reference;
  ASSERT_TRUE(reference.Ok());
  ASSERT_TRUE(reference.Start(true, kBlock));
  std::vector<double> silence(kBlock, 0.0), refL, refR;
  ASSERT_TRUE(reference.Process(signal, silence, refL, refR));
  // And what silence on both gives.
  KvorHost quiet;
  ASSERT_TRUE(quiet.Ok());
  ASSERT_TRUE(quiet.Start(true, kBlock));
  std::vector<double> quietL, quietR;
  ASSERT_TRUE(quiet.Process(silence, silence, quietL, quietR));

  struct Case
  {
    int32 mIn;
    int32 mOut;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{0, 2}, Case{2, 0}})
  {
    SCOPED_TRACE(std::to_string(c.mIn) + " in, " + std::to_string(c.mOut) + " out");
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start(true, kBlock));
    std::vector<double> in0 = signal, in1(kBlock, 0.0), in2(kBlock, 0.3);
    std::vector<double> out0(kBlock, 7.0), out1(kBlock, 7.0), out2(kBlock, 7.0);
    double* inputs[] = {in0.data(), in1.data(), in2.data()};
    double* outputs[] = {out0.data(), out1.data(), out2.data()};
    ASSERT_EQ(ProcessDirect<double>(host.Processor(), kBlock, inputs, c.mIn, outputs, c.mOut), kResultOk);
    if (c.mOut >= 1)
    {
      EXPECT_EQ(out0, c.mIn >= 1 ? refL : quietL);
    }
    // The second channel is processed (silent, as the host gave it or not at all) when the host gives it an
    // output, untouched otherwise.
    EXPECT_EQ(out1, c.mOut >= 2 ? (c.mIn >= 1 ? refR : quietR) : std::vector<double>(kBlock, 7.0));
    // A third channel, which the plug-in does not have, gets silence.
    EXPECT_EQ(out2, std::vector<double>(kBlock, c.mOut >= 3 ? 0.0 : 7.0));
  }
}

TEST(Robustness, ProcessBeforeSetupProcessing)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // The host library makes its buffers for its own default set-up; the plug-in never heard of any.
  ASSERT_TRUE(host.Instance().Start());
  const auto in = Signal<float>(1024, 0.5, 440.0, 0.2);
  const std::vector<ParamChange> changes = {{kCompressionTag, 0, 0.6}};
  std::vector<float> outL, outR;
  ASSERT_TRUE(host.Process(in, in, outL, outR, changes));
  // It works as if set up at its default rate, 48 kHz.
  std::vector<float> expectedL, expectedR;
  ExpectedOutput(PlainValues(host.Controller(), changes), 48000.0, in, in, expectedL, expectedR);
  EXPECT_EQ(FirstDeparture(outL, expectedL), -1);
  EXPECT_EQ(FirstDeparture(outR, expectedR), -1);
  EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
}

TEST(Robustness, OutputsOfABusTheHostLeftInactiveGetSilence)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // Set up and activated with the output bus deactivated: the host's buffers must not keep what it left there.
  ASSERT_EQ(host.Component()->activateBus(kAudio, kOutput, 0, false), kResultTrue);
  ASSERT_TRUE(host.Instance().SetupProcessing(kRate, kBlock, true));
  ASSERT_EQ(host.Component()->setActive(true), kResultOk);
  ASSERT_EQ(host.Processor()->setProcessing(true), kResultOk);

  auto in = Signal<double>(kBlock, 0.5, 440.0, 0.2);
  std::vector<double> outL(kBlock, 7.0), outR(kBlock, 7.0);
  double* inputs[] = {in.data(), in.data()};
  double* outputs[] = {outL.data(), outR.data()};
  ASSERT_EQ(ProcessDirect<double>(host.Processor(), kBlock, inputs, 2, outputs, 2), kResultOk);
  EXPECT_EQ(outL, std::vector<double>(kBlock, 0.0));
  EXPECT_EQ(outR, std::vector<double>(kBlock, 0.0));
  host.Processor()->setProcessing(false);
  host.Component()->setActive(false);
}

TEST(Robustness, NonNumberParameterValuesAreIgnored)
{
  const auto in = Signal<double>(kBlock, 0.5, 440.0, 0.1, 14);
  auto render = [&](double output, double bypass) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, kBlock));
    plug::host::ParameterChanges changes;
    changes.AddChange(kOutputTag, 0, output);
    changes.AddChange(kBypassTag, 0, bypass);
    std::vector<double> inL = in, inR = in, outL(kBlock), outR(kBlock);
    double* inputs[] = {inL.data(), inR.data()};
    double* outputs[] = {outL.data(), outR.data()};
    EXPECT_EQ(ProcessDirect<double>(host.Processor(), kBlock, inputs, 2, outputs, 2, &changes), kResultOk);
    const std::vector<char> state = host.State();
    EXPECT_EQ(ParseState(state).mValues[kOutputTag], std::isfinite(output) ? -24.0 + 48.0 * std::clamp(output, 0.0, 1.0) : 0.0);
    return outL;
  };
  const auto reference = render(0.5, 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, -nan, inf, -inf})
  {
    SCOPED_TRACE(bad);
    EXPECT_EQ(render(bad, bad), reference);
  }
  // Values outside 0..1 are held to the range.
  EXPECT_EQ(render(7.0, 0.0), render(1.0, 0.0));
  EXPECT_EQ(render(-3.0, 0.0), render(0.0, 0.0));
}

TEST(Robustness, UnusableSetupsAreRefusedAndTheLastGoodOneStays)
{
  const auto in = Signal<double>(kBlock, 0.5, 2000.0, 0.2, 15);
  auto render = [&](bool tryBadSetups) {
    KvorHost host;
    EXPECT_TRUE(host.Ok());
    EXPECT_TRUE(host.Start(true, kBlock, 44100.0));
    std::vector<double> outL, outR, all;
    EXPECT_TRUE(host.Process(in, in, outL, outR, {{kHighGainTag, 0, 1.0}, {kCompressionTag, 0, 0.7}}));
    all = outL;
    if (tryBadSetups)
    {
      for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
      {
        ProcessSetup setup{kRealtime, kSample64, kBlock, rate};
        EXPECT_EQ(host.Processor()->setupProcessing(setup), kResultFalse) << "rate " << rate;
      }
      ProcessSetup wrongSize{kRealtime, 2, kBlock, 48000.0};
      EXPECT_EQ(host.Processor()->setupProcessing(wrongSize), kResultFalse);
    }
    EXPECT_TRUE(host.Process(in, in, outL, outR));
    all.insert(all.end(), outL.begin(), outL.end());
    return all;
  };
  EXPECT_EQ(render(true), render(false));
}

TEST(Robustness, EmptyBlocksStillReportTheLatency)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(true, kBlock));
  EXPECT_TRUE(host.Apply({}, 0));
  EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  EXPECT_TRUE(host.Apply({{kOversamplingTag, 0, 1.0}}, 0));
  EXPECT_EQ(host.Instance().GetLatencySamples(), 80u);
  // Even with no buffers at all.
  plug::host::ParameterChanges changes;
  changes.AddChange(kEqOnTag, 0, 0.0);
  EXPECT_EQ(ProcessDirect<double>(host.Processor(), 0, nullptr, 0, nullptr, 0, &changes, false, false), kResultOk);
  EXPECT_EQ(host.Instance().GetLatencySamples(), 64u);
  // A negative sample count is an empty block too.
  changes.Clear();
  changes.AddChange(kOversamplingTag, 0, 0.0);
  std::vector<double> buffer(kBlock, 0.25);
  double* buffers[] = {buffer.data(), buffer.data()};
  EXPECT_EQ(ProcessDirect<double>(host.Processor(), -5, buffers, 2, buffers, 2, &changes), kResultOk);
  EXPECT_EQ(host.Instance().GetLatencySamples(), 0u);
  EXPECT_EQ(buffer, std::vector<double>(kBlock, 0.25));
}

TEST(Robustness, ExtremeMaximumBlockSizesAndSampleRates)
{
  struct Case
  {
    int32 mMaxBlock;
    double mRate;
  };
  // A maximum of 0 or far beyond any real block must neither allocate without bound nor overrun; rates from
  // telephone quality to eight times 48 kHz must give what the formulas give with every stage busy.
  for (const Case& c : {Case{0, 48000.0}, Case{1 << 30, 48000.0}, Case{-5, 44100.0}, Case{256, 8000.0},
                        Case{256, 11025.0}, Case{256, 22050.0}, Case{256, 192000.0}, Case{256, 384000.0}})
  {
    SCOPED_TRACE("maximum block " + std::to_string(c.mMaxBlock) + " at " + std::to_string(c.mRate) + " Hz");
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ProcessSetup setup{kRealtime, kSample64, c.mMaxBlock, c.mRate};
    ASSERT_EQ(host.Processor()->setupProcessing(setup), kResultOk);
    ASSERT_TRUE(host.Instance().Start());
    const std::vector<ParamChange> busy = {
      {kCompressionTag, 0, 0.7}, {kHighGainTag, 0, 1.0}, {kMidFrequencyTag, 0, 1.0}, {kOversamplingTag, 0, 1.0}};
    plug::host::ParameterChanges changes;
    for (const ParamChange& change : busy)
      changes.AddChange(change.mTag, change.mOffset, change.mValue);
    std::vector<double> allIn, allOutL, allOutR;
    for (int block = 0; block < 4; ++block)
    {
      auto left = Signal<double>(1000, 0.9, 3000.0, 0.5, static_cast<unsigned>(block));
      auto right = left;
      std::vector<double> outL(left.size()), outR(left.size());
      double* inputs[] = {left.data(), right.data()};
      double* outputs[] = {outL.data(), outR.data()};
      ASSERT_EQ(ProcessDirect<double>(host.Processor(), 1000, inputs, 2, outputs, 2, block == 0 ? &changes : nullptr),
                kResultOk);
      allIn.insert(allIn.end(), left.begin(), left.end());
      allOutL.insert(allOutL.end(), outL.begin(), outL.end());
      allOutR.insert(allOutR.end(), outR.begin(), outR.end());
    }
    // What the effect's formulas give at that rate, however large the promised blocks (and so finite).
    std::vector<double> expectedL, expectedR;
    ExpectedOutput(PlainValues(host.Controller(), busy), c.mRate, allIn, allIn, expectedL, expectedR);
    EXPECT_EQ(FirstDeparture(allOutL, expectedL), -1);
    EXPECT_EQ(FirstDeparture(allOutR, expectedR), -1);
    EXPECT_EQ(host.Instance().GetLatencySamples(), 80u);
  }
}
