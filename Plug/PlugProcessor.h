// PlugProcessor: the host-neutral processing frame that carries host buffers through a plug-in's block function.
#pragma once

#include "Plug/Common/PtrList.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"
#include "Plug/PlugChannelData.h"
#include "Plug/PlugConfig.h"
#include "Plug/PlugDelayLine.h"
#include "Plug/PlugIOConfig.h"
#include "Plug/PlugMidi.h"
#include "Plug/PlugTransport.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace plug {

class PlugProcessor
{
public:
  /** Frames every scratch buffer holds from construction until the host's set-up. */
  static constexpr int kDefaultScratchFrames = 512;

  PlugProcessor(const Config& config, EAPI plugAPI);
  PlugProcessor(const PlugProcessor&) = delete;
  PlugProcessor& operator=(const PlugProcessor&) = delete;

  virtual ~PlugProcessor();

  /** Thread: audio. Called once per chunk of a host block with the attached buffers (at most GetChunkSize
      frames). Default: copies input i to output i where both exist and zeroes the rest. */
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  /** Thread: audio. Called with each MIDI message of a block, before the audio. Default: passes it on (MIDI
      thru). */
  virtual void ProcessMidiMsg(const IMidiMsg& msg);
  /** Thread: audio. Called with each system-exclusive message of a block. Default: nothing. */
  virtual void ProcessSysEx(ISysEx& msg);
  /** Thread: main, while the host does not process. Called when the sample rate, block size or processing state
      changes. Default: nothing. */
  virtual void OnReset() {}
  /** Thread: main. Called when the host activates or deactivates the plug-in. Default: nothing. */
  virtual void OnActivate(bool active);
  /** Thread: audio. Called to queue a message for the host's output. No default: the host interface provides
      it. */
  virtual bool SendMidiMsg(const IMidiMsg& msg) = 0;
  /** Thread: audio. Sends each of count messages in order; true only when every one was sent (true for none).
      Default: SendMidiMsg for each. */
  virtual bool SendMidiMsgs(const IMidiMsg* msgs, int count);
  /** Thread: audio. Called to send a system-exclusive message to the host. Default: not sent (false). */
  virtual bool SendSysEx(const ISysEx& msg);
  /** Thread: main. The name of a bus. Default: "Input"/"Input %i", "Main"/"Aux" for two input buses,
      "Output"/"Output %i". */
  virtual void GetBusName(ERoute direction, int busIdx, int nBuses, StrBuf& name) const;
  /** Thread: any. Called when the plug-in's latency changes. Stores it (negative counts as 0); the bypass delay
      line takes it over, restarting with silence, at the start of the next block on the audio thread, without
      allocating within its reserve (see SetMaxLatency). Default: just that. */
  virtual void SetLatency(int samples);

  // Channel I/O configurations

  /** Parses a channel I/O text such as "1-1 2-2", appending one configuration per blank-separated entry to
      list; returns how many it appended. A configuration without "-" is skipped. */
  static int ParseChannelIOStr(const char* text, PtrList<IOConfig>& list, int& totalNInChans,
                               int& totalNOutChans, int& totalNInBuses, int& totalNOutBuses);

  int NIOConfigs() const { return mIOConfigs.GetSize(); }
  /** The configuration at idx, or null. */
  const IOConfig* GetIOConfig(int idx) const { return mIOConfigs.Get(idx); }

  /** The largest bus count of a direction; configIdx receives the last configuration that has it. */
  int MaxNBuses(ERoute direction, int* configIdx = nullptr) const;
  /** The largest channel count at bus position busIdx over all configurations; -1 when the first configuration
      has a wildcard bus of that direction; 0 for a bus position no configuration has. */
  int MaxNChannelsForBus(ERoute direction, int busIdx) const;
  /** The first configuration whose buses have exactly these channel counts, or -1. */
  int GetIOConfigWithChanCounts(const std::vector<int>& inputBusChans, const std::vector<int>& outputBusChans) const;
  /** Whether a configuration has these channel totals; a negative count matches any. */
  bool LegalIO(int nIn, int nOut) const;
  /** Disconnects inputs from index 2 on and marks outputs from index 2 on connected. */
  void LimitToStereoIO();

  // Channels

  /** The number of channel records of a direction (the largest total of any configuration). */
  int MaxNChannels(ERoute direction) const;
  int NChannelsConnected(ERoute direction) const;
  bool IsChannelConnected(ERoute direction, int chIdx) const;
  /** Sets the label of a channel to format applied to its index (+1 unless zeroBased), at most 32 characters. */
  void SetChannelLabel(ERoute direction, int chIdx, const char* format, bool zeroBased = false);
  /** The channel's label, "" for an index outside the direction's channels. */
  const char* GetChannelLabel(ERoute direction, int chIdx) const;

  // Buffers. SetBlockSize runs on the main thread while the host does not process; the rest on the audio thread.

  /** Resizes and zeroes every scratch buffer when n differs from the block size; n <= 0 is ignored. */
  void SetBlockSize(int n);
  /** The largest frame count one ProcessBuffers / PassThroughBuffers call processes; longer host blocks must be
      split into chunks of at most this size (ProcessChunked does that). */
  int GetChunkSize() const { return mScratchFrames; }

  /** Marks channels [first, first + count) connected or not; a disconnected channel reads or writes its own
      (zeroed) scratch buffer. */
  void SetChannelConnections(ERoute direction, int first, int count, bool connected);
  /** Points each connected channel of the range at the next host buffer. */
  void AttachBuffers(ERoute direction, int first, int count, double** buffers, int nFrames);
  /** 32-bit host buffers: inputs are converted into the scratch buffers, outputs are produced in the scratch
      buffers and converted back by ProcessBuffers / PassThroughBuffers. */
  void AttachBuffers(ERoute direction, int first, int count, float** buffers, int nFrames);

  /** Runs ProcessBlock over at most GetChunkSize() frames. The first argument selects the host's sample type. */
  void ProcessBuffers(double, int nFrames);
  void ProcessBuffers(float, int nFrames);
  /** Like ProcessBuffers(float, ...) but adds the result to the host's 32-bit output buffers. */
  void ProcessBuffersAccumulating(int nFrames);
  /** The bypass path: the inputs delayed by the latency, or copied through when the latency is 0. The processing
      path keeps feeding the delay line, so both paths stay time-aligned. */
  void PassThroughBuffers(double, int nFrames);
  void PassThroughBuffers(float, int nFrames);
  void ZeroScratchBuffers();

  /** Thread: audio. A whole host block, split into chunks that fit the scratch buffers: one pointer per channel
      (nIn / nOut of them); a channel is connected when its pointer is not null, channels beyond the lists are
      not. Per chunk it attaches the offset pointers and processes (or passes through when bypass). Does not
      allocate. Every host interface processes its blocks through this loop. */
  template <class T>
  void ProcessChunked(T** inputs, int nIn, T** outputs, int nOut, int nFrames, bool bypass);

  // Set-up and block state

  double GetSampleRate() const { return mSampleRate; }
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency.load(); }
  /** Main thread, while the host does not process: lets SetLatency reach maxLatency without allocating. */
  void SetMaxLatency(int maxLatency);
  int GetTailSize() const { return mTailSize; }
  void SetTailSize(int tailSize) { mTailSize = tailSize; }
  /** The host's bypass: written on the audio thread (the host's bypass changes) and by a state restore, read by
      the state writer on the main thread. */
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }
  bool GetOffline() const { return mOffline; }
  void SetOffline(bool offline) { mOffline = offline; }
  ITransportState& GetTransport() { return mTransport; }
  const ITransportState& GetTransport() const { return mTransport; }
  /** Samples per beat at the current tempo; 0 when the tempo is not above 0. */
  double GetSamplesPerBeat() const;

  EPlugType GetPlugType() const { return static_cast<EPlugType>(mPlugType); }
  bool IsInstrument() const { return mPlugType == kInstrument; }
  bool IsMidiEffect() const { return mPlugType == kMIDIEffect; }
  bool IsMidiIn() const { return mMidiIn; }
  bool IsMidiOut() const { return mMidiOut; }
  bool DoesMPE() const { return mMpe; }
  /** The Audio Unit type code (aufx, aumf, aumu, aumi) packed big-endian. */
  int32_t GetAUPluginType() const;

protected:
  /** Creates (or recreates) the bypass delay line with every input and output channel, at the current latency;
      only when there is an input channel. Main thread; the host interface calls it from its constructor. */
  void CreateBypassDelay();

  int32_t mPlugType = kEffect;
  bool mMidiIn = false;
  bool mMidiOut = false;
  bool mMpe = false;
  std::atomic<int32_t> mLatency{0};
  double mSampleRate = 48000.0;
  int mBlockSize = 0;
  int mTailSize = 0;
  std::atomic<bool> mBypassed{false};
  bool mOffline = false;
  PtrList<IOConfig> mIOConfigs;
  TypedBuf<double*> mChannelPointers[2];
  PtrList<IChannelData> mChannels[2];
  NChanDelayLine* mBypassDelay = nullptr;
  ITransportState mTransport;

private:
  IChannelData* Channel(ERoute direction, int chIdx) const;
  /** Audio thread: the bypass delay line, set to the current latency; null without inputs. */
  NChanDelayLine* BypassDelay();
  /** Audio thread: feeds the bypass delay line with the attached inputs, then runs ProcessBlock. */
  void ProcessAndFeedBypass(int nFrames);
  /** Clamps a frame count to what the scratch buffers hold. */
  int ClampFrames(int nFrames) const { return std::clamp(nFrames, 0, mScratchFrames); }
  /** The 64-bit result in the scratch buffers into the host's 32-bit output buffers, added or overwritten. */
  void OutputsToHost(int nFrames, bool accumulate);

  double** ChunkPointers(ERoute direction, double*) { return mChunkPointers64[direction].data(); }
  float** ChunkPointers(ERoute direction, float*) { return mChunkPointers32[direction].data(); }

  int mScratchFrames = kDefaultScratchFrames;
  int mMaxLatency = NChanDelayLine::kDefaultReserve;
  // Offset host pointers for ProcessChunked, sized to the channel counts so the audio thread never allocates.
  std::vector<double*> mChunkPointers64[2];
  std::vector<float*> mChunkPointers32[2];
};

template <class T>
void PlugProcessor::ProcessChunked(T** inputs, int nIn, T** outputs, int nOut, int nFrames, bool bypass)
{
  nIn = inputs ? std::clamp(nIn, 0, MaxNChannels(kInput)) : 0;
  nOut = outputs ? std::clamp(nOut, 0, MaxNChannels(kOutput)) : 0;
  for (int c = 0; c < MaxNChannels(kInput); ++c)
    SetChannelConnections(kInput, c, 1, c < nIn && inputs[c]);
  for (int c = 0; c < MaxNChannels(kOutput); ++c)
    SetChannelConnections(kOutput, c, 1, c < nOut && outputs[c]);

  // The connected channels' pointers, offset to the chunk and packed, as AttachBuffers takes them.
  T** inPtrs = ChunkPointers(kInput, static_cast<T*>(nullptr));
  T** outPtrs = ChunkPointers(kOutput, static_cast<T*>(nullptr));
  const int chunkSize = std::max(GetChunkSize(), 1);
  int start = 0;
  // A block of 0 frames still makes one call, as an unchunked block would.
  do
  {
    const int n = std::clamp(nFrames - start, 0, chunkSize);
    int nInPtrs = 0;
    for (int c = 0; c < nIn; ++c)
      if (inputs[c])
        inPtrs[nInPtrs++] = inputs[c] + start;
    int nOutPtrs = 0;
    for (int c = 0; c < nOut; ++c)
      if (outputs[c])
        outPtrs[nOutPtrs++] = outputs[c] + start;
    AttachBuffers(kInput, 0, nIn, inPtrs, n);
    AttachBuffers(kOutput, 0, nOut, outPtrs, n);
    if (bypass)
      PassThroughBuffers(T(0), n);
    else
      ProcessBuffers(T(0), n);
    start += n;
  } while (start < nFrames);
}

} // namespace plug
