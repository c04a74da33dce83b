// A plug-in object for the preset tests and the preset fuzzer: every parameter kind, counters for every hook.
#pragma once

#include "Plug/PlugAPIBase.h"
#include "Plug/PlugByteChunk.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace plug {
namespace test {

enum EPresetPluginParams
{
  kPresetGain = 0, // double, -24..24 dB in steps of 0.1
  kPresetSteps,    // int 0..8
  kPresetSwitch,   // bool
  kPresetMode,     // enum of three
  kPresetFreq,     // double on an exponential shape, 20..20000 Hz
  kNumPresetParams
};

constexpr int32_t kPresetPluginCode = FourCC("KvPt");
constexpr int32_t kPresetPluginVersion = PackVersion(1, 2, 3); // 10203 in decimal form
/** The longest label a state may carry; a longer one marks a damaged state. */
constexpr int kMaxPresetLabelLen = 64;

inline Config PresetPluginConfig(int nPresets, bool stateChunks)
{
  Config config;
  config.paramCount = kNumPresetParams;
  config.presetCount = nPresets;
  config.channelIO = "2-2";
  config.pluginName = "Preset Test";
  config.productName = "Preset Test";
  config.makerName = "Quelvane";
  config.vendorVersion = kPresetPluginVersion;
  config.uniqueCode = kPresetPluginCode;
  config.makerCode = FourCC("Qlvn");
  config.stateChunks = stateChunks;
  return config;
}

/**
 * With a labelled state (the default) the state is the label as a text (int32 length, bytes) and then the
 * parameter values, so that a snapshot's end is found only by reading it; without, it is the default layout of the
 * parameter values alone, which the parameter forms of the bank file assume.
 */
class PresetPlugin : public PlugAPIBase
{
public:
  explicit PresetPlugin(int nPresets = 3, bool stateChunks = true, bool labelledState = true)
  : PlugAPIBase(PresetPluginConfig(nPresets, stateChunks), kAPIVST3)
  , mLabelledState(labelledState)
  {
    GetParam(kPresetGain)->InitGain("Gain", 0.0, -24.0, 24.0, 0.1);
    GetParam(kPresetSteps)->InitInt("Steps", 2, 0, 8);
    GetParam(kPresetSwitch)->InitBool("Switch", false);
    GetParam(kPresetMode)->InitEnum("Mode", 1, {"Soft", "Medium", "Hard"});
    GetParam(kPresetFreq)->InitFrequency("Freq", 1000.0, 20.0, 20000.0, 1.0);
  }

  bool SerializeState(IByteChunk& chunk) const override
  {
    if (mLabelledState && chunk.PutStr(mLabel.c_str()) == 0)
      return false;
    return SerializeParams(chunk);
  }

  int UnserializeState(const IByteChunk& chunk, int startPos) override
  {
    int pos = startPos;
    if (mLabelledState)
    {
      StrBuf label;
      pos = chunk.GetStr(label, pos);
      if (pos >= 0)
        mLabel = label.Get();
    }
    return UnserializeParams(chunk, pos);
  }

  int CheckState(const IByteChunk& chunk, int startPos) const override
  {
    int pos = startPos;
    if (mLabelledState)
    {
      int32_t len = 0;
      if (chunk.Get(&len, pos) < 0 || len > kMaxPresetLabelLen)
        return -1;
      StrBuf label;
      pos = chunk.GetStr(label, pos);
    }
    return CheckParams(chunk, pos);
  }

  void OnParamChange(int, EParamSource source, int) override
  {
    ++mParamChanges;
    mLastSource = source;
  }
  void OnRestoreState() override { ++mEditorUpdates; }
  void OnPresetsModified() override { ++mPresetsModified; }
  void InformHostOfPresetChange() override { ++mHostPresetChanges; }

  /** Sets every parameter from normalised values, as an editor or host would. */
  void SetNormalized(std::initializer_list<double> values)
  {
    int i = 0;
    for (double v : values)
      if (IParam* param = GetParam(i++))
        param->SetNormalized(v);
  }

  void SetCurrentPresetIdx(int idx) { mCurrentPresetIdx = idx; }

  /** Everything a preset operation can change, as bytes: current state, preset list, current index, count. */
  std::string Fingerprint() const
  {
    IByteChunk chunk;
    SerializeState(chunk);
    SerializePresets(chunk);
    const int32_t tail[2] = {GetCurrentPresetIdx(), NPresets()};
    chunk.PutBytes(tail, sizeof(tail));
    std::string bytes(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
    return bytes + "|" + std::to_string(mParamChanges) + "," + std::to_string(mEditorUpdates) + "," +
           std::to_string(mPresetsModified) + "," + std::to_string(mHostPresetChanges);
  }

  const bool mLabelledState;
  std::string mLabel = "kvor";
  int mParamChanges = 0;
  EParamSource mLastSource = kReset;
  int mEditorUpdates = 0;
  int mPresetsModified = 0;
  int mHostPresetChanges = 0;
};

} // namespace test
} // namespace plug
