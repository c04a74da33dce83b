// Driving a plug-in object's component and processor faces directly, as a host does, for tests that link the classes.
#pragma once

#include "Plug/VST3/PlugVST3.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <vector>

namespace plug {
namespace test {

/** initialize with the host context, a 32-bit set-up, both main buses active, then setActive and setProcessing;
 *  the first answer that is not ok is returned. */
inline Steinberg::tresult StartPlugin(PlugVST3& plug, Steinberg::FUnknown* context, Steinberg::int32 maxBlock,
                                      double sampleRate = 48000.0)
{
  using namespace Steinberg;
  using namespace Steinberg::Vst;
  tresult result = plug.initialize(context);
  ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
  if (result == kResultOk)
    result = plug.setupProcessing(setup);
  if (result == kResultOk)
  {
    plug.activateBus(kAudio, BusDirections::kInput, 0, true);
    plug.activateBus(kAudio, BusDirections::kOutput, 0, true);
    plug.setActive(true);
    plug.setProcessing(true);
  }
  return result;
}

/** setProcessing(false), setActive(false), terminate and the host's last release. */
inline void StopPlugin(PlugVST3& plug)
{
  plug.setProcessing(false);
  plug.setActive(false);
  plug.terminate();
  plug.release();
}

/** One stereo 32-bit bus each way with buffers of maxFrames, and the process data pointing at them. */
struct StereoBlock
{
  explicit StereoBlock(int maxFrames, float inLeft = 0.f, float inRight = 0.f)
  : inL(static_cast<size_t>(maxFrames), inLeft)
  , inR(static_cast<size_t>(maxFrames), inRight)
  , outL(static_cast<size_t>(maxFrames))
  , outR(static_cast<size_t>(maxFrames))
  {
    inBus.numChannels = 2;
    inBus.channelBuffers32 = in;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = out;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }
  StereoBlock(const StereoBlock&) = delete; // the process data points into this object
  StereoBlock& operator=(const StereoBlock&) = delete;

  std::vector<float> inL, inR, outL, outR;
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  Steinberg::Vst::AudioBusBuffers inBus;
  Steinberg::Vst::AudioBusBuffers outBus;
  Steinberg::Vst::ProcessData data;
};

} // namespace test
} // namespace plug
