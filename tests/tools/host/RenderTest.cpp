// Tests of whole-file rendering: change arguments, which block a change lands in, rendering through the fixture at both
// sample sizes, audio files, level measurement and the demo signal.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/tools/host/HostTestSupport.h"
#include "tools/host/AudioFile.h"
#include "tools/host/DemoSignal.h"
#include "tools/host/HostApplication.h"
#include "tools/host/Levels.h"
#include "tools/host/Renderer.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plug::host;
using namespace plug::host::test;

TEST(Renderer, ParsesChangeSpecs)
{
  struct Case
  {
    const char* mSpec;
    bool mValid;
    ParamID mTag;
    double mValue;
    long mFrame;
  };
  // The form is tag=value@frame, and without @frame the frame is 0. Refused: no tag, a tag that is
  // not a number, a value outside 0 to 1, a negative or empty frame, no value, a negative tag and
  // nan.
  const Case cases[] = {
    {"0=0.25@24000", true, 0, 0.25, 24000}, {"65536=1", true, 65536, 1.0, 0}, {"3=0@0", true, 3, 0.0, 0},
    {"=0.5", false, 0, 0, 0},               {"x=0.5", false, 0, 0, 0},        {"1=1.5", false, 0, 0, 0},
    {"1=-0.1", false, 0, 0, 0},             {"1=0.5@-3", false, 0, 0, 0},     {"1=0.5@", false, 0, 0, 0},
    {"1", false, 0, 0, 0},                  {"-1=0.5", false, 0, 0, 0},       {"1=nan", false, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    ScheduledChange change;
    std::string error;
    EXPECT_EQ(ParseChangeSpec(c.mSpec, change, error), c.mValid) << c.mSpec;
    if (c.mValid)
    {
      EXPECT_EQ(change.mTag, c.mTag) << c.mSpec;
      EXPECT_DOUBLE_EQ(change.mValue, c.mValue) << c.mSpec;
      EXPECT_EQ(change.mFrame, c.mFrame) << c.mSpec;
    }
    else
    {
      // Every error message quotes the rejected spec.
      EXPECT_NE(error.find(c.mSpec), std::string::npos) << error;
    }
  }
}

TEST(Renderer, DeliversEachChangeInTheBlockThatHoldsIt)
{
  // Each change is {tag, frame, value}. Frame 100 belongs to the block that starts at 100, not to
  // the one ending at 99.
  const std::vector<ScheduledChange> changes = {{1, 0, 0.1}, {2, 99, 0.2}, {1, 100, 0.3}, {3, 250, 0.4}};
  struct Case
  {
    long mStart;
    int mFrames;
    std::vector<int32> mOffsets;
  };
  // Block 200 to 299 holds frame 250 at offset 50, and a one-frame block at 250 holds it at offset
  // 0. A block starting at 251 is past it, and nothing lies at or beyond 300.
  const Case cases[] = {{0, 100, {0, 99}}, {100, 100, {0}}, {200, 100, {50}}, {300, 100, {}}, {250, 1, {0}}, {251, 5, {}}};
  for (const Case& c : cases)
  {
    std::vector<ParamChange> out;
    // The return value is the number of changes appended to out.
    EXPECT_EQ(CollectBlockChanges(changes, c.mStart, c.mFrames, out), static_cast<int>(c.mOffsets.size())) << c.mStart;
    ASSERT_EQ(out.size(), c.mOffsets.size()) << c.mStart;
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i].mOffset, c.mOffsets[i]) << c.mStart;
  }
}

class RenderAtSampleSize : public ::testing::TestWithParam<bool>
{
};

TEST_P(RenderAtSampleSize, RendersAFileWithAChangeInsideALaterBlock)
{
  IPtr<HostApplication> host = owned(new HostApplication());
  std::string error;
  auto module = Module::Load(FixtureBundle(), error);
  ASSERT_NE(module, nullptr) << error;
  auto instance = PluginInstance::Create(*module, static_cast<IHostApplication*>(host), error);
  ASSERT_NE(instance, nullptr) << error;
  ASSERT_TRUE(instance->SetupProcessing(48000.0, 100, GetParam()));
  ASSERT_TRUE(instance->Start());

  // A mono ramp: both plug-in inputs get it; the gain halves from sample 250 on (block 2, offset 50).
  AudioData input;
  // 345 frames in blocks of 100 make 100, 100, 100 and 45, so four blocks.
  input.Resize(1, 345);
  for (long f = 0; f < input.NumFrames(); ++f)
    input.mChannels[0][static_cast<size_t>(f)] = f / 512.0;
  RenderOptions options;
  options.mBlockSize = 100;
  options.mUse64Bit = GetParam();
  // Tag 0 is the gain. Normalised 0.25 is a plain gain of 0.5 from sample 250, which is offset 50
  // in the third block.
  options.mChanges = {{0, 250, 0.25}};
  int blocks = 0;
  // The callback runs once per block, four times for the four blocks.
  options.mBetweenBlocks = [&blocks]() { ++blocks; };
  AudioData output;
  ASSERT_TRUE(RenderAudio(*instance, input, output, options, error)) << error;
  EXPECT_EQ(blocks, 4);
  // A mono input feeds both plug-in inputs, so the output has the plug-in's two channels.
  ASSERT_EQ(output.NumChannels(), 2);
  ASSERT_EQ(output.NumFrames(), 345);
  for (long f = 0; f < output.NumFrames(); ++f)
  {
    const double expected = input.mChannels[0][static_cast<size_t>(f)] * (f < 250 ? 1.0 : 0.5);
    ASSERT_DOUBLE_EQ(output.mChannels[0][static_cast<size_t>(f)], expected) << f;
    ASSERT_DOUBLE_EQ(output.mChannels[1][static_cast<size_t>(f)], expected) << f;
  }

  options.mChanges = {{0, 345, 0.5}};
  // Frame 345 equals the input length, one past the last sample 344, so the render is refused.
  EXPECT_FALSE(RenderAudio(*instance, input, output, options, error));
  EXPECT_EQ(error, "parameter change at sample 345 lies past the end of the input (345 samples)");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderAtSampleSize, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Bits64" : "Bits32"; });

TEST(AudioFile, WavRoundTripKeepsFloatSamplesAndTheRate)
{
  TempFolder temp;
  AudioData data;
  data.mSampleRate = 44100.0;
  data.Resize(2, 3);
  data.mChannels = {{0.5, -0.25, 1.5}, {0.0, 0.125, -1.0}};
  std::string error;
  ASSERT_TRUE(WriteWavFile(temp.File("a.wav"), data, error)) << error;
  AudioData back;
  ASSERT_TRUE(ReadAudioFile(temp.File("a.wav"), back, error)) << error;
  EXPECT_EQ(back.mSampleRate, 44100.0);
  // 1.5 and -1.0 come back unchanged, which an integer format would clip or round.
  EXPECT_EQ(back.mChannels, data.mChannels); // float WAV: nothing is clipped

  EXPECT_FALSE(ReadAudioFile(temp.File("missing.wav"), back, error));
  // rfind with position 0 answers 0 only when the error starts with that text.
  EXPECT_EQ(error.rfind("cannot read " + temp.File("missing.wav"), 0), 0u);
  // The folder does not exist, so the write fails.
  EXPECT_FALSE(WriteWavFile(temp.File("no/such/folder.wav"), data, error));
}

TEST(Levels, MeasuresPeakAndRmsInDecibels)
{
  AudioData sine;
  sine.Resize(2, 4800);
  for (size_t f = 0; f < 4800; ++f)
  {
    // 1 kHz at 48 kHz is 48 samples per period, so 4800 frames are exactly 100 periods. The RMS is
    // then the amplitude over √2, and the peak 0.5 is reached at frame 12, a quarter period.
    sine.mChannels[0][f] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(f) / 48000.0);
    sine.mChannels[1][f] = sine.mChannels[0][f];
  }
  const Levels levels = MeasureLevels(sine);
  EXPECT_NEAR(levels.mPeak, 0.5, 1e-9);
  EXPECT_NEAR(ToDecibels(levels.mRms), ToDecibels(0.5 / std::sqrt(2.0)), 1e-6);
  // 20 × log10(0.5) = -6.0206, printed with two decimals as -6.02.
  EXPECT_EQ(FormatDecibels(0.5), "-6.02 dBFS");
  EXPECT_EQ(FormatDecibels(1.0), "0.00 dBFS");
  EXPECT_EQ(FormatDecibels(0.0), "-inf dBFS");
  AudioData empty;
  // An empty buffer measures an RMS of 0.
  EXPECT_EQ(MeasureLevels(empty).mRms, 0.0);
}

TEST(DemoSignal, IsDeterministicStereoMaterialWithALevelStep)
{
  const AudioData a = MakeDemoSignal(2.0);
  const AudioData b = MakeDemoSignal(2.0);
  EXPECT_EQ(a.mChannels, b.mChannels);
  EXPECT_EQ(a.mSampleRate, 48000.0);
  ASSERT_EQ(a.NumChannels(), 2);
  // 2 seconds at 48 kHz are 96000 frames.
  ASSERT_EQ(a.NumFrames(), 96000);
  EXPECT_NE(a.mChannels[0], a.mChannels[1]); // the voices are spread, not mono

  AudioData firstHalf, secondHalf;
  firstHalf.Resize(2, 48000);
  secondHalf.Resize(2, 48000);
  for (size_t c = 0; c < 2; ++c)
  {
    std::copy(a.mChannels[c].begin(), a.mChannels[c].begin() + 48000, firstHalf.mChannels[c].begin());
    std::copy(a.mChannels[c].begin() + 48000, a.mChannels[c].end(), secondHalf.mChannels[c].begin());
  }
  const Levels quiet = MeasureLevels(firstHalf);
  const Levels loud = MeasureLevels(secondHalf);
  EXPECT_LT(loud.mPeak, 1.0);
  EXPECT_GT(loud.mPeak, 0.25);
  // A step of 12 dB is close to a fourfold RMS, since 20 × log10(4) ≈ 12.04. The loose 0.3 dB
  // tolerance allows for the phase differences.
  EXPECT_NEAR(ToDecibels(loud.mRms) - ToDecibels(quiet.mRms), 12.0, 0.3); // phases differ between halves
}
