// Tests of the processing frame: set-up, channel routing for 32- and 64-bit hosts, chunking and frame services.
#include "tests/Plug/TestProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using plug::test::MakeConfig;
using plug::test::RunningSumProcessor;
using plug::test::TestProcessor;

namespace {

/** Values exactly representable in float32, different per channel and frame. */
double Sample(int channel, int frame)
{
  // Frame is offset by one so no sample is 0.0, which keeps signal values apart from zeroed
  // scratch. Quarter steps keep each value exact in float32 for the sizes used here, e.g.
  // Sample(1, 15) = (10000 + 15 + 1) / 4 = 2504.0.
  return (channel * 10000 + frame + 1) / 4.0;
}

// Builds nChans channels of nFrames samples each, indexed [channel][frame], so float and double
// runs of the same shape can be compared exactly.
template <class T>
std::vector<std::vector<T>> Signal(int nChans, int nFrames)
{
  std::vector<std::vector<T>> sig(static_cast<size_t>(nChans), std::vector<T>(static_cast<size_t>(nFrames)));
  for (int c = 0; c < nChans; ++c)
    for (int s = 0; s < nFrames; ++s)
      sig[static_cast<size_t>(c)][static_cast<size_t>(s)] = static_cast<T>(Sample(c, s));
  return sig;
}

// Collects each channel's data pointer for the host-style T** arguments; the pointers stay valid
// only while the vectors are not resized.
template <class T>
std::vector<T*> Pointers(std::vector<std::vector<T>>& buffers)
{
  std::vector<T*> ptrs;
  for (auto& b : buffers)
    ptrs.push_back(b.data());
  return ptrs;
}

/** Remembers the pointers and first samples its ProcessBlock received, then processes as the default does. */
class ProbeProcessor : public TestProcessor
{
public:
  using TestProcessor::TestProcessor;
  // Records all MaxNChannels pointers on each side, not just the connected ones, so tests can see
  // where unconnected slots point. With zero frames there is no first sample to read, so -1.0 is
  // recorded instead.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mIn.assign(inputs, inputs + MaxNChannels(kInput));
    mOut.assign(outputs, outputs + MaxNChannels(kOutput));
    mFirstIn.clear();
    for (double* in : mIn)
      mFirstIn.push_back(nFrames > 0 ? in[0] : -1.0);
    mNFrames = nFrames;
    TestProcessor::ProcessBlock(inputs, outputs, nFrames);
  }
  // Copies of the slot pointers from the latest block, inputs and outputs.
  std::vector<double*> mIn, mOut;
  // First sample of each input at the latest block, or -1.0 for an empty block.
  std::vector<double> mFirstIn;
  // Stays -1 until a first block arrives.
  int mNFrames = -1;
};

} // namespace

TEST(ProcessorSetup, ConstructionCopiesConfigAndStartsUnconnected)
{
  TestProcessor proc(MakeConfig("1-1 2-2", 80, kEffect, true));
  EXPECT_EQ(proc.GetLatency(), 80);
  EXPECT_EQ(proc.GetSampleRate(), 48000.0);
  EXPECT_EQ(proc.GetBlockSize(), 0);
  EXPECT_EQ(proc.GetTailSize(), 0);
  EXPECT_FALSE(proc.GetBypassed());
  EXPECT_FALSE(proc.GetOffline());
  EXPECT_TRUE(proc.IsMidiIn());
  EXPECT_FALSE(proc.IsMidiOut());
  // "1-1 2-2" yields two I/O configs, so index 2 is past the end and gives nullptr.
  EXPECT_EQ(proc.NIOConfigs(), 2);
  EXPECT_EQ(proc.GetIOConfig(2), nullptr);
  EXPECT_EQ(proc.NChannelsConnected(kInput), 0);
  EXPECT_EQ(proc.NChannelsConnected(kOutput), 0);
  EXPECT_EQ(proc.DelayLine(), nullptr);

  // A fresh transport has tempo 120, 4/4, stopped and not looping, and each position field is -1.
  const ITransportState& t = proc.GetTransport();
  EXPECT_EQ(t.tempo, 120.0);
  EXPECT_EQ(t.samplePosition, -1.0);
  EXPECT_EQ(t.ppqPosition, -1.0);
  EXPECT_EQ(t.lastBarPosition, -1.0);
  EXPECT_EQ(t.cycleStart, -1.0);
  EXPECT_EQ(t.cycleEnd, -1.0);
  EXPECT_EQ(t.numerator, 4);
  EXPECT_EQ(t.denominator, 4);
  EXPECT_FALSE(t.running);
  EXPECT_FALSE(t.looping);

  // A negative latency is stored as 0.
  EXPECT_EQ(TestProcessor("1-1", -7).GetLatency(), 0);
}

// Before the host's set-up every slot already points at zeroed scratch, so an early block cannot crash.
TEST(ProcessorSetup, BlockBeforeSetupUsesDefaultScratch)
{
  ProbeProcessor proc("1-1 2-2");
  EXPECT_EQ(proc.GetBlockSize(), 0);
  // With no block size set, the chunk size is the default scratch length.
  EXPECT_EQ(proc.GetChunkSize(), PlugProcessor::kDefaultScratchFrames);
  for (int c = 0; c < 2; ++c)
  {
    ASSERT_NE(proc.InputSlot(c), nullptr);
    ASSERT_NE(proc.OutputSlot(c), nullptr);
  }
  // The inputs are not connected, so each slot reads the zeroed default scratch, and the 0.0 first
  // samples show it.
  proc.ProcessBuffers(0.0, 64);
  EXPECT_EQ(proc.mNFrames, 64);
  EXPECT_EQ(proc.mFirstIn, (std::vector<double>{0.0, 0.0}));

  // A long 32-bit block before set-up goes through in default-sized chunks.
  RunningSumProcessor sum("1-1 2-2");
  auto in = Signal<float>(2, 1300);
  std::vector<std::vector<float>> out(2, std::vector<float>(1300, -1.f));
  auto inPtrs = Pointers(in);
  auto outPtrs = Pointers(out);
  // 1300 frames exceed the default scratch, so the block must be split. A running sum exposes a
  // dropped or repeated frame at any chunk border, because every later output would shift.
  sum.ProcessChunked(inPtrs.data(), 2, outPtrs.data(), 2, 1300, false);
  EXPECT_EQ(sum.mLargestNFrames, PlugProcessor::kDefaultScratchFrames);
  for (int c = 0; c < 2; ++c)
  {
    double expected = 0.0;
    for (int s = 0; s < 1300; ++s)
    {
      expected += Sample(c, s);
      // The sum is kept in double and cast at the end, as the processor's double path does, so the
      // float comparison can be exact.
      ASSERT_EQ(out[static_cast<size_t>(c)][static_cast<size_t>(s)], static_cast<float>(expected)) << c << "," << s;
    }
  }
}

TEST(ProcessorSetup, SetBlockSize)
{
  TestProcessor proc("1-1 2-2");
  // Zero and negative sizes both leave the block size at 0 and the chunk size at the default.
  proc.SetBlockSize(0);
  proc.SetBlockSize(-3);
  EXPECT_EQ(proc.GetBlockSize(), 0);
  EXPECT_EQ(proc.GetChunkSize(), PlugProcessor::kDefaultScratchFrames);

  proc.SetBlockSize(64);
  EXPECT_EQ(proc.GetBlockSize(), 64);
  EXPECT_EQ(proc.GetChunkSize(), 64);

  // Fill input scratch 0 through a 32-bit attach.
  proc.SetChannelConnections(kInput, 0, 1, true);
  std::vector<float> host(64, 3.5f);
  float* hostPtr = host.data();
  // A float host buffer cannot be handed to double processing, so the samples are converted into
  // input scratch 0.
  proc.AttachBuffers(kInput, 0, 1, &hostPtr, 64);

  proc.SetBlockSize(64); // the same size keeps the contents
  EXPECT_EQ(proc.Scratch(kInput, 0)[63], 3.5);

  // A different size zeroes, and every slot follows its scratch buffer even when it moves.
  proc.SetBlockSize(100000);
  EXPECT_EQ(proc.GetChunkSize(), 100000);
  EXPECT_EQ(proc.Scratch(kInput, 0)[0], 0.0);
  EXPECT_EQ(proc.InputSlot(0), proc.Scratch(kInput, 0));
  EXPECT_EQ(proc.InputSlot(1), proc.Scratch(kInput, 1));
  EXPECT_EQ(proc.OutputSlot(1), proc.Scratch(kOutput, 1));
  // Processing the full new capacity must stay inside the reallocated buffers.
  proc.ProcessBuffers(0.0, 100000);
}

// The plug-in's mono layout out of "1-1 2-2": the second input is unconnected and reads its own zeroed scratch.
TEST(ProcessorRouting, Mono64BitOnStereoFrame)
{
  ProbeProcessor proc("1-1 2-2");
  proc.SetBlockSize(32);
  auto in = Signal<double>(1, 32);
  std::vector<std::vector<double>> out(1, std::vector<double>(32, -1.0));
  auto inPtrs = Pointers(in);
  auto outPtrs = Pointers(out);

  proc.SetChannelConnections(kInput, 0, 1, true);
  proc.SetChannelConnections(kInput, 1, 1, false);
  proc.SetChannelConnections(kOutput, 0, 1, true);
  proc.SetChannelConnections(kOutput, 1, 1, false);
  // Only channel 0 is connected on each side, so it takes the first pointer and channel 1 keeps
  // its scratch.
  proc.AttachBuffers(kInput, 0, 2, inPtrs.data(), 32);
  proc.AttachBuffers(kOutput, 0, 2, outPtrs.data(), 32);
  proc.ProcessBuffers(0.0, 32);

  EXPECT_EQ(proc.NChannelsConnected(kInput), 1);
  EXPECT_EQ(proc.mIn[0], in[0].data());
  EXPECT_EQ(proc.mIn[1], proc.Scratch(kInput, 1));
  EXPECT_EQ(proc.mFirstIn[1], 0.0);
  EXPECT_EQ(proc.mOut[0], out[0].data());
  EXPECT_EQ(proc.mOut[1], proc.Scratch(kOutput, 1));
  // The double buffers are used in place, with no conversion, and default processing leaves the
  // output equal to the input.
  EXPECT_EQ(out[0], in[0]);
}

TEST(ProcessorRouting, AttachSkipsUnconnectedAndStopsAtChannelCount)
{
  TestProcessor proc("2-2");
  double a[4] = {}, b[4] = {};
  double* ptrs[2] = {a, b};
  // The count is clipped to the frame's two input channels.
  proc.SetChannelConnections(kInput, 0, 5, true); // stops at 2 channels
  EXPECT_EQ(proc.NChannelsConnected(kInput), 2);
  proc.SetChannelConnections(kInput, 0, 1, false);
  EXPECT_FALSE(proc.IsChannelConnected(kInput, 0));
  // Indices outside 0..1 report unconnected rather than failing.
  EXPECT_FALSE(proc.IsChannelConnected(kInput, 7));
  EXPECT_FALSE(proc.IsChannelConnected(kInput, -1));

  // Channel 1 is the only connected one, so it takes the first pointer given.
  proc.AttachBuffers(kInput, 0, 2, ptrs, 4);
  EXPECT_EQ(proc.InputSlot(0), proc.Scratch(kInput, 0));
  EXPECT_EQ(proc.InputSlot(1), a);

  // Marking connected leaves the slot alone; a null host buffer falls back to the scratch buffer.
  proc.SetChannelConnections(kInput, 0, 1, true);
  EXPECT_EQ(proc.InputSlot(0), proc.Scratch(kInput, 0));
  double* none[2] = {nullptr, b};
  proc.AttachBuffers(kInput, 0, 2, none, 4);
  EXPECT_EQ(proc.InputSlot(0), proc.Scratch(kInput, 0));
  EXPECT_EQ(proc.InputSlot(1), b);
}

TEST(ProcessorRouting, ThirtyTwoBitInputsConvertAndOutputsReturn)
{
  ProbeProcessor proc("1-1 2-2");
  proc.SetBlockSize(16);
  proc.SetChannelConnections(kInput, 0, 2, true);
  proc.SetChannelConnections(kOutput, 0, 2, true);
  auto in = Signal<float>(2, 16);
  std::vector<std::vector<float>> out(2, std::vector<float>(16, 1.0f));
  auto inPtrs = Pointers(in);
  auto outPtrs = Pointers(out);

  proc.AttachBuffers(kInput, 0, 2, inPtrs.data(), 16);
  proc.AttachBuffers(kOutput, 0, 2, outPtrs.data(), 16);
  // For a float host, the connected slots still point at scratch, which holds the converted
  // samples: Sample(1, 15) = 2504.0.
  EXPECT_EQ(proc.InputSlot(1), proc.Scratch(kInput, 1));
  EXPECT_EQ(proc.OutputSlot(1), proc.Scratch(kOutput, 1));
  EXPECT_EQ(proc.Scratch(kInput, 1)[15], Sample(1, 15));

  // Accumulating adds to what the host holds ...
  proc.ProcessBuffersAccumulating(16);
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 16; ++s)
      ASSERT_EQ(out[static_cast<size_t>(c)][static_cast<size_t>(s)], 1.0f + static_cast<float>(Sample(c, s)));
  // ... the plain form overwrites it.
  proc.ProcessBuffers(0.0f, 16);
  EXPECT_EQ(out, in);

  // Frames 0: the slots go to scratch and nothing is converted.
  std::vector<float> other(16, 99.f);
  float* otherPtrs[2] = {other.data(), other.data()};
  // With zero frames the slots revert to scratch, and the scratch keeps the earlier converted
  // block: Sample(0, 0) = 0.25, not 99.
  proc.AttachBuffers(kInput, 0, 2, otherPtrs, 0);
  EXPECT_EQ(proc.InputSlot(0), proc.Scratch(kInput, 0));
  EXPECT_EQ(proc.Scratch(kInput, 0)[0], Sample(0, 0));
}

TEST(ProcessorRouting, UnconnectedOutputLeavesHostBufferAlone)
{
  TestProcessor proc("1-1 2-2");
  proc.SetBlockSize(8);
  std::vector<float> in0(8, 2.f), out0(8, 0.f), out1(8, 7.f);
  float* inPtrs[1] = {in0.data()};
  float* outPtrs[2] = {out0.data(), out1.data()};
  proc.SetChannelConnections(kInput, 0, 1, true);
  proc.SetChannelConnections(kOutput, 0, 2, true);
  proc.AttachBuffers(kInput, 0, 1, inPtrs, 8);
  proc.AttachBuffers(kOutput, 0, 2, outPtrs, 8);
  proc.ProcessBuffers(0.f, 8);
  EXPECT_EQ(out1, std::vector<float>(8, 0.f)); // connected: input 1 is unconnected, so silence

  std::fill(out1.begin(), out1.end(), 7.f);
  // Once output 1 is unconnected, its host buffer keeps its 7s while output 0 still receives the
  // copy of input 0.
  proc.SetChannelConnections(kOutput, 1, 1, false);
  proc.ProcessBuffers(0.f, 8);
  EXPECT_EQ(out0, in0);
  EXPECT_EQ(out1, std::vector<float>(8, 7.f));
}

// A host that stops connecting an input must not leave the last converted block in its scratch buffer.
TEST(ProcessorRouting, DisconnectedInputReadsSilence)
{
  ProbeProcessor proc("1-1 2-2");
  proc.SetBlockSize(8);
  std::vector<float> in0(8, 2.f), in1(8, 5.f), out(8, 0.f);
  float* inPtrs[2] = {in0.data(), in1.data()};
  float* outPtrs[1] = {out.data()};
  proc.SetChannelConnections(kInput, 0, 2, true);
  proc.SetChannelConnections(kOutput, 0, 1, true);
  proc.AttachBuffers(kInput, 0, 2, inPtrs, 8);
  proc.AttachBuffers(kOutput, 0, 1, outPtrs, 8);
  proc.ProcessBuffers(0.f, 8);
  EXPECT_EQ(proc.mFirstIn[1], 5.0);

  // The same two pointers are attached again, but input 1 is now unconnected, so its scratch must
  // be zeroed rather than keep the 5s.
  proc.SetChannelConnections(kInput, 1, 1, false);
  proc.AttachBuffers(kInput, 0, 2, inPtrs, 8);
  proc.ProcessBuffers(0.f, 8);
  EXPECT_EQ(proc.mFirstIn[1], 0.0);
  for (int s = 0; s < 8; ++s)
    EXPECT_EQ(proc.Scratch(kInput, 1)[s], 0.0);
}

TEST(ProcessorRouting, ZeroScratchBuffers)
{
  TestProcessor proc("2-2");
  proc.SetBlockSize(8);
  std::vector<float> in(8, 2.f);
  float* inPtrs[2] = {in.data(), in.data()};
  proc.SetChannelConnections(kInput, 0, 2, true);
  proc.AttachBuffers(kInput, 0, 2, inPtrs, 8);
  // Clears the converted float data that the attach wrote into input scratch.
  proc.ZeroScratchBuffers();
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 8; ++s)
      ASSERT_EQ(proc.Scratch(kInput, c)[s], 0.0);
}

// Host blocks longer than the set-up block size: every buffer operation stays inside the scratch buffers.
TEST(ProcessorChunks, OperationsClampToScratchCapacity)
{
  RunningSumProcessor proc("1-1 2-2");
  proc.SetBlockSize(64);
  auto in = Signal<float>(2, 1000);
  std::vector<std::vector<float>> out(2, std::vector<float>(1000, -1.f));
  auto inPtrs = Pointers(in);
  auto outPtrs = Pointers(out);
  proc.SetChannelConnections(kInput, 0, 2, true);
  proc.SetChannelConnections(kOutput, 0, 2, true);
  proc.AttachBuffers(kInput, 0, 2, inPtrs.data(), 1000);
  proc.AttachBuffers(kOutput, 0, 2, outPtrs.data(), 1000);
  // One call processes at most the 64-frame scratch capacity, so host frame 64 keeps its -1.
  proc.ProcessBuffers(0.f, 1000);
  EXPECT_EQ(proc.mLastNFrames, 64);
  EXPECT_EQ(out[0][64], -1.f);
  proc.ProcessBuffersAccumulating(1000);
  EXPECT_EQ(proc.mLastNFrames, 64);
  proc.PassThroughBuffers(0.f, 1000);
  EXPECT_EQ(out[1][64], -1.f);

  proc.SetChannelConnections(kInput, 0, 2, false);
  proc.SetChannelConnections(kOutput, 0, 2, false);
  // Unconnected channels still process a block clipped to 64 frames.
  proc.ProcessBuffers(0.0, 1000);
  EXPECT_EQ(proc.mLastNFrames, 64);
  // A negative frame count processes zero frames.
  proc.ProcessBuffers(0.0, -5);
  EXPECT_EQ(proc.mLastNFrames, 0);
}

namespace {

/** Processes nFrames through ProcessChunked in host blocks of hostBlock frames. */
template <class T>
std::vector<std::vector<T>> RunChunked(PlugProcessor& proc, int nIn, int nOut, int nFrames, int hostBlock, bool bypass)
{
  // Outputs start at T(-1) so frames that were never written stay visible.
  auto in = Signal<T>(nIn, nFrames);
  std::vector<std::vector<T>> out(static_cast<size_t>(nOut), std::vector<T>(static_cast<size_t>(nFrames), T(-1)));
  // Splits nFrames into host blocks of hostBlock frames, with a shorter last block. For example,
  // 3000 frames with a host block of 1000 give three calls, each with pointers offset by start.
  for (int start = 0; start < nFrames; start += hostBlock)
  {
    const int n = std::min(hostBlock, nFrames - start);
    std::vector<T*> inPtrs, outPtrs;
    for (auto& b : in)
      inPtrs.push_back(b.data() + start);
    for (auto& b : out)
      outPtrs.push_back(b.data() + start);
    proc.ProcessChunked(inPtrs.data(), nIn, outPtrs.data(), nOut, n, bypass);
  }
  return out;
}

template <class T>
void CompareChunkedWithWhole(bool bypass)
{
  // Both processors share a latency of 80 and a bypass delay; only their chunk sizes differ.
  RunningSumProcessor chunked("1-1 2-2", 80);
  chunked.SetBlockSize(64);
  chunked.CreateBypassDelay();
  RunningSumProcessor whole("1-1 2-2", 80);
  whole.SetBlockSize(4096);
  whole.CreateBypassDelay();

  // Host blocks of 1000 frames against chunks of 64: chunk borders fall inside and across host blocks.
  const auto chunkedOut = RunChunked<T>(chunked, 2, 2, 3000, 1000, bypass);
  const auto wholeOut = RunChunked<T>(whole, 2, 2, 3000, 3000, bypass);
  // Every block handed to ProcessBlock fits within the 64-frame scratch.
  EXPECT_LE(chunked.mLargestNFrames, 64);
  EXPECT_EQ(chunkedOut, wholeOut);
  if (!bypass)
    EXPECT_EQ(whole.mLargestNFrames, 3000);
  else
    EXPECT_EQ(wholeOut[1][80], static_cast<T>(Sample(1, 0)));
}

} // namespace

TEST(ProcessorChunks, ChunkedHostBlocksMatchOneBlock)
{
  CompareChunkedWithWhole<double>(false);
  CompareChunkedWithWhole<float>(false);
  CompareChunkedWithWhole<double>(true);
  CompareChunkedWithWhole<float>(true);
}

TEST(ProcessorChunks, ChunkedMarksConnectionsAndHandlesEmptyBlocks)
{
  RunningSumProcessor proc("1-1 2-2");
  proc.SetBlockSize(16);
  proc.SetChannelConnections(kInput, 0, 2, true);
  // One host channel on each side marks one channel connected on each side, even after both inputs
  // were set connected. The last output is the sum of (s + 1) / 4 for s = 0..39, which is 820 / 4
  // = 205.
  auto out = RunChunked<double>(proc, 1, 1, 40, 40, false);
  EXPECT_EQ(proc.NChannelsConnected(kInput), 1);
  EXPECT_EQ(proc.NChannelsConnected(kOutput), 1);
  EXPECT_EQ(out[0][39], (40 * 41 / 2) / 4.0);

  // An empty call with no channels and no frames clears the input connections and processes zero
  // frames.
  proc.ProcessChunked<double>(nullptr, 0, nullptr, 0, 0, false);
  EXPECT_EQ(proc.mLastNFrames, 0);
  EXPECT_EQ(proc.NChannelsConnected(kInput), 0);
  // More host channels than the frame has are cut to its channels.
  auto wide = RunChunked<float>(proc, 5, 5, 20, 20, false);
  EXPECT_EQ(proc.NChannelsConnected(kInput), 2);
  EXPECT_EQ(wide[4][0], -1.f);
}

TEST(ProcessorMidi, DefaultsPassThroughAndReportEveryFailure)
{
  TestProcessor proc;
  const IMidiMsg note(3, 0x90, 60, 100);
  // The default handler forwards the message unchanged, keeping its offset of 3 and data byte of
  // 60.
  proc.ProcessMidiMsg(note);
  ASSERT_EQ(proc.mSent.size(), 1u);
  EXPECT_EQ(proc.mSent[0].mData1, 60);
  EXPECT_EQ(proc.mSent[0].mOffset, 3);

  const IMidiMsg msgs[3] = {{0, 0x90, 1, 1}, {1, 0x90, 2, 1}, {2, 0x90, 3, 1}};
  EXPECT_TRUE(proc.SendMidiMsgs(msgs, 3));
  // Makes each send report failure; SendMidiMsgs then returns false but still offers all three
  // messages.
  proc.mSendResult = false;
  proc.mSent.clear();
  EXPECT_FALSE(proc.SendMidiMsgs(msgs, 3));
  EXPECT_EQ(proc.mSent.size(), 3u); // every message is still offered
  // An empty list counts as success.
  EXPECT_TRUE(proc.SendMidiMsgs(nullptr, 0));

  uint8_t data[2] = {0xF0, 0xF7};
  ISysEx sysex(0, data, 2);
  proc.ProcessSysEx(sysex);
  // The default SysEx handler is exercised, and sending SysEx reports failure.
  EXPECT_FALSE(proc.SendSysEx(sysex));
}

TEST(ProcessorInfo, SamplesPerBeat)
{
  const struct
  {
    double sampleRate, tempo, result;
  } cases[] = {{48000, 120, 24000}, {48000, 0, 0}, {48000, -10, 0}, {44100, 60, 44100}};
  TestProcessor proc;
  for (const auto& c : cases)
  {
    proc.SetSampleRate(c.sampleRate);
    proc.GetTransport().tempo = c.tempo;
    EXPECT_EQ(proc.GetSamplesPerBeat(), c.result) << c.sampleRate << " Hz, tempo " << c.tempo;
  }
}

TEST(ProcessorInfo, AUPluginType)
{
  const struct
  {
    int plugType;
    bool midiIn;
    const char* code;
  } cases[] = {{kEffect, false, "aufx"},   {kEffect, true, "aumf"}, {kInstrument, false, "aumu"},
               {kMIDIEffect, true, "aumi"}, {7, false, "aufx"}};
  for (const auto& c : cases)
  {
    const TestProcessor proc(MakeConfig("1-1", 0, c.plugType, c.midiIn));
    const int32_t type = proc.GetAUPluginType();
    // Unpacks the four-character code from the 32-bit value, most significant byte first.
    const char text[5] = {static_cast<char>((type >> 24) & 0xFF), static_cast<char>((type >> 16) & 0xFF),
                          static_cast<char>((type >> 8) & 0xFF), static_cast<char>(type & 0xFF), 0};
    EXPECT_STREQ(text, c.code) << "type " << c.plugType;
  }
}

TEST(ProcessorInfo, ChannelLabels)
{
  TestProcessor proc("2-2");
  proc.SetChannelLabel(kInput, 0, "In %i");
  // With the extra true argument, input 1's label also comes out as "In 1".
  proc.SetChannelLabel(kInput, 1, "In %i", true);
  proc.SetChannelLabel(kOutput, 2, "Out %i"); // no such channel
  proc.SetChannelLabel(kOutput, 0, "A rather long channel label text number %i");
  EXPECT_STREQ(proc.GetChannelLabel(kInput, 0), "In 1");
  EXPECT_STREQ(proc.GetChannelLabel(kInput, 1), "In 1");
  // A label that was never set reads as an empty string, and so does the out-of-range output 2.
  EXPECT_STREQ(proc.GetChannelLabel(kOutput, 1), "");
  EXPECT_STREQ(proc.GetChannelLabel(kOutput, 2), "");
  // A long label is kept only up to its first 32 characters.
  EXPECT_EQ(std::string(proc.GetChannelLabel(kOutput, 0)), std::string("A rather long channel label text number 1").substr(0, 32));
}
