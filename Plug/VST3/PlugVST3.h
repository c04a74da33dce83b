// PlugVST3: the plug-in object as a VST3 host sees it: one single-component effect joining the core and the adapters.
#pragma once

#include "Plug/PlugAPIBase.h"
#include "Plug/VST3/PlugVST3_ContextMenu.h"
#include "Plug/VST3/PlugVST3_ControllerBase.h"
#include "Plug/VST3/PlugVST3_ProcessorBase.h"
#include "Plug/VST3/SDK/SingleComponentEffect.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <atomic>

namespace plug {

template <class Plug>
class PlugVST3View;

class PlugVST3 : public PlugAPIBase,
                 public PlugVST3ProcessorBase,
                 public PlugVST3ControllerBase,
                 public Steinberg::Vst::SingleComponentEffect,
                 public Steinberg::Vst::IMidiMapping,
                 public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
  using tresult = Steinberg::tresult;

  PlugVST3(const InstanceInfo& info, const Config& config);
  ~PlugVST3() override;

  // Core operations toward the host.
  void DirtyParametersFromUI() override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void InformHostOfParameterDetailsChange() override;
  void InformHostOfPresetChange() override {}
  /** Thread: main. Called at the end of every idle tick. Asks the host to restart for a latency that changed on
   *  the audio thread. */
  void OnIdle() override;
  /** Thread: main. Called when every parameter is reset or restored. Runs the handlers, then tells the host at
   *  once when the latency that the restored values ask for differs from the reported one. */
  void OnParamReset(EParamSource source) override;
  void GetTrackColor(int& r, int& g, int& b) const override;
  void GetTrackName(StrBuf& str) const override;
  int GetTrackIndex() const override;
  void GetTrackNamespace(StrBuf& str) const override;
  int GetTrackNamespaceIndex() const override;
  bool EditorResize(int viewWidth, int viewHeight) override;
  void BeginInformHostOfParamChange(int paramIdx) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  /** Thread: audio (at the end of a block). Sets the frame's latency and leaves the host's restart request to
   *  the main thread: the next idle tick, or the next main-thread call the host makes. */
  void SetLatency(int samples) override;
  /** Thread: main. Called after parameter values changed outside processing (reset, state restore, an edit from
   *  the editor or from the host's controller): the latency those values ask for, which the host is told at
   *  once. Default: the reported latency, i.e. the latency does not follow the parameters. */
  virtual int GetLatencyForParams() const { return GetLatency(); }

  /** The host's context menu for the parameter, from IComponentHandler3, over the remembered editor view. */
  void PopupHostContextMenu(graphics::IControl& control, int paramIdx, graphics::IPopupMenu& menu, int x,
                            int y) override;
  /** A context-menu target the host still holds no longer reaches the closing editor's controls. */
  void CloseWindow() override;

  /** The last view made by createView while it exists, or null. */
  Steinberg::IPlugView* GetEditorView() const;
  /** Called by a view that is going: it stops being the remembered one. */
  void ForgetEditorView(const PlugVST3View<PlugVST3>* view);

  //--- IPluginBase
  tresult PLUGIN_API initialize(Steinberg::FUnknown* context) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API terminate() noexcept SMTG_OVERRIDE;
  //--- IAudioProcessor / IComponent
  tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* pInputBusArrangements, Steinberg::int32 numInBuses,
                                        Steinberg::Vst::SpeakerArrangement* pOutputBusArrangements, Steinberg::int32 numOutBuses) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setActive(Steinberg::TBool state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& newSetup) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setProcessing(Steinberg::TBool state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) noexcept SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API getLatencySamples() noexcept SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API getTailSamples() noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setState(Steinberg::IBStream* state) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getState(Steinberg::IBStream* state) noexcept SMTG_OVERRIDE;
  //--- IEditController
  /** The SDK base throws for an index outside the list; a host gets false instead. */
  tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) noexcept SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue value) noexcept SMTG_OVERRIDE;
  Steinberg::IPlugView* PLUGIN_API createView(const char* name) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) noexcept SMTG_OVERRIDE;
  /** The single component receives its whole state through setState, so these have nothing to do. */
  tresult setEditorState(Steinberg::IBStream* state);
  tresult getEditorState(Steinberg::IBStream* state);
  //--- IMidiMapping
  tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                 Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                 Steinberg::Vst::ParamID& tag) noexcept SMTG_OVERRIDE;
  //--- IUnitInfo
  /** The SDK base throws for an index outside the list; a host gets false instead. */
  tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                    Steinberg::Vst::String128 name) noexcept SMTG_OVERRIDE;
  Steinberg::int32 PLUGIN_API getProgramListCount() noexcept SMTG_OVERRIDE;
  tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) noexcept SMTG_OVERRIDE;
  //--- ChannelContext::IInfoListener
  tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) noexcept SMTG_OVERRIDE;

  //--- FObject / FUnknown
  static Steinberg::FClassID getFClassID() { return "PlugVST3"; }
  Steinberg::FClassID isA() const SMTG_OVERRIDE { return getFClassID(); }
  bool isA(Steinberg::FClassID s) const SMTG_OVERRIDE { return isTypeOf(s, false); }
  bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const SMTG_OVERRIDE;
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) noexcept SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API addRef() noexcept SMTG_OVERRIDE { return SingleComponentEffect::addRef(); }
  Steinberg::uint32 PLUGIN_API release() noexcept SMTG_OVERRIDE { return SingleComponentEffect::release(); }

private:
  /** Main thread: takes over the latency the parameters ask for; a change is announced to the host at once. */
  void FollowLatencyOfParams();
  /** Main thread: asks the host to restart for a pending latency change; it stays pending without a handler. */
  void AnnouncePendingLatency();

  std::atomic<bool> mLatencyRestartPending{false};
  Steinberg::Linux::IRunLoop* mHostRunLoop = nullptr; // the host context's run loop, known to the broker
  PlugVST3View<PlugVST3>* mEditorView = nullptr;      // not owned: the host holds it, and it holds this object
  PlugVST3ContextMenus mContextMenus;                 // goes before the editor's controls do
};

} // namespace plug
