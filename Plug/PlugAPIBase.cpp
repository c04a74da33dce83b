// PlugAPIBase: configuration copy, host identification, editor routes and the idle tick.
#include "Plug/PlugAPIBase.h"

#include "Plug/PlugHostId.h"

#include <cmath>
#include <cstring>

namespace plug {

// Takes the parameter and preset counts for the base, then copies identity, editor sizes and size
// limits from config; nothing later reads config.
PlugAPIBase::PlugAPIBase(const Config& config, EAPI plugAPI)
: IPluginBase(config.paramCount, config.presetCount)
{
  mUniqueID = config.uniqueCode;
  mMfrID = config.makerCode;
  mVersion = config.vendorVersion;
  mPluginName.Set(config.pluginName, 128);
  mProductName.Set(config.productName, 128);
  mMfrName.Set(config.makerName, 128);
  mHasUI = config.hasEditor;
  mHostResize = config.hostResize;
  mStateChunks = config.stateChunks;
  mBundleID.Set(config.bundleID);
  SetEditorSize(config.editorWidth, config.editorHeight);
  SetSizeConstraints(config.minEditorWidth, config.maxEditorWidth, config.minEditorHeight, config.maxEditorHeight);
  mAPI = plugAPI;
}

PlugAPIBase::~PlugAPIBase()
{
  // No tick may run while the rest of the object goes away.
  if (mTimer)
    mTimer->Stop();
  // The tick lambda made in CreateTimer captures this, so the timer is stopped and destroyed here
  // rather than left to member destruction.
  mTimer.reset();
}

// Reads one double per parameter in index order; startPos counts doubles, not bytes (startPos 2
// starts at byte 16, parameter i at byte 16 + 8i). memcpy allows unaligned data.
bool PlugAPIBase::CompareState(const uint8_t* pStateData, int startPos) const
{
  const uint8_t* data = pStateData + static_cast<size_t>(startPos) * sizeof(double);
  for (int i = 0; i < NParams(); ++i)
  {
    double stored = 0.0;
    std::memcpy(&stored, data + static_cast<size_t>(i) * sizeof(double), sizeof(double));
    const float current = static_cast<float>(GetParam(i)->Value());
    // Compared as floats within 0.00001; the negated test treats a NaN on either side as unequal.
    if (!(std::fabs(current - static_cast<float>(stored)) < 0.00001f))
      return false;
  }
  return true;
}

void PlugAPIBase::OnHostRequestingImportantParameters(int count, std::vector<int>& results)
{
  // With 8 parameters and count 4 this appends 0..3; with 4 parameters and count 4 it appends
  // nothing. results is appended to, never cleared.
  if (NParams() > count)
    for (int i = 0; i < count; ++i)
      results.push_back(i);
}

void PlugAPIBase::OnHostSelectedViewConfiguration(int, int) {}

bool PlugAPIBase::GetMidiNoteText(int, StrBuf& text) const
{
  text.Clear();
  return false;
}

void* PlugAPIBase::GetAAXViewInterface()
{
  return GetUI();
}

void PlugAPIBase::GetTrackColor(int& r, int& g, int& b) const
{
  r = g = b = 0;
}

void PlugAPIBase::GetTrackName(StrBuf&) const {}

void PlugAPIBase::GetTrackNamespace(StrBuf&) const {}

// The queue holds plain values, so a normalized value is converted first. An unknown index is
// dropped only when normalized; a plain value is queued unchecked.
void PlugAPIBase::SendParameterValueFromAPI(int paramIdx, double value, bool normalized)
{
  if (normalized)
  {
    const IParam* param = GetParam(paramIdx);
    if (!param)
      return;
    value = param->FromNormalized(value);
  }
  mParamChangeToUIQueue.Push(ParamTuple(paramIdx, value));
}

bool PlugAPIBase::EditorResize(int, int)
{
  return false;
}

void PlugAPIBase::BeginInformHostOfParamChange(int) {}

void PlugAPIBase::EndInformHostOfParamChange(int) {}

void PlugAPIBase::InformHostOfParamChange(int, double) {}

void PlugAPIBase::TransmitMidiMsgFromProcessor(const IMidiMsg&) {}

void PlugAPIBase::TransmitSysExDataFromProcessor(const SysExData&) {}

void PlugAPIBase::DirtyParametersFromUI()
{
  // Reports each current value as a perform edit, with no begin or end edit around it.
  for (int i = 0; i < NParams(); ++i)
    InformHostOfParamChange(i, GetParam(i)->GetNormalized());
}

void PlugAPIBase::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  BeginInformHostOfParamChange(paramIdx);
}

void PlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  // Sets the parameter and informs the host before the base class handles the editor side.
  SetParameterValue(paramIdx, normalizedValue);
  IPluginBase::SendParameterValueFromUI(paramIdx, normalizedValue);
}

void PlugAPIBase::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  EndInformHostOfParamChange(paramIdx);
}

bool PlugAPIBase::EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize)
{
  // When the platform window needs no change, this reports success without asking the host.
  if (needsPlatformResize)
    return EditorResize(viewWidth, viewHeight);
  return true;
}

void PlugAPIBase::SendMidiMsgFromUI(const IMidiMsg& msg)
{
  DeferMidiMsg(msg);
}

void PlugAPIBase::SendSysexMsgFromUI(const ISysEx& msg)
{
  DeferSysexMsg(msg);
}

// Handled at once on the calling thread, not queued like MIDI and sysex.
void PlugAPIBase::SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* pData)
{
  OnMessage(msgTag, ctrlTag, dataSize, pData);
}

void PlugAPIBase::DeferMidiMsg(const IMidiMsg& msg)
{
  mMidiMsgsFromEditor.Push(msg);
}

void PlugAPIBase::DeferSysexMsg(const ISysEx& msg)
{
  mSysExDataFromEditor.Push(SysExData(msg.mOffset, msg.mSize, msg.mData));
}

void PlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  // An unknown index returns before the host or OnParamChange hears anything.
  if (!param)
    return;
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, normalizedValue);
  // Runs after the host is told, with kUI as the source.
  OnParamChange(paramIdx, kUI, -1);
}

void PlugAPIBase::SetHost(const char* host, int version)
{
  mHost = LookUpHost(host);
  mHostVersion = version;
  // HostSpecificInit runs before OnHostIdentified, so both see mHost and mHostVersion already set.
  HostSpecificInit();
  OnHostIdentified();
}

void PlugAPIBase::CreateTimer()
{
  // Stops the old timer before replacing it, so two timers never tick for this object.
  if (mTimer)
    mTimer->Stop();
  mTimer.reset(Timer::Create([this](Timer& timer) { OnTimer(timer); }, kIdleTimerMs));
}

void PlugAPIBase::OnTimer(Timer&)
{
  // Without an editor, processor MIDI and sysex stay in their queues and are not drained.
  if (HasUI())
  {
    while (mMidiMsgsFromProcessor.Available())
    {
      IMidiMsg msg;
      mMidiMsgsFromProcessor.Pop(msg);
      SendMidiMsgFromDelegate(msg);
    }
    while (mSysExDataFromProcessor.Available())
    {
      SysExData data;
      mSysExDataFromProcessor.Pop(data);
      // ISysEx takes offset, data, size: a different order from SysExData.
      SendSysexMsgFromDelegate(ISysEx(data.mOffset, data.mData, data.mSize));
    }
  }
  // Runs on every tick, with or without an editor.
  OnIdle();
}

} // namespace plug
