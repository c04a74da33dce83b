// FuzzedEffect: one KVOR instance made through the module's factory and driven the way a host drives it.
#include "fuzz/FuzzedEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "pluginterfaces/base/ipluginbase.h"
#include "tools/host/TestStream.h"

// The module's own entry point, linked into this program instead of loaded from the bundle.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

using namespace Steinberg;

namespace plug {
namespace fuzz {

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

void Require(bool condition, const char* what, const std::string& reason = {})
{
  if (condition)
    return;
  std::fprintf(stderr, "FuzzedEffect: %s failed%s%s\n", what, reason.empty() ? "" : ": ", reason.c_str());
  std::abort();
}

} // namespace

FuzzedEffect::FuzzedEffect(const char* hostName)
: mModule(host::Module::FromFactory(GetPluginFactory(), "KVOR"))
, mHostContext(owned(new host::HostApplication(nullptr, hostName)))
, mInput(kChannels * kBlockFrames, 0.f)
, mOutput(kChannels * kBlockFrames, 0.f)
{
  Require(mModule != nullptr, "GetPluginFactory");
  std::string error;
  mInstance = host::PluginInstance::Create(*mModule, static_cast<Vst::IHostApplication*>(mHostContext), error);
  Require(mInstance != nullptr, "creating and initialising the instance", error);
  // A single-component effect answers every face itself.
  Require(mInstance->IsSingleComponent(), "IAudioProcessor and IEditController");
  Require(mInstance->SetupProcessing(kSampleRate, kBlockFrames, false), "setupProcessing");
  Require(mInstance->Start(), "activating the buses, setActive and setProcessing");
}

FuzzedEffect::~FuzzedEffect()
{
  // The instance goes before the module that made it.
  mInstance.reset();
}

bool FuzzedEffect::SetState(const std::vector<char>& bytes, const StreamBehaviour& behaviour)
{
  IPtr<host::TestStream> stream = owned(new host::TestStream(bytes));
  host::TestStream::Faults faults;
  faults.mMaxReadChunk = behaviour.mMaxReadChunk;
  faults.mErrorOnEveryRead = behaviour.mErrorOnEveryRead;
  stream->SetFaults(faults);
  return mInstance->SetState(static_cast<IBStream*>(stream));
}

std::vector<char> FuzzedEffect::GetState()
{
  std::vector<char> data;
  Require(mInstance->GetState(data), "getState");
  return data;
}

std::vector<double> FuzzedEffect::GetParamObjects()
{
  std::vector<double> values;
  for (const host::ParamDesc& param : mInstance->GetParameters())
    values.push_back(mInstance->GetParamNormalized(param.mTag));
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

  const float* inputs[kChannels] = {mInput.data(), mInput.data() + kBlockFrames};
  float* outputs[kChannels] = {mOutput.data(), mOutput.data() + kBlockFrames};
  Require(mInstance->Process(inputs, kChannels, outputs, kChannels, kBlockFrames), "process");
  ++mBlocks;

  for (float sample : mOutput)
    if (!std::isfinite(sample))
      return false;
  return true;
}

} // namespace fuzz
} // namespace plug
