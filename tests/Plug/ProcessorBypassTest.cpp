// Tests of the bypass path: the inputs delayed by exactly the latency, in place or not, and latency changes.
#include "tests/Plug/TestProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using plug::test::TestProcessor;

namespace {

double Sample(int channel, int frame)
{
  // Every channel and frame gets a distinct value that is exact in float. For example, channel 1,
  // frame 0 gives 100001 / 4 = 25000.25. The +1 keeps frame 0 from equalling the silence the delay
  // starts with.
  return (channel * 100000 + frame + 1) / 4.0;
}

/** Drives the bypass path by hand, host block by host block, as the host interface does. */
class BypassRig
{
public:
  BypassRig(int latency, bool bits32, bool inPlace, int blockSize = 64)
  : mProc("1-1 2-2", latency), mBits32(bits32), mInPlace(inPlace)
  {
    mProc.SetBlockSize(blockSize);
    // The delay line is created before bypass is turned on; its length comes from the latency
    // given to TestProcessor.
    mProc.CreateBypassDelay();
    mProc.SetBypassed(true);
  }

  /** Feeds the next n frames of the test signal; returns the stereo output. */
  std::vector<std::vector<double>> Run(int n)
  {
    std::vector<std::vector<double>> out(2, std::vector<double>(static_cast<size_t>(n)));
    std::vector<std::vector<double>> in64(2, std::vector<double>(static_cast<size_t>(n)));
    std::vector<std::vector<float>> in32(2, std::vector<float>(static_cast<size_t>(n)));
    // Pre-filled with -1 so that a frame the bypass failed to write cannot pass as the delay's
    // silence of 0.
    std::vector<std::vector<float>> out32(2, std::vector<float>(static_cast<size_t>(n), -1.f));
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < n; ++s)
      {
        in64[static_cast<size_t>(c)][static_cast<size_t>(s)] = Sample(c, mPos + s);
        in32[static_cast<size_t>(c)][static_cast<size_t>(s)] = static_cast<float>(Sample(c, mPos + s));
      }
    mPos += n;

    // Connections and buffers are attached again on every block, because each call builds new
    // vectors.
    mProc.SetChannelConnections(kInput, 0, 2, true);
    mProc.SetChannelConnections(kOutput, 0, 2, true);
    if (mBits32)
    {
      float* ins[2] = {in32[0].data(), in32[1].data()};
      float* outs[2] = {out32[0].data(), out32[1].data()};
      mProc.AttachBuffers(kInput, 0, 2, ins, n);
      // In place, the outputs are the input buffers themselves, so each input frame must be taken
      // into the delay before its slot is overwritten.
      mProc.AttachBuffers(kOutput, 0, 2, mInPlace ? ins : outs, n);
      mProc.PassThroughBuffers(0.f, n);
      // In place, the result is read from the input buffers, which now hold the output.
      auto& result = mInPlace ? in32 : out32;
      for (int c = 0; c < 2; ++c)
        out[static_cast<size_t>(c)].assign(result[static_cast<size_t>(c)].begin(), result[static_cast<size_t>(c)].end());
    }
    else
    {
      double* ins[2] = {in64[0].data(), in64[1].data()};
      if (!mInPlace)
        for (auto& o : out)
          std::fill(o.begin(), o.end(), -1.0);
      double* outs[2] = {out[0].data(), out[1].data()};
      mProc.AttachBuffers(kInput, 0, 2, ins, n);
      mProc.AttachBuffers(kOutput, 0, 2, mInPlace ? ins : outs, n);
      mProc.PassThroughBuffers(0.0, n);
      if (mInPlace)
        out = in64;
    }
    return out;
  }

  /** Checks out (frames from firstFrame on) against the signal delayed by latency; the delay last restarted,
      silent, at frame fromFrame. */
  void ExpectDelayed(const std::vector<std::vector<double>>& out, int latency, int firstFrame, int fromFrame)
  {
    for (int c = 0; c < 2; ++c)
      for (size_t s = 0; s < out[static_cast<size_t>(c)].size(); ++s)
      {
        const int t = firstFrame + static_cast<int>(s);
        // Frames fewer than latency after the restart expect 0. For example, with latency 16 and a
        // restart at 40, frame 50 expects 0 and frame 56 expects the sample of frame 40.
        const double expected = t - fromFrame >= latency ? Sample(c, t - latency) : 0.0;
        // A failing ASSERT returns from this helper only, so the first bad frame of a block is
        // reported and the caller goes on to the next block.
        ASSERT_EQ(out[static_cast<size_t>(c)][s], expected) << "channel " << c << " frame " << t;
      }
  }

  TestProcessor mProc;
  bool mBits32, mInPlace;
  // Counts the frames fed so far, so the test signal carries on unbroken across Run calls.
  int mPos = 0;
};

struct BypassCase
{
  int latency;
  bool bits32;
  bool inPlace;
};

std::string Name(const testing::TestParamInfo<BypassCase>& info)
{
  return "Latency" + std::to_string(info.param.latency) + (info.param.bits32 ? "_32bit" : "_64bit") +
         (info.param.inPlace ? "_InPlace" : "");
}

class BypassDelay : public testing::TestWithParam<BypassCase>
{
};

} // namespace

// Host blocks of uneven sizes, so the delay spans several blocks and wraps inside them.
TEST_P(BypassDelay, OutputIsInputDelayedByExactlyTheLatency)
{
  const BypassCase& c = GetParam();
  BypassRig rig(c.latency, c.bits32, c.inPlace);
  int pos = 0;
  // The sizes add up to 346 frames and include a single frame and full 64-frame blocks. Latency 80
  // is longer than any one block, while 16 wraps inside one.
  for (int n : {50, 64, 1, 63, 7, 64, 64, 33})
  {
    rig.ExpectDelayed(rig.Run(n), c.latency, pos, 0);
    pos += n;
  }
}

// Latency longer than the block, shorter, and zero, each at both sample widths, apart and in
// place.
INSTANTIATE_TEST_SUITE_P(Processor, BypassDelay,
                         testing::Values(BypassCase{80, false, false}, BypassCase{80, true, false},
                                         BypassCase{16, false, false}, BypassCase{16, true, false},
                                         BypassCase{0, false, false}, BypassCase{0, true, false},
                                         BypassCase{80, false, true}, BypassCase{80, true, true},
                                         BypassCase{16, false, true}, BypassCase{0, false, true}),
                         Name);

TEST(ProcessorBypass, SetLatencyRestartsTheDelayWithSilence)
{
  BypassRig rig(16, false, false);
  rig.ExpectDelayed(rig.Run(40), 16, 0, 0);
  // After 40 frames the latency rises. From frame 40 the output is silent for 80 frames, then
  // carries the input from frame 40 on.
  rig.mProc.SetLatency(80);
  EXPECT_EQ(rig.mProc.GetLatency(), 80);
  int pos = 40;
  for (int n : {64, 30, 64})
  {
    rig.ExpectDelayed(rig.Run(n), 80, pos, 40);
    pos += n;
  }
}

TEST(ProcessorBypass, NegativeLatencyIsZero)
{
  BypassRig rig(16, false, false);
  rig.Run(20);
  // A negative value is clamped to zero, and the delay restarts at frame 20, so output equals
  // input from there.
  rig.mProc.SetLatency(-12);
  EXPECT_EQ(rig.mProc.GetLatency(), 0);
  rig.ExpectDelayed(rig.Run(30), 0, 20, 20);
  EXPECT_EQ(rig.mProc.DelayLine()->GetDelayTime(), 0);
}

TEST(ProcessorBypass, SetLatencyWithinReserveKeepsTheDelayMemory)
{
  TestProcessor proc("1-1 2-2", 80);
  proc.CreateBypassDelay();
  const NChanDelayLine* delay = proc.DelayLine();
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->NInputs(), 2);
  EXPECT_EQ(delay->NOutputs(), 2);
  EXPECT_EQ(delay->GetDelayTime(), 80);
  EXPECT_GE(delay->GetReservedDelay(), NChanDelayLine::kDefaultReserve);
  const double* memory = delay->GetBuffer();
  ASSERT_NE(memory, nullptr);
  int previous = 80;
  for (int latency : {16, NChanDelayLine::kDefaultReserve, 1, 64, 80})
  {
    proc.SetLatency(latency);
    EXPECT_EQ(delay->GetDelayTime(), previous) << "the audio thread's delay line changes only with its next block";
    // A zero-frame block is enough for the audio path to take up the pending latency.
    proc.PassThroughBuffers(0.0, 0);
    EXPECT_EQ(delay->GetDelayTime(), latency);
    previous = latency;
    EXPECT_EQ(delay->GetBuffer(), memory) << "latency " << latency;
  }

  // More room, reserved on the main thread, is then used without moving.
  proc.SetMaxLatency(3 * NChanDelayLine::kDefaultReserve);
  const double* larger = delay->GetBuffer();
  for (int latency : {3 * NChanDelayLine::kDefaultReserve, 2 * NChanDelayLine::kDefaultReserve, 80})
  {
    proc.SetLatency(latency);
    proc.PassThroughBuffers(0.0, 0);
    EXPECT_EQ(delay->GetDelayTime(), latency);
    EXPECT_EQ(delay->GetBuffer(), larger) << "latency " << latency;
  }
}

// Past the reserve the delay line grows (allocating) but stays exact.
TEST(ProcessorBypass, LatencyAboveTheReserveStaysExact)
{
  // Built with zero latency and 1024-frame blocks, then raised to 500 frames past the reserve.
  const int latency = NChanDelayLine::kDefaultReserve + 500;
  BypassRig rig(0, false, false, 1024);
  rig.mProc.SetLatency(latency);
  int pos = 0;
  // 1000-frame blocks run until 2000 frames past the latency, so the delayed signal is checked
  // well beyond the first silence.
  while (pos < latency + 2000)
  {
    rig.ExpectDelayed(rig.Run(1000), latency, pos, 0);
    pos += 1000;
  }
  EXPECT_EQ(rig.mProc.DelayLine()->GetDelayTime(), latency);
}

TEST(ProcessorBypass, NoDelayLineWithoutInputs)
{
  // No inputs, so there is nothing to delay and no delay line is made.
  TestProcessor proc("0-2", 80);
  proc.CreateBypassDelay();
  EXPECT_EQ(proc.DelayLine(), nullptr);
  // The pass-through then zeroes the outputs that have no input.
  std::vector<double> out0(8, 1.0), out1(8, 1.0);
  double* outs[2] = {out0.data(), out1.data()};
  proc.SetChannelConnections(kOutput, 0, 2, true);
  proc.AttachBuffers(kOutput, 0, 2, outs, 8);
  proc.PassThroughBuffers(0.0, 8);
  EXPECT_EQ(out0, std::vector<double>(8, 0.0));
  EXPECT_EQ(out1, std::vector<double>(8, 0.0));
}

TEST(DelayLine, MoreOutputsThanInputsLeavesTheExtraOutputs)
{
  NChanDelayLine delay(1, 2);
  delay.SetDelayTime(2);
  double in[4] = {1, 2, 3, 4};
  double out0[4] = {}, out1[4] = {9, 9, 9, 9};
  double* ins[1] = {in};
  double* outs[2] = {out0, out1};
  // A two-frame delay: out0 gets two zeros, then the first two inputs. out1 has no input and keeps
  // what it held.
  delay.ProcessBlock(ins, outs, 4);
  EXPECT_EQ(std::vector<double>(out0, out0 + 4), (std::vector<double>{0, 0, 1, 2}));
  EXPECT_EQ(std::vector<double>(out1, out1 + 4), (std::vector<double>{9, 9, 9, 9}));
}
