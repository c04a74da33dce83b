// SingleComponentEffect: one object that is at once the VST3 component, its audio processor and the edit controller.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

/** The base of a plug-in whose processor and controller are one object (Debian's SDK copy does not ship it).
 *  It publishes the buses it is given through `addAudioInput` and friends, keeps the host's processing set-up in
 *  `processSetup`, and answers IComponent, IAudioProcessor and IProcessContextRequirements beside everything
 *  EditControllerEx1 answers. Derived plug-ins override `process`, `setupProcessing`, the state calls and so on;
 *  the defaults here are those of a silent 32-bit effect without latency or tail. */
class SingleComponentEffect : public EditControllerEx1, public IComponent, public IAudioProcessor, public IProcessContextRequirements
{
public:
  SingleComponentEffect();
  ~SingleComponentEffect() override;

  AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
  EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
  tresult removeAudioBusses();
  tresult removeEventBusses();
  tresult removeAllBusses();

  //--- IPluginBase (both the component's and the controller's face land here)
  tresult PLUGIN_API initialize(FUnknown* context) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API terminate() noexcept SMTG_OVERRIDE;

  //--- IComponent
  tresult PLUGIN_API getControllerClassId(TUID classId) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setIoMode(IoMode mode) noexcept SMTG_OVERRIDE;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setActive(TBool state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setState(IBStream* state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getState(IBStream* state) noexcept SMTG_OVERRIDE;

  //--- IAudioProcessor
  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs, int32 numOuts) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) noexcept SMTG_OVERRIDE;
  uint32 PLUGIN_API getLatencySamples() noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setProcessing(TBool state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API process(ProcessData& data) noexcept SMTG_OVERRIDE;
  uint32 PLUGIN_API getTailSamples() noexcept SMTG_OVERRIDE;

  //--- IProcessContextRequirements
  uint32 PLUGIN_API getProcessContextRequirements() noexcept SMTG_OVERRIDE;

  //--- FObject / FUnknown
  OBJ_METHODS(SingleComponentEffect, EditControllerEx1)
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) noexcept SMTG_OVERRIDE;
  REFCOUNT_METHODS(EditControllerEx1)

protected:
  /** The list for a media type and direction; null for an unknown media type. */
  BusList* getBusList(MediaType type, BusDirection dir);
  /** The audio bus at index of the direction's list, or null. */
  AudioBus* getAudioBus(BusDirection dir, int32 index);

  ProcessSetup processSetup;
  BusList audioInputs;
  BusList audioOutputs;
  BusList eventInputs;
  BusList eventOutputs;
};

} // namespace Vst
} // namespace Steinberg
