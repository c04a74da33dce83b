// KVOR: construction, the parameter-change handler, reset, state, block processing and the meter hand-over.
#include "Examples/KVOR/KVOR.h"

#include "Examples/KVOR/EditorLayout.h"
#include "Examples/KVOR/KVOREditor.h"
#include "Examples/KVOR/KVORIdentity.h"

#include "Plug/Common/RecursiveMutex.h"

#include <cmath>

using namespace plug;

namespace kvor {

namespace {

// Settings for the base class: one preset, the mono and stereo layouts "1-1 2-2", no MIDI, state
// kept as chunks, and an editor that can shrink to about half its nominal size and grow to twice
// it (171 wide gives 85 and 342; 596 high gives 298 and 1192).
Config MakeConfig()
{
  Config config;
  config.paramCount = kNumParams;
  config.presetCount = 1;
  config.channelIO = "1-1 2-2";
  config.pluginName = identity::kName;
  config.productName = identity::kName;
  config.makerName = identity::kVendor;
  config.vendorVersion = identity::kVersion;
  config.uniqueCode = identity::kUniqueCode;
  config.makerCode = identity::kMakerCode;
  // The reported latency starts at 0; ProcessBlock reports the switches' actual delay from its
  // first block on.
  config.latency = 0;
  config.midiIn = false;
  config.midiOut = false;
  config.mpe = false;
  config.stateChunks = true;
  config.plugType = kEffect;
  config.hasEditor = true;
  config.editorWidth = kEditorWidth;
  config.editorHeight = kEditorHeight;
  config.minEditorWidth = 85;
  config.maxEditorWidth = 342;
  config.minEditorHeight = 298;
  config.maxEditorHeight = 1192;
  config.hostResize = false;
  config.bundleID = identity::kBundleID;
  return config;
}

/** The chain's delay with the equaliser and the oversampling on or off. */
constexpr int LatencyOf(bool eqOn, bool oversampling)
{
  return SignalChain::DelayOf(eqOn, oversampling);
}

double DbToAmp(double db)
{
  // Decibels to a linear factor: +6 dB gives 10^0.3, about 1.995, and -24 dB gives about 0.063.
  return std::pow(10.0, db / 20.0);
}

} // namespace

KVOR::KVOR(const InstanceInfo& info)
: PlugVST3(info, MakeConfig())
{
  // Seeds the meter with the chain's reading, so the idle tick has a value to send before any
  // block has run.
  mMeterReading = mChain.GetMeterReading();
  GetParam(kInputGain)->InitDouble("Input", 0., -24., 24., 0.1, "dB");
  GetParam(kOutputGain)->InitDouble("Output", 0., -24., 24., 0.1, "dB");
  GetParam(kLowGain)->InitDouble("Low Gain", 0., -15., 15., 0.1, "dB");
  GetParam(kMidGain)->InitDouble("Mid Gain", 0., -12., 12., 0.1, "dB");
  // The range is in kHz; the handler turns 0.15 kHz into the 150 Hz that mMidFreqHz starts with.
  GetParam(kMidFrequency)->InitDouble("Mid Frequency", 0., 0.15, 7., 0.01, "kHz");
  GetParam(kHighGain)->InitDouble("High Gain", 0., -15., 15., 0.1, "dB");
  GetParam(kCompression)->InitDouble("Compression", 0., 0., 30., 0.1, "dB");
  // For these two switches the handler reads 1 as the section running, so both sections start
  // active.
  GetParam(kEqualizerBypass)->InitInt("Equalizer Bypass", 1, 0, 1);
  GetParam(kCompressorBypass)->InitInt("Compressor Bypass", 1, 0, 1);
  GetParam(kOversampling)->InitInt("Oversampling", 0, 0, 1);

  // The derived values hold the parameters' values from the start, before any host reset reaches them.
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i);
  // The bypass delay line never has to grow on the audio thread.
  SetMaxLatency(LatencyOf(true, true));

  SetMakeGraphicsFunc([this] { return MakeEditorGraphics(*this); });
  SetLayoutFunc(LayoutEditor);
}

KVOR::~KVOR() = default;

void KVOR::OnParamChange(int paramIdx)
{
  const IParam* param = GetParam(paramIdx);
  if (!param)
    return;
  // Each case converts the value into the unit the chain reads and stores it in one atomic write;
  // any other index, the meter included, changes nothing.
  const double value = param->Value();
  switch (paramIdx)
  {
    case kInputGain: mInputGain = DbToAmp(value); break;
    case kOutputGain: mOutputGain = DbToAmp(value); break;
    // Scaled by 1.5, so the 30 dB maximum gives 45.
    case kCompression: mCompAmount = value * 1.5; break;
    case kLowGain: mLowGainDb = value; break;
    case kMidGain: mMidGainDb = value; break;
    case kMidFrequency: mMidFreqHz = value * 1000.0; break;
    case kHighGain: mHighGainDb = value; break;
    case kEqualizerBypass:
    {
      // The value is truncated, and only 0 or 1 is accepted; any other value leaves the previous
      // setting in place.
      const int on = static_cast<int>(value);
      if (on == 1 || on == 0)
        mEqOn = on;
      break;
    }
    case kCompressorBypass:
    {
      const int on = static_cast<int>(value);
      if (on == 1 || on == 0)
        mCompOn = on;
      break;
    }
    case kOversampling:
    {
      const int on = static_cast<int>(value);
      // Stored as 2 when on rather than 1; GetTargetLatency only tests it against 0.
      if (on == 1 || on == 0)
        mOversampling = on ? 2 : 0;
      break;
    }
    default: break;
  }
}

bool KVOR::SerializeState(IByteChunk& chunk) const
{
  // The editor state is written first and the parameters after it; the parameters are written even
  // when the editor part fails, and the result is then false.
  const bool editorOk = SerializeEditorState(chunk);
  return SerializeParams(chunk) && editorOk;
}

int KVOR::UnserializeState(const IByteChunk& chunk, int startPos)
{
  // Reads in the order the state was written: the position where the editor state ends is where
  // the parameters start.
  return UnserializeParams(chunk, UnserializeEditorState(chunk, startPos));
}

int KVOR::CheckState(const IByteChunk& chunk, int startPos) const
{
  return CheckParams(chunk, CheckEditorState(chunk, startPos));
}

void KVOR::OnIdle()
{
  PlugVST3::OnIdle();
  // The audio thread only stores the reading; this idle tick hands it to the meter parameter,
  // which drives the needle.
  SendParameterValueFromDelegate(kMeter, mMeterReading.load(), false);
}

ChainSettings KVOR::ReadSettings() const
{
  // Each atomic is loaded once, so no value changes within a block, though different values may
  // come from different handler calls.
  ChainSettings s;
  s.inputGain = mInputGain;
  s.outputGain = mOutputGain;
  s.compAmount = mCompAmount;
  s.lowGainDb = mLowGainDb;
  s.midGainDb = mMidGainDb;
  s.midFreqHz = mMidFreqHz;
  s.highGainDb = mHighGainDb;
  s.eqOn = mEqOn;
  s.compOn = mCompOn;
  s.oversampling = mOversampling;
  return s;
}

int KVOR::GetTargetLatency() const
{
  // Follows the derived values, which are what the chain is running, whereas GetLatencyForParams
  // reads the parameters themselves.
  return LatencyOf(mEqOn.load() != 0, mOversampling.load() != 0);
}

int KVOR::GetLatencyForParams() const
{
  // The handler's rule: the switches are whole numbers, 1 is on.
  return LatencyOf(static_cast<int>(GetParam(kEqualizerBypass)->Value()) == 1,
                   static_cast<int>(GetParam(kOversampling)->Value()) == 1);
}

void KVOR::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // The chain gets this block's snapshot and the current rate; the meter is read afterwards, so it
  // reflects this block.
  mChain.ProcessBlock(inputs, outputs, nFrames, ReadSettings(), GetSampleRate());
  mMeterReading = mChain.GetMeterReading();

  // Latency is reported only when it differs: turning oversampling on changes the target, and
  // SetLatency then runs once.
  const int target = GetTargetLatency();
  if (target != GetLatency())
    SetLatency(target);
}

void KVOR::OnReset()
{
  mChain.Reset(GetSampleRate());
}

KVOR* MakePlug(const InstanceInfo& info)
{
  // The function-local static is created once, thread-safely. The lock makes concurrent factory
  // calls build their objects one at a time, and because it is recursive, the thread that holds it
  // can take it again.
  static RecursiveMutex sMutex;
  ScopedLock lock(sMutex);
  return new KVOR(info);
}

} // namespace kvor
