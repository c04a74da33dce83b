// KVOR: the channel-strip effect: configuration, eleven parameters, derived processing values, state and idle hook.
#pragma once

#include "Examples/KVOR/KVORParams.h"
#include "Examples/KVOR/SignalChain.h"
#include "Plug/VST3/PlugVST3.h"

#include <atomic>

namespace kvor {

class KVOR final : public plug::PlugVST3
{
public:
  explicit KVOR(const plug::InstanceInfo& info);
  ~KVOR() override;

  using plug::PlugVST3::OnParamChange;
  /** The parameter-change handler: audio thread for host automation, main thread otherwise. */
  void OnParamChange(int paramIdx) override;
  bool SerializeState(plug::IByteChunk& chunk) const override;
  int UnserializeState(const plug::IByteChunk& chunk, int startPos) override;
  int CheckState(const plug::IByteChunk& chunk, int startPos) const override;
  void OnIdle() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnReset() override;

  /** The latency the switches' derived values ask for: 0, 16, 64 or 80 samples (the audio's own delay). */
  int GetTargetLatency() const;
  /** The latency the switch parameters' current values ask for. */
  int GetLatencyForParams() const override;

private:
  /** One block's view of the derived values, each read once. */
  ChainSettings ReadSettings() const;

  // Derived values: written whole by the handler on either thread, read whole by the audio thread.
  std::atomic<double> mInputGain{1.0};
  std::atomic<double> mOutputGain{1.0};
  std::atomic<double> mCompAmount{0.0};
  std::atomic<double> mLowGainDb{0.0};
  std::atomic<double> mMidGainDb{0.0};
  std::atomic<double> mMidFreqHz{150.0};
  std::atomic<double> mHighGainDb{0.0};
  std::atomic<int32_t> mEqOn{1};
  std::atomic<int32_t> mCompOn{1};
  std::atomic<int32_t> mOversampling{0};
  std::atomic<double> mMeterReading{0.0}; // the needle's last reading, picked up by the idle tick

  SignalChain mChain;
};

/** Creates a new effect object under a process-wide lock; the factory's only way to make one. */
KVOR* MakePlug(const plug::InstanceInfo& info);

} // namespace kvor
