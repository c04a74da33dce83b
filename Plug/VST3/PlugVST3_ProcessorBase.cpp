// PlugVST3ProcessorBase: set-up, bus building and arrangements, and one host process call.
#include "Plug/VST3/PlugVST3_ProcessorBase.h"

#include "Plug/PlugAPIBase.h"
#include "Plug/PlugHostId.h"
#include "Plug/VST3/PlugVST3_Defs.h"
#include "Plug/VST3/SDK/SingleComponentEffect.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {

namespace {

// Scratch buffers are sized to the host's maximum block, but never beyond this: longer blocks are processed in
// chunks, so an absurd maximum cannot make the set-up allocate gigabytes.
constexpr int kMaxScratchFrames = 1 << 16;
// System-exclusive messages the editor can queue, all of which may leave in one block.
constexpr int kMaxSysExPerBlock = PlugAPIBase::kSysExQueueSize;

uint8_t DataByte(double normalized)
{
  return static_cast<uint8_t>(std::clamp(static_cast<int>(normalized * 127.0), 0, 127));
}

uint8_t ChannelOf(int16 channel)
{
  return static_cast<uint8_t>(channel & 0x0F);
}

uint8_t Byte7(int value)
{
  return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

AudioBus* BusAt(const BusList& list, int idx)
{
  return (idx >= 0 && idx < static_cast<int>(list.size())) ? FCast<AudioBus>(list.at(static_cast<size_t>(idx)).get()) : nullptr;
}

/** The number of host buses a loop may visit: the host's count, but never more than the plug-in has, because
    some hosts report their channel count as the bus count (Carla 2.5 passes one bus and says 2). */
int HostBusCount(int32 hostCount, const BusList* buses)
{
  return buses ? std::clamp(static_cast<int>(hostCount), 0, static_cast<int>(buses->size())) : 0;
}

/** A bus flagged default-active counts as active until the host says otherwise: some hosts (Carla's own VST3
    host) never call activateBus and would hear silence. A host's deactivation still silences it. */
void StartActiveByDefault(Bus* bus, int32 flags)
{
  if (bus && (flags & BusInfo::kDefaultActive))
    bus->setActive(true);
}

std::vector<bool> ActiveStates(const BusList& list)
{
  std::vector<bool> active;
  for (const auto& bus : list)
    active.push_back(bus && bus->isActive());
  return active;
}

void RestoreActiveStates(const BusList& list, const std::vector<bool>& active)
{
  const size_t n = std::min(list.size(), active.size());
  for (size_t i = 0; i < n; ++i)
    if (list[i])
      list[i]->setActive(active[i]);
}

template <class T>
T** ChannelBuffers(AudioBusBuffers& bus);
template <>
float** ChannelBuffers<float>(AudioBusBuffers& bus)
{
  return reinterpret_cast<float**>(bus.channelBuffers32);
}
template <>
double** ChannelBuffers<double>(AudioBusBuffers& bus)
{
  return reinterpret_cast<double**>(bus.channelBuffers64);
}

} // namespace

PlugVST3ProcessorBase::PlugVST3ProcessorBase(const Config& config, PlugAPIBase& plug)
: PlugProcessor(config, kAPIVST3)
, mPlug(plug)
{
  SetChannelConnections(kInput, 0, MaxNChannels(kInput), true);
  SetChannelConnections(kOutput, 0, MaxNChannels(kOutput), true);
  mMaxNChansForMainInputBus = std::max(MaxNChannelsForBus(kInput, 0), 0);
  if (MaxNChannels(kInput) > 0)
    CreateBypassDelay();
  std::memset(&mProcessContext, 0, sizeof(mProcessContext));

  const int nIn = MaxNChannels(kInput);
  const int nOut = MaxNChannels(kOutput);
  mHostIn32.Resize(nIn);
  mHostIn64.Resize(nIn);
  mHostOut32.Resize(nOut);
  mHostOut64.Resize(nOut);
}

PlugVST3ProcessorBase::~PlugVST3ProcessorBase() = default;

bool PlugVST3ProcessorBase::SendMidiMsg(const IMidiMsg& msg)
{
  // The queue is sized at set-up; growing it here would allocate on the audio thread.
  if (mMidiOutputQueue.Count() >= mMidiOutputQueue.Capacity())
    return false;
  mMidiOutputQueue.Add(msg);
  return true;
}

void PlugVST3ProcessorBase::AddBuses(SingleComponentEffect& component, ERoute direction, int configIdx)
{
  const IOConfig* config = GetIOConfig(configIdx);
  if (!config)
    return;
  const int nBuses = config->NBuses(direction);
  for (int i = 0; i < nBuses; ++i)
  {
    StrBuf name;
    GetBusName(direction, i, nBuses, name);
    String128 name16;
    UTF8ToString128(name.Get(), name16);
    const SpeakerArrangement arr = GetAPIBusTypeForChannelIOConfig(config->NChansOnBusSAFE(direction, i));
    const BusType type = i == 0 ? kMain : kAux;
    const int32 flags = i == 0 ? BusInfo::kDefaultActive : 0;
    AudioBus* bus = direction == kInput ? component.addAudioInput(name16, arr, type, flags)
                                        : component.addAudioOutput(name16, arr, type, flags);
    StartActiveByDefault(bus, flags);
  }
}

void PlugVST3ProcessorBase::Initialize(SingleComponentEffect& component)
{
  int inConfig = 0;
  int outConfig = 0;
  MaxNBuses(kInput, &inConfig);
  const int nOutBuses = MaxNBuses(kOutput, &outConfig);
  AddBuses(component, kInput, inConfig);
  AddBuses(component, kOutput, outConfig);

  if (mPlugType == kMIDIEffect && nOutBuses == 0)
    component.addAudioOutput(STR16("Dummy Output"), SpeakerArr::kEmpty, kMain, 0);
  constexpr int32 active = BusInfo::kDefaultActive;
  if (mMidiIn)
    StartActiveByDefault(component.addEventInput(STR16("MIDI Input"), 1, kMain, active), active);
  if (mMidiOut)
    StartActiveByDefault(component.addEventOutput(STR16("MIDI Output"), 1, kMain, active), active);
}

bool PlugVST3ProcessorBase::SetBusArrangements(SingleComponentEffect& component, SpeakerArrangement* pInputBusArrangements,
                                               int32 numInBuses, SpeakerArrangement* pOutputBusArrangements,
                                               int32 numOutBuses, int hostId)
{
  // These hosts ignore a refusal, so they are always told yes; the buses then follow a matching request and stay
  // as they are otherwise, and processing copes with whatever channel counts the host then passes.
  const bool alwaysYes = HostIgnoresRefusedArrangements(hostId);

  SetChannelConnections(kInput, 0, MaxNChannels(kInput), false);
  SetChannelConnections(kOutput, 0, MaxNChannels(kOutput), false);

  if (numInBuses < 0 || numOutBuses < 0 || (numInBuses > 0 && !pInputBusArrangements) ||
      (numOutBuses > 0 && !pOutputBusArrangements))
    return alwaysYes;
  if (numInBuses > MaxNBuses(kInput) || numOutBuses > MaxNBuses(kOutput))
    return alwaysYes;

  std::vector<int> inCounts;
  std::vector<int> outCounts;
  for (int32 i = 0; i < numInBuses; ++i)
    inCounts.push_back(SpeakerArr::getChannelCount(pInputBusArrangements[i]));
  for (int32 i = 0; i < numOutBuses; ++i)
    outCounts.push_back(SpeakerArr::getChannelCount(pOutputBusArrangements[i]));

  const int configIdx = GetIOConfigWithChanCounts(inCounts, outCounts);
  if (configIdx < 0)
    return alwaysYes;

  // The rebuilt buses keep the activation the host gave the ones they replace: a host may activate its buses
  // before it negotiates the arrangement (Ardour does) and never again, and must not get silence for it.
  const std::vector<bool> inputsActive = ActiveStates(*mHostObjects.inputBuses);
  const std::vector<bool> outputsActive = ActiveStates(*mHostObjects.outputBuses);
  component.removeAudioBusses();
  AddBuses(component, kInput, configIdx);
  AddBuses(component, kOutput, configIdx);
  RestoreActiveStates(*mHostObjects.inputBuses, inputsActive);
  RestoreActiveStates(*mHostObjects.outputBuses, outputsActive);
  return true;
}

bool PlugVST3ProcessorBase::CanProcessSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64;
}

bool PlugVST3ProcessorBase::SetupProcessing(const ProcessSetup& setup)
{
  if (!CanProcessSampleSize(setup.symbolicSampleSize))
    return false;
  // A rate the filters cannot be designed for is refused; the last accepted set-up stays in force.
  if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0)
    return false;

  const int blockSize = std::clamp(static_cast<int>(setup.maxSamplesPerBlock), 0, kMaxScratchFrames);
  try
  {
    SetBlockSize(blockSize);
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  *mHostObjects.setup = setup;
  mSampleRate = setup.sampleRate;
  mMidiOutputQueue.Resize(blockSize);
  OnReset();
  return true;
}

bool PlugVST3ProcessorBase::SetProcessing(bool state)
{
  if (!state)
    OnReset();
  return true;
}

void PlugVST3ProcessorBase::Process(ProcessData& data)
{
  ProcessTransport(data);
  ProcessParameterChanges(data);
  if (mMidiIn)
    ProcessMidiIn(data);
  ProcessAudio(data);
  if (mMidiOut)
    ProcessMidiOut(data);
}

void PlugVST3ProcessorBase::ProcessTransport(ProcessData& data)
{
  if (data.processContext)
    std::memcpy(&mProcessContext, data.processContext, sizeof(mProcessContext));

  const ProcessContext& ctx = mProcessContext;
  ITransportState& transport = mTransport;
  transport.tempo = ctx.tempo;
  transport.samplePosition = (ctx.state & ProcessContext::kProjectTimeMusicValid) ? static_cast<double>(ctx.projectTimeSamples) : -1.0;
  transport.ppqPosition = ctx.projectTimeMusic;
  transport.lastBarPosition = ctx.barPositionMusic;
  transport.cycleStart = ctx.cycleStartMusic;
  transport.cycleEnd = ctx.cycleEndMusic;
  transport.numerator = ctx.timeSigNumerator;
  transport.denominator = ctx.timeSigDenominator;
  transport.running = (ctx.state & ProcessContext::kPlaying) != 0;
  transport.looping = (ctx.state & ProcessContext::kCycleActive) != 0;
  SetOffline(mHostObjects.setup->processMode == kOffline);
}

void PlugVST3ProcessorBase::ProcessParameterChanges(ProcessData& data)
{
  IParameterChanges* changes = data.inputParameterChanges;
  if (!changes)
    return;

  const int32 nQueues = changes->getParameterCount();
  for (int32 i = 0; i < nQueues; ++i)
  {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue)
      continue;
    const int32 nPoints = queue->getPointCount();
    if (nPoints <= 0)
      continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    if (queue->getPoint(nPoints - 1, offset, value) != kResultOk)
      continue;
    if (!std::isfinite(value))
      continue; // a host value that is not a number must not reach the parameters
    value = std::clamp(value, 0.0, 1.0);

    const ParamID tag = queue->getParameterId();
    if (tag == kBypassParamTag)
    {
      SetBypassed(value > 0.5);
    }
    else if (tag < static_cast<ParamID>(mPlug.NParams()))
    {
      const int idx = static_cast<int>(tag);
      mPlug.GetParam(idx)->SetNormalized(value);
      mPlug.OnParamChange(idx, kHost, offset);
    }
    else if (tag >= kMidiCCParamStartTag && tag < 0x80000000u)
    {
      const ParamID k = tag - kMidiCCParamStartTag;
      const int channel = static_cast<int>(k / kCountCtrlNumber);
      const int ctrl = static_cast<int>(k % kCountCtrlNumber);
      if (!mMidiIn || channel >= 16)
        continue;
      IMidiMsg msg;
      if (ctrl == kCtrlPitchBend)
        msg.MakePitchWheel(2.0 * value - 1.0, channel, offset);
      else if (ctrl == kCtrlChannelPressure)
        msg = IMidiMsg(offset, static_cast<uint8_t>(0xD0 | channel), DataByte(value), 0);
      else
        msg = IMidiMsg(offset, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(ctrl), DataByte(value));
      mHostObjects.midiToEditor->Push(msg);
      ProcessMidiMsg(msg);
    }
  }
}

void PlugVST3ProcessorBase::ProcessMidiIn(ProcessData& data)
{
  if (IEventList* events = data.inputEvents)
  {
    const int32 nEvents = events->getEventCount();
    for (int32 i = 0; i < nEvents; ++i)
    {
      Event event = {};
      if (events->getEvent(i, event) != kResultOk)
        continue;
      IMidiMsg msg;
      switch (event.type)
      {
        case Event::kNoteOnEvent:
          msg = IMidiMsg(event.sampleOffset, static_cast<uint8_t>(0x90 | ChannelOf(event.noteOn.channel)),
                         Byte7(event.noteOn.pitch), DataByte(event.noteOn.velocity));
          break;
        case Event::kNoteOffEvent:
          msg = IMidiMsg(event.sampleOffset, static_cast<uint8_t>(0x80 | ChannelOf(event.noteOff.channel)),
                         Byte7(event.noteOff.pitch), 0);
          break;
        case Event::kPolyPressureEvent:
          msg = IMidiMsg(event.sampleOffset, static_cast<uint8_t>(0xA0 | ChannelOf(event.polyPressure.channel)),
                         Byte7(event.polyPressure.pitch), DataByte(event.polyPressure.pressure));
          break;
        case Event::kDataEvent:
        {
          ISysEx sysEx(event.sampleOffset, event.data.bytes, static_cast<int32_t>(event.data.size));
          ProcessSysEx(sysEx);
          continue;
        }
        default:
          continue;
      }
      ProcessMidiMsg(msg);
      mHostObjects.midiToEditor->Push(msg);
    }
  }

  IMidiMsg msg;
  while (mHostObjects.midiFromEditor->Pop(msg))
    ProcessMidiMsg(msg);
}

template <class T>
void PlugVST3ProcessorBase::RouteBuffers(ProcessData& data, T** inPtrs, T** outPtrs)
{
  const int nInChans = MaxNChannels(kInput);
  const int nOutChans = MaxNChannels(kOutput);
  std::fill(inPtrs, inPtrs + nInChans, nullptr);
  std::fill(outPtrs, outPtrs + nOutChans, nullptr);

  // Takes up to count host channels of bus into the channel slots from first on.
  auto take = [](AudioBusBuffers& bus, int first, int maxChans, T** ptrs) {
    T** buffers = ChannelBuffers<T>(bus);
    const int n = std::clamp(static_cast<int>(bus.numChannels), 0, std::max(maxChans - first, 0));
    for (int c = 0; c < n; ++c)
      ptrs[first + c] = buffers ? buffers[c] : nullptr;
    return n;
  };

  // A block without input buses leaves every input unconnected: it must read silence, not the buffers the
  // host passed with an earlier block (which it may have freed since).
  const int nInBuses = data.inputs ? HostBusCount(data.numInputs, mHostObjects.inputBuses) : 0;
  if (nInBuses > 0)
  {
    AudioBus* sidechainBus = BusAt(*mHostObjects.inputBuses, 1);
    if (nInBuses > 1 && sidechainBus && sidechainBus->isActive())
    {
      mSidechainActive = true;
      take(data.inputs[0], 0, std::min(mMaxNChansForMainInputBus, nInChans), inPtrs);
      take(data.inputs[1], mMaxNChansForMainInputBus, nInChans, inPtrs);
    }
    else
    {
      if (mSidechainActive)
      {
        ZeroScratchBuffers();
        mSidechainActive = false;
      }
      take(data.inputs[0], 0, nInChans, inPtrs);
    }
  }

  const int nOutBuses = data.outputs ? HostBusCount(data.numOutputs, mHostObjects.outputBuses) : 0;
  int first = 0;
  for (int b = 0; b < nOutBuses && first < nOutChans; ++b)
  {
    AudioBus* bus = BusAt(*mHostObjects.outputBuses, b);
    const int n = take(data.outputs[b], first, nOutChans, outPtrs);
    if (!bus || !bus->isActive())
      std::fill(outPtrs + first, outPtrs + first + n, nullptr);
    first += std::max(static_cast<int>(data.outputs[b].numChannels), 0);
  }
}

void PlugVST3ProcessorBase::ProcessAudio(ProcessData& data)
{
  const int32 sampleSize = mHostObjects.setup->symbolicSampleSize;
  if (!CanProcessSampleSize(sampleSize))
    return;
  const int nFrames = std::max(static_cast<int>(data.numSamples), 0);
  const int nIn = MaxNChannels(kInput);
  const int nOut = MaxNChannels(kOutput);

  if (sampleSize == kSample32)
  {
    RouteBuffers<float>(data, mHostIn32.Get(), mHostOut32.Get());
    ProcessChunked<float>(mHostIn32.Get(), nIn, mHostOut32.Get(), nOut, nFrames, GetBypassed());
  }
  else
  {
    RouteBuffers<double>(data, mHostIn64.Get(), mHostOut64.Get());
    ProcessChunked<double>(mHostIn64.Get(), nIn, mHostOut64.Get(), nOut, nFrames, GetBypassed());
  }
  SilenceUnwrittenOutputs(data, nFrames);
}

void PlugVST3ProcessorBase::SilenceUnwrittenOutputs(ProcessData& data, int nFrames)
{
  // Host channels beyond the plug-in's channels, or of a bus the host left inactive, get silence rather than
  // whatever the host left there. Only the buses both sides have are visited.
  const bool is32 = mHostObjects.setup->symbolicSampleSize == kSample32;
  const size_t bytes = static_cast<size_t>(nFrames) * (is32 ? sizeof(float) : sizeof(double));
  const int nBuses = data.outputs ? HostBusCount(data.numOutputs, mHostObjects.outputBuses) : 0;
  int first = 0;
  for (int b = 0; b < nBuses; ++b)
  {
    AudioBusBuffers& bus = data.outputs[b];
    bus.silenceFlags = 0;
    void** buffers = is32 ? reinterpret_cast<void**>(bus.channelBuffers32) : reinterpret_cast<void**>(bus.channelBuffers64);
    const int nChans = std::max(static_cast<int>(bus.numChannels), 0);
    for (int c = 0; c < nChans && buffers; ++c)
      if (buffers[c] && !IsChannelConnected(kOutput, first + c))
        std::memset(buffers[c], 0, bytes);
    first += nChans;
  }
}

void PlugVST3ProcessorBase::ProcessMidiOut(ProcessData& data)
{
  IEventList* outEvents = data.outputEvents;
  if (outEvents && !mMidiOutputQueue.Empty())
  {
    while (!mMidiOutputQueue.Empty())
    {
      const IMidiMsg msg = mMidiOutputQueue.Peek();
      mMidiOutputQueue.Remove();
      Event event = {};
      event.busIndex = 0;
      event.sampleOffset = msg.mOffset;
      const int16 channel = static_cast<int16>(msg.mStatus & 0x0F);
      // Everything but notes travels as a legacy controller event; poly pressure, program change, channel
      // pressure and pitch bend use the controller numbers 131, 130, 128 and 129.
      auto legacy = [&event, channel](int16 controlNumber, uint8_t value, uint8_t value2) {
        event.type = Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<int8>(channel);
        event.midiCCOut.controlNumber = static_cast<uint8>(controlNumber);
        event.midiCCOut.value = static_cast<int8>(value);
        event.midiCCOut.value2 = static_cast<int8>(value2);
      };
      switch (msg.mStatus >> 4)
      {
        case 0x8:
          event.type = Event::kNoteOffEvent;
          event.noteOff.channel = channel;
          event.noteOff.pitch = msg.mData1;
          event.noteOff.velocity = static_cast<float>(msg.mData2) / 127.f;
          break;
        case 0x9:
          event.type = Event::kNoteOnEvent;
          event.noteOn.channel = channel;
          event.noteOn.pitch = msg.mData1;
          event.noteOn.velocity = static_cast<float>(msg.mData2) / 127.f;
          break;
        case 0xA: legacy(131, msg.mData1, msg.mData2); break;
        case 0xB: legacy(msg.mData1, msg.mData2, 0); break;
        case 0xC: legacy(130, msg.mData1, 0); break;
        case 0xD: legacy(128, msg.mData1, msg.mData2); break;
        case 0xE: legacy(129, msg.mData1, msg.mData2); break;
        default: continue;
      }
      outEvents->addEvent(event);
    }
  }
  mMidiOutputQueue.Flush(std::max(static_cast<int>(data.numSamples), 0));

  PlugQueue<SysExData>& sysExFromEditor = *mHostObjects.sysExFromEditor;
  if (outEvents && sysExFromEditor.Available())
  {
    // Each event points into its own record, which stays untouched until the next process call.
    static_assert(kMaxSysExPerBlock >= 1, "room for at least one message");
    for (int i = 0; i < kMaxSysExPerBlock && sysExFromEditor.Pop(mSysExOut[i]); ++i)
    {
      *mHostObjects.sysExBuf = mSysExOut[i];
      Event event = {};
      event.type = Event::kDataEvent;
      event.sampleOffset = mSysExOut[i].mOffset;
      event.data.type = DataEvent::kMidiSysEx;
      event.data.size = static_cast<uint32>(mSysExOut[i].mSize);
      event.data.bytes = mSysExOut[i].mData;
      outEvents->addEvent(event);
    }
  }
}

} // namespace plug
