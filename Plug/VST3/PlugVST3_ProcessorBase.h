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
  PlugVST3ProcessorBase(const Config& config, PlugAPIBase& plug);
  ~PlugVST3ProcessorBase() override;

  /** Queues a message for the host in sample-offset order; dropped when the queue is full (no growth here). */
  bool SendMidiMsg(const IMidiMsg& msg) override;

  /** Builds the component's buses from the I/O configurations (during the host's initialize). */
  void Initialize(Steinberg::Vst::SingleComponentEffect& component);
  /** Matches the host's arrangement request against the I/O configurations and rebuilds the buses. */
  bool SetBusArrangements(Steinberg::Vst::SingleComponentEffect& component, Steinberg::Vst::SpeakerArrangement* pInputBusArrangements,
                          Steinberg::int32 numInBuses, Steinberg::Vst::SpeakerArrangement* pOutputBusArrangements,
                          Steinberg::int32 numOutBuses, int hostId);

  /** Main thread: accepts 32- or 64-bit set-ups with a usable sample rate, then resets the plug-in. */
  bool SetupProcessing(const Steinberg::Vst::ProcessSetup& setup, Steinberg::Vst::ProcessSetup& storedSetup);
  bool SetProcessing(bool state);
  static bool CanProcessSampleSize(Steinberg::int32 symbolicSampleSize);

  void Process(Steinberg::Vst::ProcessData& data, Steinberg::Vst::ProcessSetup& setup,
               const Steinberg::Vst::BusList& inputBuses, const Steinberg::Vst::BusList& outputBuses,
               PlugQueue<IMidiMsg>& fromEditor, PlugQueue<IMidiMsg>& toEditor,
               PlugQueue<SysExData>& sysExFromEditor, SysExData& sysExBuf);

protected:
  /** Adds the audio buses of configuration configIdx for one direction to the component. */
  void AddBuses(Steinberg::Vst::SingleComponentEffect& component, ERoute direction, int configIdx);
  void ProcessTransport(Steinberg::Vst::ProcessData& data, const Steinberg::Vst::ProcessSetup& setup);
  void ProcessParameterChanges(Steinberg::Vst::ProcessData& data, PlugQueue<IMidiMsg>& toEditor);
  void ProcessMidiIn(Steinberg::Vst::ProcessData& data, PlugQueue<IMidiMsg>& fromEditor, PlugQueue<IMidiMsg>& toEditor);
  void ProcessAudio(Steinberg::Vst::ProcessData& data, const Steinberg::Vst::ProcessSetup& setup,
                    const Steinberg::Vst::BusList& inputBuses, const Steinberg::Vst::BusList& outputBuses);
  void ProcessMidiOut(Steinberg::Vst::ProcessData& data, PlugQueue<SysExData>& sysExFromEditor, SysExData& sysExBuf);

  /** Marks the host's channels connected and collects their buffer pointers for the block. */
  template <class T>
  void RouteBuffers(Steinberg::Vst::ProcessData& data, const Steinberg::Vst::BusList& inputBuses,
                    const Steinberg::Vst::BusList& outputBuses, T** inPtrs, T** outPtrs);
  template <class T>
  void RunChunks(T** inPtrs, T** outPtrs, T** inChunk, T** outChunk, int nFrames);

  PlugAPIBase& mPlug;
  int mMaxNChansForMainInputBus = 0;
  Steinberg::Vst::ProcessContext mProcessContext = {};
  IMidiQueue mMidiOutputQueue;
  bool mSidechainActive = false;

  // The system-exclusive messages sent in the current block: their bytes must live until the call returns.
  SysExData mSysExOut[4];
  // Per-block routing tables sized at construction, so the audio thread never allocates.
  TypedBuf<float*> mHostIn32, mHostOut32, mChunkIn32, mChunkOut32;
  TypedBuf<double*> mHostIn64, mHostOut64, mChunkIn64, mChunkOut64;
};

} // namespace plug
