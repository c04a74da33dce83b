// SingleComponentEffect: bus lists, processing set-up and the interface answers of a single-object VST3 plug-in.
#include "Plug/VST3/SDK/SingleComponentEffect.h"

#include "pluginterfaces/vst/vstspeaker.h"

namespace Steinberg {
namespace Vst {

// Each list is tagged with its media type and direction. The process set-up starts as real-time,
// 32-bit, 1024 samples per block and 44100 Hz, and keeps those values until the host calls
// setupProcessing.
SingleComponentEffect::SingleComponentEffect()
: audioInputs(kAudio, kInput)
, audioOutputs(kAudio, kOutput)
, eventInputs(kEvent, kInput)
, eventOutputs(kEvent, kOutput)
{
  processSetup.processMode = kRealtime;
  processSetup.symbolicSampleSize = kSample32;
  processSetup.maxSamplesPerBlock = 1024;
  processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  // owned adopts the new bus's only reference, so the list keeps the bus alive. The returned
  // pointer stays valid while the bus is in the list.
  auto* bus = new AudioBus(name, busType, flags, arr);
  audioInputs.push_back(owned(bus));
  return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  auto* bus = new AudioBus(name, busType, flags, arr);
  audioOutputs.push_back(owned(bus));
  return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  auto* bus = new EventBus(name, busType, flags, channels);
  eventInputs.push_back(owned(bus));
  return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  auto* bus = new EventBus(name, busType, flags, channels);
  eventOutputs.push_back(owned(bus));
  return bus;
}

// Clearing the lists releases their buses.
tresult SingleComponentEffect::removeAudioBusses()
{
  audioInputs.clear();
  audioOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses()
{
  eventInputs.clear();
  eventOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeAllBusses()
{
  removeAudioBusses();
  removeEventBusses();
  return kResultOk;
}

// Media types other than audio and event have no list. The callers then answer 0 or
// kInvalidArgument.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
  if (type == kAudio)
    return dir == kInput ? &audioInputs : &audioOutputs;
  if (type == kEvent)
    return dir == kInput ? &eventInputs : &eventOutputs;
  return nullptr;
}

AudioBus* SingleComponentEffect::getAudioBus(BusDirection dir, int32 index)
{
  BusList* list = getBusList(kAudio, dir);
  if (!list || index < 0 || index >= static_cast<int32>(list->size()))
    return nullptr;
  // The list holds the common bus type, so the entry is cast back to an audio bus.
  return FCast<AudioBus>(list->at(static_cast<size_t>(index)).get());
}

//--- IPluginBase

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context) noexcept
{
  return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate() noexcept
{
  // The buses are rebuilt by the next initialize, so none may survive a terminate.
  removeAllBusses();
  return EditControllerEx1::terminate();
}

//--- IComponent

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/) noexcept
{
  // There is no separate controller class: the host finds the controller by asking this object.
  return kNotImplemented;
}

// The host is told the I/O mode is not supported.
tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) noexcept
{
  return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) noexcept
{
  BusList* list = getBusList(type, dir);
  // An unknown media type has no buses.
  return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) noexcept
{
  BusList* list = getBusList(type, dir);
  if (!list || index < 0 || index >= static_cast<int32>(list->size()))
    return kInvalidArgument;
  // The media type and direction are set here; the bus fills in the rest. The answer is
  // kResultTrue or kResultFalse, depending on what getInfo returns.
  bus.mediaType = type;
  bus.direction = dir;
  return list->at(static_cast<size_t>(index))->getInfo(bus) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) noexcept
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) noexcept
{
  BusList* list = getBusList(type, dir);
  if (!list || index < 0 || index >= static_cast<int32>(list->size()))
    return kInvalidArgument;
  // The state is stored on the bus. Every index in range answers kResultTrue.
  list->at(static_cast<size_t>(index))->setActive(state);
  return kResultTrue;
}

// Activation needs no work here and always succeeds.
tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/) noexcept
{
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/) noexcept
{
  // Component state is not read at this level.
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/) noexcept
{
  // Component state is not written at this level.
  return kNotImplemented;
}

//--- IAudioProcessor

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs, int32 numOuts) noexcept
{
  // Negative counts, or a null array with a non-zero count, are invalid arguments.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
    return kInvalidArgument;
  // The host must give exactly one arrangement per existing bus, with no more and no fewer.
  if (numIns != static_cast<int32>(audioInputs.size()) || numOuts != static_cast<int32>(audioOutputs.size()))
    return kResultFalse;

  // Check every request first so that a refused call leaves all buses as they were.
  for (int32 i = 0; i < numIns; ++i)
  {
    AudioBus* bus = getAudioBus(kInput, i);
    // Only the channel count is compared. A stereo bus takes any two-channel layout and refuses
    // mono.
    if (!bus || SpeakerArr::getChannelCount(inputs[i]) != SpeakerArr::getChannelCount(bus->getArrangement()))
      return kResultFalse;
  }
  for (int32 i = 0; i < numOuts; ++i)
  {
    AudioBus* bus = getAudioBus(kOutput, i);
    if (!bus || SpeakerArr::getChannelCount(outputs[i]) != SpeakerArr::getChannelCount(bus->getArrangement()))
      return kResultFalse;
  }
  // All checks have already passed, so these passes cannot fail halfway and every bus changes
  // together.
  for (int32 i = 0; i < numIns; ++i)
    getAudioBus(kInput, i)->setArrangement(inputs[i]);
  for (int32 i = 0; i < numOuts; ++i)
    getAudioBus(kOutput, i)->setArrangement(outputs[i]);
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) noexcept
{
  AudioBus* bus = getAudioBus(dir, index);
  if (!bus)
    return kInvalidArgument;
  arr = bus->getArrangement();
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) noexcept
{
  // Only 32-bit samples are processed. This makes setupProcessing refuse a 64-bit set-up.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples() noexcept
{
  // No latency is reported to the host.
  return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup) noexcept
{
  // A set-up this object cannot honour must not replace the one process() relies on.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    return kResultFalse;
  // The whole set-up is copied, including the rate, block size and mode.
  processSetup = setup;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/) noexcept
{
  // Starting and stopping processing needs no work here.
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/) noexcept
{
  // Processing does nothing at this level and reports success.
  return kResultOk;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples() noexcept
{
  // Reports no tail after the input stops.
  return kNoTail;
}

//--- IProcessContextRequirements

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements() noexcept
{
  // What a plug-in that follows the host's transport reads: tempo, metre, musical and bar positions, the loop and
  // whether the transport runs or cycles.
  return IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTimeSignature |
         IProcessContextRequirements::kNeedProjectTimeMusic | IProcessContextRequirements::kNeedBarPositionMusic |
         IProcessContextRequirements::kNeedCycleMusic | IProcessContextRequirements::kNeedTransportState;
}

//--- FUnknown

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj) noexcept
{
  if (!obj)
    return kInvalidArgument;
  // The component, processor and context-requirement faces answer first. IPluginBase is handled by
  // hand because it is ambiguous.
  QUERY_INTERFACE(iid, obj, IComponent::iid, IComponent)
  QUERY_INTERFACE(iid, obj, IAudioProcessor::iid, IAudioProcessor)
  QUERY_INTERFACE(iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
  // IPluginBase is reached through two bases; both faces share the one initialize and terminate, so either will do.
  if (FUnknownPrivate::iidEqual(iid, IPluginBase::iid))
  {
    // A reference is added before the pointer is handed out, as every face requires.
    addRef();
    *obj = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
    return kResultOk;
  }
  // Everything else, including the controller's interfaces and FUnknown itself, goes to the edit
  // controller base.
  return EditControllerEx1::queryInterface(iid, obj);
}

} // namespace Vst
} // namespace Steinberg
