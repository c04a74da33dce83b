// Concrete processing frames for the frame's tests: MIDI output recording and access to protected state.
#pragma once

#include "Plug/PlugProcessor.h"

#include <vector>

namespace plug::test {

inline Config MakeConfig(const char* channelIO, int latency = 0, int plugType = kEffect, bool midiIn = false)
{
  Config config;
  config.channelIO = channelIO;
  config.latency = latency;
  config.plugType = plugType;
  config.midiIn = midiIn;
  return config;
}

/** Default processing; records what it sends as MIDI output. */
class TestProcessor : public PlugProcessor
{
public:
  explicit TestProcessor(const Config& config) : PlugProcessor(config, kAPIVST3) {}
  explicit TestProcessor(const char* channelIO = "1-1 2-2", int latency = 0)
  : PlugProcessor(MakeConfig(channelIO, latency), kAPIVST3)
  {
  }

  bool SendMidiMsg(const IMidiMsg& msg) override
  {
    mSent.push_back(msg);
    return mSendResult;
  }

  using PlugProcessor::CreateBypassDelay;
  const NChanDelayLine* DelayLine() const { return mBypassDelay; }
  double* InputSlot(int idx) { return mChannelPointers[kInput][idx]; }
  double* OutputSlot(int idx) { return mChannelPointers[kOutput][idx]; }
  const double* Scratch(ERoute direction, int idx) const { return mChannels[direction].Get(idx)->mScratch.Get(); }

  std::vector<IMidiMsg> mSent;
  bool mSendResult = true;
};

/** Stateful processing: each output is the running sum of its input, so a chunk processed twice, skipped or
    offset wrongly changes every later sample. Also records what ProcessBlock saw. */
class RunningSumProcessor : public TestProcessor
{
public:
  using TestProcessor::TestProcessor;

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mLastNFrames = nFrames;
    mLargestNFrames = std::max(mLargestNFrames, nFrames);
    const int nChans = std::min(MaxNChannels(kInput), MaxNChannels(kOutput));
    for (int c = 0; c < nChans; ++c)
      for (int s = 0; s < nFrames; ++s)
      {
        mSums[c] += inputs[c][s];
        outputs[c][s] = mSums[c];
      }
  }

  double mSums[8] = {};
  int mLastNFrames = -1;
  int mLargestNFrames = 0;
};

} // namespace plug::test
