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

  // Host -> plug-in.

  /** Thread: main. Called when a host compares a stored state with the current values; true when equal at float
   *  precision. Default: compares the parameter values from startPos. */
  virtual bool CompareState(const uint8_t* pStateData, int startPos) const;
  /** Thread: main. Called when the host asks for an about box; true when shown. Default: false. */
  virtual bool OnHostRequestingAboutBox() { return false; }
  /** Thread: main. Called when the host asks for product help; true when shown. Default: false. */
  virtual bool OnHostRequestingProductHelp() { return false; }
  /** Thread: main. Called once the host is known (GetHost). Default: nothing. */
  virtual void OnHostIdentified() {}
  /** Thread: main. Called when the host asks for the count most important parameters. Default: the first count
   *  indices, when there are more parameters than that. */
  virtual void OnHostRequestingImportantParameters(int count, std::vector<int>& results);
  /** Thread: main. Called when the host asks whether an editor size is supported. Default: only 0 x 0. */
  virtual bool OnHostRequestingSupportedViewConfiguration(int width, int height) { return (width + height) == 0; }
  /** Thread: main. Called when the host chose an editor size. Default: nothing. */
  virtual void OnHostSelectedViewConfiguration(int width, int height);
  /** Thread: main. Called when the host asks for a MIDI note's name; true when text was set. Default: false. */
  virtual bool GetMidiNoteText(int noteNumber, StrBuf& text) const;
  /** Thread: main. Called by an AAX host for its view interface. Default: the editor's window (GetUI). */
  virtual void* GetAAXViewInterface();
  /** Thread: main. Called at the end of every idle tick: values made on the audio thread are handed on here.
   *  Default: nothing. */
  virtual void OnIdle() {}
  /** Thread: main. The host's track colour, name, index, namespace and namespace index. Default: black, "", 0,
   *  "", 0. */
  virtual void GetTrackColor(int& r, int& g, int& b) const;
  virtual void GetTrackName(StrBuf& str) const;
  virtual int GetTrackIndex() const { return 0; }
  virtual void GetTrackNamespace(StrBuf& str) const;
  virtual int GetTrackNamespaceIndex() const { return 0; }
  /** Thread: any. Called to queue a value for the editor (nothing in this system drains it). Default: queues the
   *  plain value. */
  virtual void SendParameterValueFromAPI(int paramIdx, double value, bool normalized);
  /** Thread: main. Called while the host is identified, before OnHostIdentified. Default: nothing. */
  virtual void HostSpecificInit() {}

  // Plug-in -> host.

  /** Thread: main. Called when the editor's size must change in the host's window; true when done. Default:
   *  false. */
  virtual bool EditorResize(int width, int height);
  /** Thread: main. Called when an edit of a parameter begins (the host's begin edit). Default: nothing. */
  virtual void BeginInformHostOfParamChange(int paramIdx);
  /** Thread: main. Called when an edit of a parameter ends (the host's end edit). Default: nothing. */
  virtual void EndInformHostOfParamChange(int paramIdx);
  /** Thread: main. Called with each value of an edit (the host's perform edit). Default: nothing. */
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue);
  /** Thread: main. Called with a MIDI message from the processor for the host. Default: nothing. */
  virtual void TransmitMidiMsgFromProcessor(const IMidiMsg& msg);
  /** Thread: main. Called with a system-exclusive message from the processor for the host. Default: nothing. */
  virtual void TransmitSysExDataFromProcessor(const SysExData& data);

  // Editor routes toward the host (see IEditorDelegate for their contracts).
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
