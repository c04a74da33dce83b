// PluginInstance: one created plug-in, driven through the VST3 calls in the order a DAW makes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tools/host/ComponentHandler.h"
#include "tools/host/EventList.h"
#include "tools/host/Module.h"
#include "tools/host/ParameterChanges.h"

namespace plug {
namespace host {

struct BusDesc
{
  std::string mName;
  Steinberg::int32 mChannels = 0;
  Steinberg::int32 mBusType = 0;
  Steinberg::uint32 mFlags = 0;
  Steinberg::Vst::SpeakerArrangement mArrangement = 0; // audio buses only
};

struct ParamDesc
{
  Steinberg::Vst::ParamID mTag = 0;
  std::string mTitle;
  std::string mShortTitle;
  std::string mUnits;
  Steinberg::int32 mStepCount = 0;
  double mDefault = 0.0; // normalised
  Steinberg::int32 mFlags = 0;
  Steinberg::int32 mUnitID = 0;
};

/** A parameter change to deliver inside one block. */
struct ParamChange
{
  Steinberg::Vst::ParamID mTag = 0;
  Steinberg::int32 mOffset = 0;
  double mValue = 0.0; // normalised
};

/** Creates the first class of a category from a module, initialises it with the host context, finds its
 *  controller (the component itself, or a separate class connected through IConnectionPoint) and drives set-up,
 *  activation, processing, state and teardown. The Process calls allocate nothing: buffers and change lists are
 *  made by Start. The module must outlive the instance. */
class PluginInstance
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;

  static std::unique_ptr<PluginInstance> Create(Module& module, Steinberg::FUnknown* hostContext, std::string& error,
                                                const char* category = "Audio Module Class");
  /** Teardown. */
  ~PluginInstance();

  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const ClassInfo& GetClassInfo() const { return mClassInfo; }
  bool IsSingleComponent() const { return mSingleComponent; }
  Steinberg::Vst::IComponent* GetComponent() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* GetProcessor() const { return mProcessor; }
  Steinberg::Vst::IEditController* GetController() const { return mController; }
  ComponentHandler& GetComponentHandler() const { return *mHandler; }

  std::vector<BusDesc> GetBuses(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) const;
  std::vector<ParamDesc> GetParameters() const;
  /** The tag of the parameter flagged as bypass; false when there is none. */
  bool FindBypassParameter(Steinberg::Vst::ParamID& tag) const;
  std::string GetParamText(Steinberg::Vst::ParamID tag, double normalized) const;
  bool GetParamValueByText(Steinberg::Vst::ParamID tag, const std::string& text, double& normalized) const;
  double GetParamNormalized(Steinberg::Vst::ParamID tag) const;

  /** Before Start only. */
  bool SetBusArrangements(const std::vector<Steinberg::Vst::SpeakerArrangement>& inputs,
                          const std::vector<Steinberg::Vst::SpeakerArrangement>& outputs);
  bool ActivateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, int32 index, bool state);
  /** setupProcessing; refused when the sample size is not supported. Before Start only. */
  bool SetupProcessing(double sampleRate, int32 maxBlockSize, bool use64Bit, int32 processMode = Steinberg::Vst::kRealtime);
  /** Activates every audio bus and the default-active event buses, makes the process buffers, then setActive and
   *  setProcessing. With activateBuses false no bus is activated, as some hosts do (Carla's own VST3 host). */
  bool Start(bool activateBuses = true);
  /** setProcessing(false), setActive(false); harmless when not started. */
  void Stop();
  bool IsStarted() const { return mStarted; }

  /** One block of planar audio: the given channels fill the buses in order (input bus 0's channels first); bus
   *  channels beyond them get silence (inputs) or scratch memory (outputs). Changes must have offsets inside the
   *  block. False when not started, for the wrong sample size, a block longer than the set-up allows, a change
   *  that does not fit, or when the plug-in answers anything but ok. */
  bool Process(const float* const* inputs, int32 numInputs, float* const* outputs, int32 numOutputs, int32 frames,
               const ParamChange* changes = nullptr, int32 numChanges = 0);
  bool Process(const double* const* inputs, int32 numInputs, double* const* outputs, int32 numOutputs, int32 frames,
               const ParamChange* changes = nullptr, int32 numChanges = 0);
  /** The plug-in's answer to the last process call. */
  tresult GetLastProcessResult() const { return mLastProcessResult; }
  /** The parameter changes the plug-in reported in the last block. */
  ParameterChanges& GetOutputParameterChanges() { return mOutputChanges; }
  /** The transport passed with every block; advanced after each one. */
  Steinberg::Vst::ProcessContext& GetProcessContext() { return mContext; }

  /** Component state through a host stream; for a separate controller setState also feeds setComponentState. */
  bool GetState(Steinberg::IBStream* stream);
  bool SetState(Steinberg::IBStream* stream);
  bool GetState(std::vector<char>& data);
  bool SetState(const std::vector<char>& data);

  Steinberg::uint32 GetLatencySamples() const;
  Steinberg::uint32 GetTailSamples() const;

private:
  struct BusBuffers
  {
    int32 mChannels = 0;
    std::vector<void*> mPointers;
  };

  PluginInstance() = default;
  bool Init(Module& module, Steinberg::FUnknown* hostContext, const char* category, std::string& error);
  void Teardown();
  bool MakeBuffers();
  template <typename T>
  bool ProcessBlock(const T* const* inputs, int32 numInputs, T* const* outputs, int32 numOutputs, int32 frames,
                    const ParamChange* changes, int32 numChanges, int32 sampleSize);

  ClassInfo mClassInfo;
  Steinberg::IPtr<Steinberg::FUnknown> mHostContext;
  Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
  Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
  Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
  Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> mComponentPoint;
  Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> mControllerPoint;
  Steinberg::IPtr<ComponentHandler> mHandler;
  bool mSingleComponent = false;
  bool mComponentInitialized = false;
  bool mControllerInitialized = false;
  bool mStarted = false;
  bool mActive = false;
  bool mProcessing = false;

  Steinberg::Vst::ProcessSetup mSetup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 1024, 44100.0};
  Steinberg::Vst::ProcessContext mContext{};
  std::vector<BusBuffers> mInputBuses;
  std::vector<BusBuffers> mOutputBuses;
  std::vector<Steinberg::Vst::AudioBusBuffers> mInputBusBuffers;
  std::vector<Steinberg::Vst::AudioBusBuffers> mOutputBusBuffers;
  std::vector<char> mScratch; // one slot per bus channel, a block of 64-bit samples each, so either size fits
  ParameterChanges mInputChanges;
  ParameterChanges mOutputChanges;
  EventList mInputEvents;
  EventList mOutputEvents;
  tresult mLastProcessResult = Steinberg::kResultOk;
};

} // namespace host
} // namespace plug
