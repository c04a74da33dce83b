// KvorHost: the integration tests' host around the built KVOR.vst3 bundle (load, instantiate, drive, tear down).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/FakeRunLoop.h"
#include "tools/host/HostApplication.h"
#include "tools/host/Module.h"
#include "tools/host/ParameterChanges.h"
#include "tools/host/PluginInstance.h"

namespace kvor_test {

using Steinberg::int32;
using Steinberg::Vst::ParamID;

/** Host-side tags of the effect: the host bypass and the eleven plug-in parameters. */
constexpr ParamID kBypassTag = 65536;
constexpr ParamID kInputTag = 0;
constexpr ParamID kOutputTag = 1;
constexpr ParamID kCompressionTag = 2;
constexpr ParamID kLowGainTag = 3;
constexpr ParamID kMidGainTag = 4;
constexpr ParamID kMidFrequencyTag = 5;
constexpr ParamID kHighGainTag = 6;
constexpr ParamID kMeterTag = 7;
constexpr ParamID kEqOnTag = 8;
constexpr ParamID kCompOnTag = 9;
constexpr ParamID kOversamplingTag = 10;
constexpr int kNumParams = 11;
/** The plain values after initialize, in index order. */
constexpr double kPlainDefaults[kNumParams] = {0, 0, 0, 0, 0, 0.15, 0, 0, 1, 1, 0};

/** The latency each setting of the two switches gives: the equaliser's 16 samples, the oversampling's 64. */
struct SwitchLatency
{
  double mEq;           // normalised Equalizer Bypass value (1: equaliser in)
  double mOversampling; // normalised Oversampling value
  Steinberg::uint32 mLatency;
};
inline const std::vector<SwitchLatency> kSwitchLatencies = {{1.0, 0.0, 16}, {0.0, 0.0, 0}, {1.0, 1.0, 80}, {0.0, 1.0, 64}};

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kStateSize = 104;
constexpr double kPi = 3.14159265358979323846;

inline std::string BundlePath()
{
  return KVOR_BUNDLE_PATH;
}

/** Normalised value of a dB knob from -24 to +24 (Input, Output). */
inline double GainDb(double db)
{
  return (db + 24.0) / 48.0;
}

/** A run loop that ticks only when the test says so (FireTimers), so the idle timer's effects are checked
 *  without waiting. */
using PumpedRunLoop = plug::test::FakeRunLoop;

/** Loads the module (or shares one) and creates one initialised instance with a host context of its own. */
class KvorHost
{
public:
  /** runLoop: the run loop the host context offers, or none. module: a module to share, or null to load one. */
  explicit KvorHost(Steinberg::Linux::IRunLoop* runLoop = nullptr, plug::host::Module* module = nullptr,
                    const std::string& hostName = "KVOR Integration Host")
  : mHost(Steinberg::owned(new plug::host::HostApplication(runLoop, hostName)))
  {
    std::string error;
    if (!module)
    {
      mOwnModule = plug::host::Module::Load(BundlePath(), error);
      module = mOwnModule.get();
    }
    if (module)
      mInstance = plug::host::PluginInstance::Create(*module, static_cast<Steinberg::Vst::IHostApplication*>(mHost), error);
    EXPECT_NE(mInstance, nullptr) << error;
  }

  ~KvorHost()
  {
    mInstance.reset();
    mHost = nullptr;
    mOwnModule.reset();
  }

  KvorHost(const KvorHost&) = delete;
  KvorHost& operator=(const KvorHost&) = delete;

  bool Ok() const { return mInstance != nullptr; }
  plug::host::PluginInstance& Instance() { return *mInstance; }
  Steinberg::Vst::IAudioProcessor* Processor() { return mInstance->GetProcessor(); }
  Steinberg::Vst::IComponent* Component() { return mInstance->GetComponent(); }
  Steinberg::Vst::IEditController* Controller() { return mInstance->GetController(); }
  plug::host::ComponentHandler& Handler() { return mInstance->GetComponentHandler(); }
  plug::host::HostApplication* HostContext() { return mHost; }

  /** setupProcessing and start, with stereo buses unless the test negotiated others first. activateBuses false
   *  plays a host that never calls activateBus. */
  bool Start(bool use64Bit = true, int32 maxBlock = kBlock, double rate = kRate, bool activateBuses = true)
  {
    mUse64Bit = use64Bit;
    return mInstance->SetupProcessing(rate, maxBlock, use64Bit) && mInstance->Start(activateBuses);
  }

  /** One block of two channels; the outputs are resized to the inputs' length. */
  template <typename T>
  bool Process(const std::vector<T>& left, const std::vector<T>& right, std::vector<T>& outLeft, std::vector<T>& outRight,
               const std::vector<plug::host::ParamChange>& changes = {})
  {
    outLeft.assign(left.size(), T(0));
    outRight.assign(left.size(), T(0));
    const T* inputs[] = {left.data(), right.data()};
    T* outputs[] = {outLeft.data(), outRight.data()};
    return mInstance->Process(inputs, 2, outputs, 2, static_cast<int32>(left.size()), changes.data(),
                              static_cast<int32>(changes.size()));
  }

  /** Processes a whole signal in blocks of blockSize (the changes go with the first block) and answers both
   *  outputs. */
  template <typename T>
  bool Render(const std::vector<T>& left, const std::vector<T>& right, int blockSize, std::vector<T>& outLeft,
              std::vector<T>& outRight, const std::vector<plug::host::ParamChange>& changes = {})
  {
    outLeft.clear();
    outRight.clear();
    for (size_t start = 0; start < left.size(); start += static_cast<size_t>(blockSize))
    {
      const size_t n = std::min(left.size() - start, static_cast<size_t>(blockSize));
      std::vector<T> l(left.begin() + static_cast<long>(start), left.begin() + static_cast<long>(start + n));
      std::vector<T> r(right.begin() + static_cast<long>(start), right.begin() + static_cast<long>(start + n));
      std::vector<T> ol, orr;
      if (!Process(l, r, ol, orr, start == 0 ? changes : std::vector<plug::host::ParamChange>{}))
        return false;
      outLeft.insert(outLeft.end(), ol.begin(), ol.end());
      outRight.insert(outRight.end(), orr.begin(), orr.end());
    }
    return true;
  }

  /** A block of silence that carries parameter changes (the derived values and the latency follow them). */
  bool Apply(const std::vector<plug::host::ParamChange>& changes, int frames = kBlock)
  {
    if (!mUse64Bit)
    {
      std::vector<float> silence(static_cast<size_t>(frames), 0.f), outL, outR;
      return Process(silence, silence, outL, outR, changes);
    }
    std::vector<double> silence(static_cast<size_t>(frames), 0.0), outL, outR;
    return Process(silence, silence, outL, outR, changes);
  }

  std::vector<char> State()
  {
    std::vector<char> data;
    EXPECT_TRUE(mInstance->GetState(data));
    return data;
  }

private:
  Steinberg::IPtr<plug::host::HostApplication> mHost;
  std::unique_ptr<plug::host::Module> mOwnModule;
  std::unique_ptr<plug::host::PluginInstance> mInstance;
  bool mUse64Bit = true;
};

/** Process data built by hand, for what PluginInstance never sends: in-place buffers, missing or null buffers,
 *  channel counts other than the negotiated ones, blocks longer than the set-up allows. One bus each way. */
template <typename T>
Steinberg::tresult ProcessDirect(Steinberg::Vst::IAudioProcessor* processor, int32 frames, T** inputs, int32 nIn,
                                 T** outputs, int32 nOut, Steinberg::Vst::IParameterChanges* changes = nullptr,
                                 bool withInputBus = true, bool withOutputBus = true)
{
  using namespace Steinberg::Vst;
  AudioBusBuffers in;
  in.numChannels = nIn;
  AudioBusBuffers out;
  out.numChannels = nOut;
  if constexpr (sizeof(T) == sizeof(double))
  {
    in.channelBuffers64 = reinterpret_cast<Sample64**>(inputs);
    out.channelBuffers64 = reinterpret_cast<Sample64**>(outputs);
  }
  else
  {
    in.channelBuffers32 = reinterpret_cast<Sample32**>(inputs);
    out.channelBuffers32 = reinterpret_cast<Sample32**>(outputs);
  }
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = sizeof(T) == sizeof(double) ? kSample64 : kSample32;
  data.numSamples = frames;
  data.numInputs = withInputBus ? 1 : 0;
  data.numOutputs = withOutputBus ? 1 : 0;
  data.inputs = withInputBus ? &in : nullptr;
  data.outputs = withOutputBus ? &out : nullptr;
  data.inputParameterChanges = changes;
  return processor->process(data);
}

/** A test signal: a sine of amplitude amp at freq Hz plus, when noise > 0, a deterministic pseudo-random part. */
template <typename T>
std::vector<T> Signal(size_t n, double amp, double freq, double noise = 0.0, unsigned seed = 1)
{
  std::vector<T> out(n);
  unsigned state = seed * 2654435761u + 1u;
  for (size_t i = 0; i < n; ++i)
  {
    state = state * 1664525u + 1013904223u;
    const double r = (static_cast<double>(state >> 8) / static_cast<double>(1u << 24)) * 2.0 - 1.0;
    out[i] = static_cast<T>(amp * std::sin(2.0 * kPi * freq * static_cast<double>(i) / kRate) + noise * r);
  }
  return out;
}

template <typename T>
double Rms(const std::vector<T>& x, size_t from = 0)
{
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i)
    sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
  return x.size() > from ? std::sqrt(sum / static_cast<double>(x.size() - from)) : 0.0;
}

/** The state's fields, read at the documented offsets. */
struct StateFields
{
  int32 mWidth = 0;
  int32 mHeight = 0;
  float mScale = 0.f;
  double mValues[kNumParams] = {};
  int32 mBypass = 0;
};

inline StateFields ParseState(const std::vector<char>& data)
{
  StateFields fields;
  if (data.size() != static_cast<size_t>(kStateSize))
    return fields;
  std::memcpy(&fields.mWidth, data.data(), 4);
  std::memcpy(&fields.mHeight, data.data() + 4, 4);
  std::memcpy(&fields.mScale, data.data() + 8, 4);
  std::memcpy(fields.mValues, data.data() + 12, 8 * kNumParams);
  std::memcpy(&fields.mBypass, data.data() + 12 + 8 * kNumParams, 4);
  return fields;
}

inline std::vector<char> MakeState(const StateFields& fields)
{
  std::vector<char> data(static_cast<size_t>(kStateSize));
  std::memcpy(data.data(), &fields.mWidth, 4);
  std::memcpy(data.data() + 4, &fields.mHeight, 4);
  std::memcpy(data.data() + 8, &fields.mScale, 4);
  std::memcpy(data.data() + 12, fields.mValues, 8 * kNumParams);
  std::memcpy(data.data() + 12 + 8 * kNumParams, &fields.mBypass, 4);
  return data;
}

/** Every host parameter's normalised value, in the host's order. */
inline std::vector<double> HostValues(Steinberg::Vst::IEditController* controller)
{
  std::vector<double> values;
  const int32 count = controller->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    Steinberg::Vst::ParameterInfo info{};
    if (controller->getParameterInfo(i, info) == Steinberg::kResultOk)
      values.push_back(controller->getParamNormalized(info.id));
  }
  return values;
}

} // namespace kvor_test
