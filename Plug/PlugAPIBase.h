// PlugAPIBase: what every host interface shares: identity from the config, host identification,
// the queues between the audio and main threads, editor edits as host notifications, and the idle timer.
#pragma once

#include "Plug/PlugMidi.h"
#include "Plug/PlugPluginBase.h"
#include "Plug/PlugQueue.h"
#include "Plug/PlugTimer.h"

#include <memory>
#include <vector>

namespace plug {

class PlugAPIBase : public IPluginBase
{
public:
  static constexpr int kParamChangeQueueSize = 512;
  static constexpr int kMidiQueueSize = 32;
  static constexpr int kSysExQueueSize = 4;
  static constexpr uint32_t kIdleTimerMs = 20;

  PlugAPIBase(const Config& config, EAPI plugAPI);
  ~PlugAPIBase() override;

  virtual bool CompareState(const uint8_t* pStateData, int startPos) const;
  virtual bool OnHostRequestingAboutBox() { return false; }
  virtual bool OnHostRequestingProductHelp() { return false; }
  virtual void OnHostIdentified() {}
  virtual void OnHostRequestingImportantParameters(int count, std::vector<int>& results);
  virtual bool OnHostRequestingSupportedViewConfiguration(int width, int height) { return (width + height) == 0; }
  virtual void OnHostSelectedViewConfiguration(int width, int height);
  virtual bool GetMidiNoteText(int noteNumber, StrBuf& text) const;
  virtual void* GetAAXViewInterface();
  /** Main-thread hook at the end of every idle tick: values made on the audio thread are handed on here. */
  virtual void OnIdle() {}
  virtual void GetTrackColor(int& r, int& g, int& b) const;
  virtual void GetTrackName(StrBuf& str) const;
  virtual int GetTrackIndex() const { return 0; }
  virtual void GetTrackNamespace(StrBuf& str) const;
  virtual int GetTrackNamespaceIndex() const { return 0; }
  /** Queues a value for the editor from any thread (nothing in this system drains it). */
  virtual void SendParameterValueFromAPI(int paramIdx, double value, bool normalized);
  virtual void HostSpecificInit() {}
  virtual bool EditorResize(int width, int height);
  virtual void BeginInformHostOfParamChange(int paramIdx);
  virtual void EndInformHostOfParamChange(int paramIdx);
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue);
  virtual void TransmitMidiMsgFromProcessor(const IMidiMsg& msg);
  virtual void TransmitSysExDataFromProcessor(const SysExData& data);

  // Editor routes toward the host.
  void DirtyParametersFromUI() override;
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize) override;
  void SendMidiMsgFromUI(const IMidiMsg& msg) override;
  void SendSysexMsgFromUI(const ISysEx& msg) override;
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = -1, int dataSize = 0, const void* pData = nullptr) override;
  void DeferMidiMsg(const IMidiMsg& msg) override;
  void DeferSysexMsg(const ISysEx& msg) override;

  /** Sets a parameter from the editor, tells the host the value it was given and runs the change handler. */
  void SetParameterValue(int paramIdx, double normalizedValue);
  /** Identifies the host from its name; calls HostSpecificInit, then OnHostIdentified. */
  void SetHost(const char* host, int version);
  /** (Re)creates the 20 ms idle timer on the main run loop. */
  void CreateTimer();
  /** One idle tick on the main thread. */
  void OnTimer(Timer& timer);

protected:
  std::unique_ptr<Timer> mTimer;
  PlugQueue<ParamTuple> mParamChangeToUIQueue{kParamChangeQueueSize};
  PlugQueue<IMidiMsg> mMidiMsgsFromEditor{kMidiQueueSize};
  PlugQueue<IMidiMsg> mMidiMsgsFromProcessor{kMidiQueueSize};
  PlugQueue<SysExData> mSysExDataFromEditor{kSysExQueueSize};
  PlugQueue<SysExData> mSysExDataFromProcessor{kSysExQueueSize};
  SysExData mSysexBuf;
};

} // namespace plug
