// FuzzedEffect: one KVOR instance made through the module's factory and driven the way a host drives it.
#include "fuzz/FuzzedEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "pluginterfaces/base/ipluginbase.h"
#include "tools/host/HostApplication.h"
#include "tools/host/TestStream.h"

// The module's own entry point, linked into this program instead of loaded from the bundle.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace fuzz {

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

void Require(bool condition, const char* what)
{
  if (condition)
    return;
  std::fprintf(stderr, "FuzzedEffect: %s failed\n", what);
  std::abort();
}

} // namespace

FuzzedEffect::FuzzedEffect(const char* hostName)
: mInput(kChannels * kBlockFrames, 0.f)
, mOutput(kChannels * kBlockFrames, 0.f)
{
  IPtr<IPluginFactory> factory = owned(GetPluginFactory());
  Require(factory && factory->countClasses() > 0, "GetPluginFactory");
  PClassInfo info;
  Require(factory->getClassInfo(0, &info) == kResultOk, "getClassInfo");

  IComponent* component = nullptr;
  Require(factory->createInstance(info.cid, IComponent::iid, reinterpret_cast<void**>(&component)) == kResultOk
            && component,
          "createInstance");
  mComponent = owned(component);
  IHostApplication* app = new host::HostApplication(nullptr, hostName);
  mHostContext = owned(static_cast<FUnknown*>(app));
  Require(mComponent->initialize(mHostContext) == kResultOk, "initialize");

  // A single-component effect answers every face itself.
  mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
  mController = FUnknownPtr<IEditController>(mComponent);
  Require(mProcessor && mController, "IAudioProcessor and IEditController");

  // Buses start inactive; a host activates the ones it connects.
  Require(mComponent->activateBus(kAudio, kInput, 0, true) == kResultOk, "activateBus (input)");
  Require(mComponent->activateBus(kAudio, kOutput, 0, true) == kResultOk, "activateBus (output)");
  ProcessSetup setup{kRealtime, kSample32, kBlockFrames, kSampleRate};
  Require(mProcessor->setupProcessing(setup) == kResultOk, "setupProcessing");
  Require(mComponent->setActive(true) == kResultOk, "setActive");
  Require(mProcessor->setProcessing(true) == kResultOk, "setProcessing");
}

FuzzedEffect::~FuzzedEffect()
{
  mProcessor->setProcessing(false);
  mComponent->setActive(false);
  mComponent->terminate();
  // The instance goes before the host context that it may still reference.
  mController = nullptr;
  mProcessor = nullptr;
  mComponent = nullptr;
}

bool FuzzedEffect::SetState(const std::vector<char>& bytes, const StreamBehaviour& behaviour)
{
  IPtr<host::TestStream> stream = owned(new host::TestStream(bytes));
  host::TestStream::Faults faults;
  faults.mMaxReadChunk = behaviour.mMaxReadChunk;
  faults.mErrorOnEveryRead = behaviour.mErrorOnEveryRead;
  stream->SetFaults(faults);
  return mComponent->setState(stream) == kResultOk;
}

std::vector<char> FuzzedEffect::GetState()
{
  IPtr<host::TestStream> stream = owned(new host::TestStream());
  Require(mComponent->getState(stream) == kResultOk, "getState");
  return stream->GetData();
}

std::vector<double> FuzzedEffect::GetParamObjects()
{
  std::vector<double> values;
  const int32 count = mController->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info{};
    if (mController->getParameterInfo(i, info) == kResultOk)
      values.push_back(mController->getParamNormalized(info.id));
  }
  return values;
}

bool FuzzedEffect::ProcessBlock()
{
  // A loud tone, a low tone on a DC offset and one full-scale click: enough to drive the saturation, the
  // equaliser and the compressor wherever a state sets them.
  for (int i = 0; i < kBlockFrames; ++i)
  {
    const double n = static_cast<double>(mBlocks * kBlockFrames + i);
    mInput[i] = static_cast<float>(0.8 * std::sin(2.0 * kPi * 997.0 * n / kSampleRate));
    mInput[kBlockFrames + i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 60.0 * n / kSampleRate) + 0.3);
  }
  if (mBlocks == 0)
    mInput[100] = 1.f;
  // Whatever the plug-in leaves unwritten stays NaN and fails the check below.
  std::fill(mOutput.begin(), mOutput.end(), std::numeric_limits<float>::quiet_NaN());

  float* inputs[kChannels] = {mInput.data(), mInput.data() + kBlockFrames};
  float* outputs[kChannels] = {mOutput.data(), mOutput.data() + kBlockFrames};
  AudioBusBuffers inBus{};
  inBus.numChannels = kChannels;
  inBus.channelBuffers32 = inputs;
  AudioBusBuffers outBus{};
  outBus.numChannels = kChannels;
  outBus.channelBuffers32 = outputs;

  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = kBlockFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  Require(mProcessor->process(data) == kResultOk, "process");
  ++mBlocks;

  for (float sample : mOutput)
    if (!std::isfinite(sample))
      return false;
  return true;
}

} // namespace fuzz
} // namespace plug
