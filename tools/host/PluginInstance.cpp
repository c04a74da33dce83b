// PluginInstance: one created plug-in, driven through the VST3 calls in the order a DAW makes them.
#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tools/host/HostStrings.h"
#include "tools/host/TestStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

std::unique_ptr<PluginInstance> PluginInstance::Create(Module& module, FUnknown* hostContext, std::string& error, const char* category)
{
  error.clear();
  // The constructor is private, so Create is the only way to get an instance. error is cleared
  // first, so a success leaves it empty.
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  if (!instance->Init(module, hostContext, category, error))
    return nullptr; // the destructor undoes what Init did
  return instance;
}

bool PluginInstance::Init(Module& module, FUnknown* hostContext, const char* category, std::string& error)
{
  IPluginFactory* factory = module.GetFactory();
  const std::vector<ClassInfo> classes = module.GetClasses();
  const ClassInfo* found = nullptr;
  // Takes the first class whose category matches exactly; later classes of the same category are
  // never used.
  for (const ClassInfo& info : classes)
  {
    if (info.mCategory == category)
    {
      found = &info;
      break;
    }
  }
  // A missing factory and a missing class give the same message.
  if (!factory || !found)
  {
    error = std::string("no class of category \"") + category + "\" in " + module.GetBundlePath();
    return false;
  }
  mClassInfo = *found;
  mHostContext = hostContext;
  // The handler is made before any controller exists and is attached at the end, in both the
  // single-component and the separate-controller case.
  mHandler = owned(new ComponentHandler());

  void* obj = nullptr;
  // The class ID bytes are passed as the FIDString the factory expects. owned adopts the reference
  // createInstance returns.
  tresult result = factory->createInstance(reinterpret_cast<FIDString>(mClassInfo.mCID), IComponent::iid, &obj);
  if (result != kResultOk || !obj)
  {
    error = "cannot create the component of \"" + mClassInfo.mName + "\" (answer " + std::to_string(result) + ")";
    return false;
  }
  mComponent = owned(static_cast<IComponent*>(obj));

  result = mComponent->initialize(hostContext);
  if (result != kResultOk)
  {
    error = "the component of \"" + mClassInfo.mName + "\" refused initialize (answer " + std::to_string(result) + ")";
    return false;
  }
  // Set right after a successful initialize, so Teardown calls terminate only on a component that
  // was initialised.
  mComponentInitialized = true;

  // FUnknownPtr asks the component through queryInterface. Without IAudioProcessor the plug-in
  // cannot be driven, so Init fails.
  mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
  if (!mProcessor)
  {
    error = "the component of \"" + mClassInfo.mName + "\" has no audio processor";
    return false;
  }

  mController = FUnknownPtr<IEditController>(mComponent);
  // A component that answers IEditController is its own controller. mControllerInitialized then
  // stays false, so Teardown terminates that object only once, as the component.
  mSingleComponent = mController != nullptr;
  if (!mSingleComponent)
  {
    // If the lookup or createInstance fails, mController stays null; Init then still succeeds,
    // just without a controller.
    TUID controllerID{};
    if (mComponent->getControllerClassId(controllerID) == kResultOk)
    {
      obj = nullptr;
      if (factory->createInstance(reinterpret_cast<FIDString>(controllerID), IEditController::iid, &obj) == kResultOk && obj)
        mController = owned(static_cast<IEditController*>(obj));
    }
    if (mController)
    {
      if (mController->initialize(hostContext) != kResultOk)
      {
        error = "the controller of \"" + mClassInfo.mName + "\" refused initialize";
        return false;
      }
      mControllerInitialized = true;
      // Processor and controller talk only through the host-made connection.
      mComponentPoint = FUnknownPtr<IConnectionPoint>(mComponent);
      mControllerPoint = FUnknownPtr<IConnectionPoint>(mController);
      if (mComponentPoint && mControllerPoint)
      {
        // Both directions are connected. When either side lacks IConnectionPoint, both pointers
        // are cleared, so Teardown never disconnects a half-made link.
        mComponentPoint->connect(mControllerPoint);
        mControllerPoint->connect(mComponentPoint);
      }
      else
      {
        mComponentPoint = nullptr;
        mControllerPoint = nullptr;
      }
      // The controller starts from the processor's state, as after loading a project.
      IPtr<TestStream> stream = owned(new TestStream());
      if (mComponent->getState(stream) == kResultOk)
      {
        // Rewound so the controller reads the bytes getState just wrote from their start. When
        // getState fails, setComponentState is skipped.
        stream->Rewind();
        mController->setComponentState(stream);
      }
    }
  }
  if (mController)
    mController->setComponentHandler(mHandler);
  return true;
}

PluginInstance::~PluginInstance()
{
  Teardown();
}

void PluginInstance::Teardown()
{
  // Stop runs first, so the plug-in is neither processing nor active when it is disconnected and
  // terminated. The controller is terminated before the component.
  Stop();
  if (mComponentPoint && mControllerPoint)
  {
    mComponentPoint->disconnect(mControllerPoint);
    mControllerPoint->disconnect(mComponentPoint);
  }
  mComponentPoint = nullptr;
  mControllerPoint = nullptr;
  if (mControllerInitialized && mController)
    mController->terminate();
  mControllerInitialized = false;
  if (mComponentInitialized && mComponent)
    mComponent->terminate();
  mComponentInitialized = false;
  mController = nullptr;
  mProcessor = nullptr;
  mComponent = nullptr;
  mHostContext = nullptr;
}

std::vector<BusDesc> PluginInstance::GetBuses(MediaType type, BusDirection dir) const
{
  std::vector<BusDesc> buses;
  if (!mComponent)
    return buses;
  // A bus whose getBusInfo fails is skipped, so a position in the result may differ from the
  // plug-in's bus index.
  const int32 count = mComponent->getBusCount(type, dir);
  for (int32 i = 0; i < count; ++i)
  {
    BusInfo info{};
    if (mComponent->getBusInfo(type, dir, i, info) != kResultOk)
      continue;
    BusDesc bus;
    bus.mName = Utf16ToUtf8(info.name, 128);
    bus.mChannels = info.channelCount;
    bus.mBusType = info.busType;
    bus.mFlags = info.flags;
    // Only audio buses get an arrangement; if getBusArrangement fails, mArrangement stays 0.
    if (type == kAudio && mProcessor)
      mProcessor->getBusArrangement(dir, i, bus.mArrangement);
    buses.push_back(bus);
  }
  return buses;
}

std::vector<ParamDesc> PluginInstance::GetParameters() const
{
  std::vector<ParamDesc> params;
  if (!mController)
    return params;
  const int32 count = mController->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info{};
    if (mController->getParameterInfo(i, info) != kResultOk)
      continue;
    ParamDesc param;
    param.mTag = info.id;
    param.mTitle = Utf16ToUtf8(info.title, 128);
    param.mShortTitle = Utf16ToUtf8(info.shortTitle, 128);
    param.mUnits = Utf16ToUtf8(info.units, 128);
    param.mStepCount = info.stepCount;
    param.mDefault = info.defaultNormalizedValue;
    param.mFlags = info.flags;
    param.mUnitID = info.unitId;
    params.push_back(param);
  }
  return params;
}

bool PluginInstance::FindBypassParameter(ParamID& tag) const
{
  // Builds the whole parameter list on each call and returns the first tag flagged as bypass. tag
  // is left untouched when none is found.
  for (const ParamDesc& param : GetParameters())
  {
    if (param.mFlags & ParameterInfo::kIsBypass)
    {
      tag = param.mTag;
      return true;
    }
  }
  return false;
}

std::string PluginInstance::GetParamText(ParamID tag, double normalized) const
{
  String128 text{};
  // An empty result means either no controller or a refused conversion; the two cannot be told
  // apart.
  if (!mController || mController->getParamStringByValue(tag, normalized, text) != kResultOk)
    return {};
  return Utf16ToUtf8(text, 128);
}

bool PluginInstance::GetParamValueByText(ParamID tag, const std::string& text, double& normalized) const
{
  String128 wide{};
  Utf8ToUtf16(text, wide, 128);
  // Without a controller, normalized is left untouched.
  return mController && mController->getParamValueByString(tag, wide, normalized) == kResultOk;
}

double PluginInstance::GetParamNormalized(ParamID tag) const
{
  // Returns 0.0 without a controller, which is also a valid normalised value.
  return mController ? mController->getParamNormalized(tag) : 0.0;
}

bool PluginInstance::SetBusArrangements(const std::vector<SpeakerArrangement>& inputs, const std::vector<SpeakerArrangement>& outputs)
{
  if (!mProcessor || mStarted)
    return false;
  // Copied because setBusArrangements takes non-const arrays. Only kResultTrue counts as accepted.
  std::vector<SpeakerArrangement> ins = inputs;
  std::vector<SpeakerArrangement> outs = outputs;
  return mProcessor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(), static_cast<int32>(outs.size())) == kResultTrue;
}

bool PluginInstance::ActivateBus(MediaType type, BusDirection dir, int32 index, bool state)
{
  // True only on kResultTrue; any other answer, or no component, gives false.
  return mComponent && mComponent->activateBus(type, dir, index, state) == kResultTrue;
}

bool PluginInstance::SetupProcessing(double sampleRate, int32 maxBlockSize, bool use64Bit, int32 processMode)
{
  if (!mProcessor || mStarted || sampleRate <= 0.0 || maxBlockSize <= 0)
    return false;
  // The plug-in is asked first, so a 64-bit request to a plug-in without 64-bit support fails
  // before setupProcessing.
  const int32 sampleSize = use64Bit ? kSample64 : kSample32;
  if (mProcessor->canProcessSampleSize(sampleSize) != kResultTrue)
    return false;
  // The fields are process mode, sample size, maximum block and sample rate. mSetup is stored only
  // once the plug-in accepts them, because MakeBuffers and ProcessBlock read it.
  ProcessSetup setup{processMode, sampleSize, maxBlockSize, sampleRate};
  if (mProcessor->setupProcessing(setup) != kResultOk)
    return false;
  mSetup = setup;
  // Each successful set-up restarts the transport at position zero, at 120 BPM in 4/4, flagged as
  // playing.
  mContext = ProcessContext{};
  mContext.sampleRate = sampleRate;
  mContext.tempo = 120.0;
  mContext.timeSigNumerator = 4;
  mContext.timeSigDenominator = 4;
  mContext.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                   ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid | ProcessContext::kContTimeValid;
  return true;
}

bool PluginInstance::MakeBuffers()
{
  // Counts the channels of every input and output audio bus; each channel gets one scratch slot.
  int32 slots = 0;
  auto makeBuses = [this, &slots](BusDirection dir, std::vector<BusBuffers>& buses, std::vector<AudioBusBuffers>& host) {
    const int32 count = mComponent->getBusCount(kAudio, dir);
    buses.assign(static_cast<size_t>(count), BusBuffers());
    host.assign(static_cast<size_t>(count), AudioBusBuffers());
    for (int32 i = 0; i < count; ++i)
    {
      SpeakerArrangement arrangement = 0;
      int32 channels = 0;
      // The current arrangement sets the channel count, so arrangements set before Start take
      // effect. The bus info's count is the fallback, and a bus with neither has zero channels.
      if (mProcessor->getBusArrangement(dir, i, arrangement) == kResultOk)
      {
        channels = SpeakerArr::getChannelCount(arrangement);
      }
      else
      {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, dir, i, info) == kResultOk)
          channels = info.channelCount;
      }
      buses[static_cast<size_t>(i)].mChannels = channels;
      // Only the pointer arrays are sized here; ProcessBlock fills them in place each block
      // without reallocating.
      buses[static_cast<size_t>(i)].mPointers.assign(static_cast<size_t>(channels), nullptr);
      slots += channels;
    }
  };
  makeBuses(kInput, mInputBuses, mInputBusBuffers);
  makeBuses(kOutput, mOutputBuses, mOutputBusBuffers);
  // Holds slots times maxSamplesPerBlock doubles. Stereo in and stereo out at 1024 samples give 4
  // * 1024 * 8 = 32768 bytes. If SetupProcessing was never called, the default set-up's 1024
  // samples apply.
  mScratch.assign(static_cast<size_t>(slots) * static_cast<size_t>(mSetup.maxSamplesPerBlock) * sizeof(double), 0);
  return true;
}

bool PluginInstance::Start(bool activateBuses)
{
  if (!mComponent || !mProcessor)
    return false;
  // A second Start neither activates buses again nor rebuilds buffers.
  if (mStarted)
    return true;
  for (BusDirection dir : {kInput, kOutput})
  {
    // With activateBuses false both counts are 0, so no bus is touched.
    const int32 audioCount = activateBuses ? mComponent->getBusCount(kAudio, dir) : 0;
    for (int32 i = 0; i < audioCount; ++i)
      mComponent->activateBus(kAudio, dir, i, true);
    const int32 eventCount = activateBuses ? mComponent->getBusCount(kEvent, dir) : 0;
    for (int32 i = 0; i < eventCount; ++i)
    {
      BusInfo info{};
      if (mComponent->getBusInfo(kEvent, dir, i, info) == kResultOk && (info.flags & BusInfo::kDefaultActive))
        mComponent->activateBus(kEvent, dir, i, true);
    }
  }
  // Buffers are built after bus activation and before setActive, from the arrangements in force
  // now. ProcessBlock relies on them matching the bus layout.
  MakeBuffers();
  // If setActive fails, the buses stay activated and mActive stays false.
  if (mComponent->setActive(true) != kResultOk)
    return false;
  mActive = true;
  // Some plug-ins answer kNotImplemented here and process all the same.
  const tresult processing = mProcessor->setProcessing(true);
  mProcessing = processing == kResultOk || processing == kNotImplemented;
  if (!mProcessing)
  {
    // Undoes the activation, so a failed Start leaves the component inactive and mStarted false.
    mComponent->setActive(false);
    mActive = false;
    return false;
  }
  mStarted = true;
  return true;
}

void PluginInstance::Stop()
{
  // Each call is made only if its flag is set, so Stop on a stopped or half-started instance sends
  // nothing. The order is the reverse of Start.
  if (mProcessing && mProcessor)
    mProcessor->setProcessing(false);
  mProcessing = false;
  if (mActive && mComponent)
    mComponent->setActive(false);
  mActive = false;
  mStarted = false;
}

template <typename T>
bool PluginInstance::ProcessBlock(const T* const* inputs, int32 numInputs, T* const* outputs, int32 numOutputs, int32 frames,
                                  const ParamChange* changes, int32 numChanges, int32 sampleSize)
{
  // The sample size must match the one chosen in SetupProcessing. A block of 0 frames passes.
  if (!mStarted || mSetup.symbolicSampleSize != sampleSize || frames < 0 || frames > mSetup.maxSamplesPerBlock)
    return false;
  if ((numInputs > 0 && !inputs) || (numOutputs > 0 && !outputs) || (numChanges > 0 && !changes))
    return false;

  mInputChanges.Clear();
  for (int32 i = 0; i < numChanges; ++i)
  {
    const ParamChange& change = changes[i];
    // With frames 0, an offset of 0 is still accepted. A change that does not fit ends the block
    // before process is called, and the points already added stay in mInputChanges until the next
    // Clear.
    if (change.mOffset < 0 || change.mOffset >= std::max(frames, 1) || !mInputChanges.AddChange(change.mTag, change.mOffset, change.mValue))
      return false;
  }
  mOutputChanges.Clear();
  mInputEvents.Clear();
  mOutputEvents.Clear();

  // Inputs are copied, so a plug-in that works in place cannot write into the caller's buffers.
  const size_t block = static_cast<size_t>(mSetup.maxSamplesPerBlock) * sizeof(double); // bytes per slot
  // slot is not reset between the input and output loops, so output scratch follows the input
  // copies and never overlaps them.
  size_t slot = 0;
  // channel counts across all buses. With input buses of 2 and 1 channels and numInputs 2, bus 0
  // gets inputs[0] and inputs[1], and bus 1 gets silence.
  int32 channel = 0;
  for (size_t b = 0; b < mInputBuses.size(); ++b)
  {
    BusBuffers& bus = mInputBuses[b];
    for (int32 c = 0; c < bus.mChannels; ++c, ++channel, ++slot)
    {
      // Each slot is sized for doubles, so a float block fits too. Only frames samples are copied
      // or cleared.
      T* buffer = reinterpret_cast<T*>(mScratch.data() + slot * block);
      if (channel < numInputs && inputs[channel])
        std::memcpy(buffer, inputs[channel], sizeof(T) * static_cast<size_t>(frames));
      else
        std::memset(buffer, 0, sizeof(T) * static_cast<size_t>(frames));
      bus.mPointers[static_cast<size_t>(c)] = buffer;
    }
    AudioBusBuffers& host = mInputBusBuffers[b];
    host = AudioBusBuffers();
    host.numChannels = bus.mChannels;
    // channelBuffers32 shares storage with channelBuffers64 in the AudioBusBuffers union, so the
    // same pointer array serves both sample sizes.
    host.channelBuffers32 = reinterpret_cast<Sample32**>(bus.mPointers.data());
  }
  channel = 0;
  for (size_t b = 0; b < mOutputBuses.size(); ++b)
  {
    BusBuffers& bus = mOutputBuses[b];
    for (int32 c = 0; c < bus.mChannels; ++c, ++channel, ++slot)
    {
      // Caller buffers are written directly. A missing or null output gets a scratch slot the
      // caller never sees.
      T* buffer = channel < numOutputs && outputs[channel] ? outputs[channel] : reinterpret_cast<T*>(mScratch.data() + slot * block);
      bus.mPointers[static_cast<size_t>(c)] = buffer;
    }
    AudioBusBuffers& host = mOutputBusBuffers[b];
    host = AudioBusBuffers();
    host.numChannels = bus.mChannels;
    host.channelBuffers32 = reinterpret_cast<Sample32**>(bus.mPointers.data());
  }

  ProcessData data;
  data.processMode = mSetup.processMode;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = frames;
  data.numInputs = static_cast<int32>(mInputBusBuffers.size());
  data.numOutputs = static_cast<int32>(mOutputBusBuffers.size());
  data.inputs = mInputBusBuffers.empty() ? nullptr : mInputBusBuffers.data();
  data.outputs = mOutputBusBuffers.empty() ? nullptr : mOutputBusBuffers.data();
  data.inputParameterChanges = &mInputChanges;
  data.outputParameterChanges = &mOutputChanges;
  data.inputEvents = &mInputEvents;
  data.outputEvents = &mOutputEvents;
  data.processContext = &mContext;
  // Kept for GetLastProcessResult even when it is not kResultOk.
  mLastProcessResult = mProcessor->process(data);

  // The transport runs on, one block further.
  mContext.projectTimeSamples += frames;
  // Both sample counters advance whatever process answered, so a failed block still moves time on.
  mContext.continousTimeSamples += frames;
  // Counted in quarter notes: 512 frames at 48000 Hz and 120 BPM add 512 / 48000 * 120 / 60 ≈
  // 0.0213.
  mContext.projectTimeMusic += frames / mSetup.sampleRate * mContext.tempo / 60.0;
  // Bar length in quarter notes: 4/4 gives 4 * 4 / 4 = 4, and 6/8 gives 4 * 6 / 8 = 3. The max
  // keeps a zero denominator from dividing by zero.
  const double barLength = 4.0 * mContext.timeSigNumerator / std::max(1, mContext.timeSigDenominator);
  // Rounded down to the start of the current bar: a projectTimeMusic of 9.5 with bars of 4 gives
  // 8.
  mContext.barPositionMusic = std::floor(mContext.projectTimeMusic / barLength) * barLength;
  return mLastProcessResult == kResultOk;
}

bool PluginInstance::Process(const float* const* inputs, int32 numInputs, float* const* outputs, int32 numOutputs, int32 frames,
                             const ParamChange* changes, int32 numChanges)
{
  // ProcessBlock refuses this unless SetupProcessing chose 32-bit samples.
  return ProcessBlock<float>(inputs, numInputs, outputs, numOutputs, frames, changes, numChanges, kSample32);
}

bool PluginInstance::Process(const double* const* inputs, int32 numInputs, double* const* outputs, int32 numOutputs, int32 frames,
                             const ParamChange* changes, int32 numChanges)
{
  // ProcessBlock refuses this unless SetupProcessing chose 64-bit samples.
  return ProcessBlock<double>(inputs, numInputs, outputs, numOutputs, frames, changes, numChanges, kSample64);
}

bool PluginInstance::GetState(IBStream* stream)
{
  return mComponent && stream && mComponent->getState(stream) == kResultOk;
}

bool PluginInstance::SetState(IBStream* stream)
{
  if (!mComponent || !stream)
    return false;
  int64 start = 0;
  // The start position is kept so a separate controller can read the same bytes. If tell fails,
  // start stays 0.
  stream->tell(&start);
  if (mComponent->setState(stream) != kResultOk)
    return false;
  if (!mSingleComponent && mController)
  {
    // A separate controller learns the restored values from the same bytes.
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    // The controller's answer does not affect the result; success depends only on the component's
    // setState.
    mController->setComponentState(stream);
  }
  return true;
}

bool PluginInstance::GetState(std::vector<char>& data)
{
  IPtr<TestStream> stream = owned(new TestStream());
  // On failure, data is left as it was.
  if (!GetState(stream))
    return false;
  data = stream->GetData();
  return true;
}

bool PluginInstance::SetState(const std::vector<char>& data)
{
  // The stream wraps data, and the component reads it through the stream overload above.
  IPtr<TestStream> stream = owned(new TestStream(data));
  return SetState(stream);
}

uint32 PluginInstance::GetLatencySamples() const
{
  // Returns 0 without a processor, the same as a plug-in that reports no latency.
  return mProcessor ? mProcessor->getLatencySamples() : 0;
}

uint32 PluginInstance::GetTailSamples() const
{
  return mProcessor ? mProcessor->getTailSamples() : 0;
}

} // namespace host
} // namespace plug
