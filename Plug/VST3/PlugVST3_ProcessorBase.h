// PlugVST3ProcessorBase: turns the host's VST3 processing calls into the processing frame's operations.
#pragma once

#include "Plug/PlugMidi.h"
#include "Plug/PlugMidiQueue.h"
#include "Plug/PlugProcessor.h"
#include "Plug/PlugQueue.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/vstbus.h"

namespace Steinberg {
namespace Vst {
class SingleComponentEffect;
}
} // namespace Steinberg

namespace plug {

class PlugAPIBase;

/** Once per host process call, on the audio thread: copies the transport, applies the last point of every
 * parameter queue, feeds MIDI, attaches the host's buffers (in chunks no longer than the scratch buffers)
 * and runs the block or the bypass, then hands MIDI output back. Nothing here allocates or locks. */
class PlugVST3ProcessorBase : public PlugProcessor
{
public:
  /** What the adapter works on that the component owns: its bus lists and process set-up (the SDK base's) and
   *  the API base's queues between the threads. Bound once, when the component is constructed. */
  struct HostObjects
  {
    Steinberg::Vst::BusList* inputBuses = nullptr;
    Steinberg::Vst::BusList* outputBuses = nullptr;
    Steinberg::Vst::ProcessSetup* setup = nullptr;
    PlugQueue<IMidiMsg>* midiFromEditor = nullptr;
    PlugQueue<IMidiMsg>* midiToEditor = nullptr;
    PlugQueue<SysExData>* sysExFromEditor = nullptr;
    SysExData* sysExBuf = nullptr; // the component's record of the last system-exclusive message sent
  };

  PlugVST3ProcessorBase(const Config& config, PlugAPIBase& plug);
  ~PlugVST3ProcessorBase() override;

  /** Main thread, from the component's constructor: the objects every later call works on. */
  void BindHostObjects(const HostObjects& objects) { mHostObjects = objects; }

  /** Thread: audio. Called when the plug-in sends a message during a block. Queues it for the host in
   *  sample-offset order; dropped when the queue is full (no growth here). */
  bool SendMidiMsg(const IMidiMsg& msg) override;

  /** Builds the component's buses from the I/O configurations (during the host's initialize). */
  void Initialize(Steinberg::Vst::SingleComponentEffect& component);
  /** Matches the host's arrangement request against the I/O configurations and rebuilds the buses; a rebuilt
   *  bus keeps the activation of the bus it replaces (same direction and index). Main buses start active: one
   *  the host neither activated nor deactivated is processed. */
  bool SetBusArrangements(Steinberg::Vst::SingleComponentEffect& component, Steinberg::Vst::SpeakerArrangement* pInputBusArrangements,
                          Steinberg::int32 numInBuses, Steinberg::Vst::SpeakerArrangement* pOutputBusArrangements,
                          Steinberg::int32 numOutBuses, int hostId);

  /** Main thread: accepts 32- or 64-bit set-ups with a usable sample rate, then resets the plug-in. */
  bool SetupProcessing(const Steinberg::Vst::ProcessSetup& setup);
  bool SetProcessing(bool state);
  static bool CanProcessSampleSize(Steinberg::int32 symbolicSampleSize);

  /** Audio thread: one host process call. */
  void Process(Steinberg::Vst::ProcessData& data);

protected:
  /** Adds the audio buses of configuration configIdx for one direction to the component. */
  void AddBuses(Steinberg::Vst::SingleComponentEffect& component, ERoute direction, int configIdx);
  void ProcessTransport(Steinberg::Vst::ProcessData& data);
  void ProcessParameterChanges(Steinberg::Vst::ProcessData& data);
  void ProcessMidiIn(Steinberg::Vst::ProcessData& data);
  void ProcessAudio(Steinberg::Vst::ProcessData& data);
  void ProcessMidiOut(Steinberg::Vst::ProcessData& data);

  /** Collects the host's channel buffers for the block, one slot per channel; a channel left null is not
   *  connected (the host gave no buffer, or its bus is inactive). */
  template <class T>
  void RouteBuffers(Steinberg::Vst::ProcessData& data, T** inPtrs, T** outPtrs);
  /** Host channels that the plug-in did not write get silence. */
  void SilenceUnwrittenOutputs(Steinberg::Vst::ProcessData& data, int nFrames);

  PlugAPIBase& mPlug;
  HostObjects mHostObjects;
  int mMaxNChansForMainInputBus = 0;
  Steinberg::Vst::ProcessContext mProcessContext = {};
  IMidiQueue mMidiOutputQueue;
  bool mSidechainActive = false;

  // The system-exclusive messages sent in the current block: their bytes must live until the call returns.
  SysExData mSysExOut[4];
  // Per-block routing tables sized at construction, so the audio thread never allocates.
  TypedBuf<float*> mHostIn32, mHostOut32;
  TypedBuf<double*> mHostIn64, mHostOut64;
};

} // namespace plug
