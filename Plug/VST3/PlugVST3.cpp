// PlugVST3: lifecycle, buses, processing and controller calls of the single-component effect.
#include "Plug/VST3/PlugVST3.h"

#include "Plug/PlugHostId.h"
#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "Plug/VST3/PlugVST3_Defs.h"
#include "Plug/VST3/PlugVST3_State.h"
#include "Plug/VST3/PlugVST3View.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <cstring>
#include <new>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {

PlugVST3::PlugVST3(const InstanceInfo&, const Config& config)
: PlugAPIBase(config, kAPIVST3)
, PlugVST3ProcessorBase(config, *this)
, PlugVST3ControllerBase(parameters)
{
  BindHostObjects({&audioInputs, &audioOutputs, &processSetup, &mMidiMsgsFromEditor, &mMidiMsgsFromProcessor,
                   &mSysExDataFromEditor, &mSysexBuf});
  // The core's timers tick on the hosts' run loops, which the broker collects.
  SetTimerScheduler(&RunLoopBroker::Get());
  // Comes after SetTimerScheduler because a Timer_impl reads the installed scheduler only in its
  // constructor. A timer created before the broker was installed would never be scheduled and so
  // would never tick.
  CreateTimer();
}

// Stops the timer first, then gives back the host run loop if initialize added one and terminate
// has not already given it back.
PlugVST3::~PlugVST3()
{
  // No idle tick may reach a half-destroyed object.
  if (mTimer)
    mTimer->Stop();
  if (mHostRunLoop)
  {
    // The broker drops a run loop only when its add count reaches zero, so another instance that
    // added the same loop keeps it. Timers on a dropped loop move to the most recently added
    // remaining loop, or wait dormant.
    RunLoopBroker::Get().RemoveRunLoop(mHostRunLoop);
    mHostRunLoop = nullptr;
  }
}

//--- Core operations toward the host

void PlugVST3::DirtyParametersFromUI()
{
  // Parameter IDs are the core's indices, so every core value is copied into the SDK parameter
  // with the same number. An ID the SDK does not know gives null and is skipped.
  for (int i = 0; i < NParams(); ++i)
    if (Parameter* parameter = parameters.getParameter(static_cast<ParamID>(i)))
      parameter->setNormalized(GetParam(i)->GetNormalized());
  // Brackets the core's per-parameter notifications, so the host can take them as one group edit.
  startGroupEdit();
  PlugAPIBase::DirtyParametersFromUI();
  finishGroupEdit();
}

void PlugVST3::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  // The SDK copy is updated before the core notifies the host, so a host that reads the value back
  // gets the new one. The value may change the latency, which is then followed.
  if (Parameter* parameter = parameters.getParameter(static_cast<ParamID>(paramIdx)))
    parameter->setNormalized(normalizedValue);
  PlugAPIBase::SendParameterValueFromUI(paramIdx, normalizedValue);
  FollowLatencyOfParams();
}

void PlugVST3::InformHostOfParameterDetailsChange()
{
  // Without a component handler the change of titles is not announced at all.
  if (componentHandler)
    componentHandler->restartComponent(kParamTitlesChanged);
}

void PlugVST3::OnIdle()
{
  AnnouncePendingLatency();
}

void PlugVST3::OnParamReset(EParamSource source)
{
  PlugAPIBase::OnParamReset(source);
  FollowLatencyOfParams();
}

void PlugVST3::FollowLatencyOfParams()
{
  // Clamped at zero; for example, -5 from GetLatencyForParams becomes 0. Nothing happens when it
  // equals the latency already reported.
  const int latency = std::max(GetLatencyForParams(), 0);
  // Without a handler (during initialize) the host has not been told any latency yet: it reads this one.
  if (latency != GetLatency())
  {
    // Calls the base setter, not this class's SetLatency override, which would mark a restart even
    // when no handler exists to receive it.
    PlugProcessor::SetLatency(latency);
    if (componentHandler)
      mLatencyRestartPending = true;
  }
  AnnouncePendingLatency();
}

void PlugVST3::AnnouncePendingLatency()
{
  // Some hosts hand out a run loop only with an open editor, so the idle tick may never come: every
  // main-thread call from the host delivers a pending restart too. Never from the audio thread.
  if (componentHandler && mLatencyRestartPending.exchange(false))
    componentHandler->restartComponent(kLatencyChanged);
}

void PlugVST3::GetTrackColor(int& r, int& g, int& b) const
{
  // Colour bytes are taken from bits 16–23, 8–15 and 0–7, and the top byte is ignored; for
  // example, 0x00FF8000 gives r=255, g=128, b=0.
  const uint32_t color = GetChannelColor();
  r = static_cast<int>((color >> 16) & 0xFF);
  g = static_cast<int>((color >> 8) & 0xFF);
  b = static_cast<int>(color & 0xFF);
}

void PlugVST3::GetTrackName(StrBuf& str) const
{
  str.Set(GetChannelName());
}

int PlugVST3::GetTrackIndex() const
{
  return GetChannelIndex();
}

void PlugVST3::GetTrackNamespace(StrBuf& str) const
{
  str.Set(GetChannelNamespace());
}

int PlugVST3::GetTrackNamespaceIndex() const
{
  return GetChannelNamespaceIndex();
}

bool PlugVST3::EditorResize(int viewWidth, int viewHeight)
{
  // Reports success without an editor, and also when no frame is available.
  if (!HasUI())
    return true;
  const bool changed = viewWidth != GetEditorWidth() || viewHeight != GetEditorHeight();
  // Set first: a host may ask the view for its size while it handles the request.
  SetEditorSize(viewWidth, viewHeight);
  // Without a view there is no frame to ask; the size is remembered either way.
  if (changed && mEditorView)
    if (IPlugFrame* frame = mEditorView->GetPlugFrame())
    {
      // ViewRect takes left, top, right, bottom; with the origin at 0, right and bottom equal the
      // requested size.
      ViewRect rect(0, 0, viewWidth, viewHeight);
      frame->resizeView(mEditorView, &rect);
    }
  return true;
}

void PlugVST3::BeginInformHostOfParamChange(int paramIdx)
{
  // Core indices are passed as ParamIDs unchanged, matching how the parameters are registered in
  // DirtyParametersFromUI.
  beginEdit(static_cast<ParamID>(paramIdx));
}

void PlugVST3::EndInformHostOfParamChange(int paramIdx)
{
  endEdit(static_cast<ParamID>(paramIdx));
}

void PlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  performEdit(static_cast<ParamID>(paramIdx), normalizedValue);
}

void PlugVST3::SetLatency(int samples)
{
  // Only sets the flag. The restart request itself waits for a main-thread call.
  PlugProcessor::SetLatency(samples);
  mLatencyRestartPending = true;
}

//--- IPluginBase

tresult PLUGIN_API PlugVST3::initialize(FUnknown* context) noexcept
{
  // When the base fails, nothing else is set up and the host gets false.
  if (SingleComponentEffect::initialize(context) != kResultOk)
    return kResultFalse;

  // A host that offers its run loop with the context lets the idle timer tick before any editor opens.
  if (context && !mHostRunLoop)
  {
    Linux::IRunLoop* runLoop = nullptr;
    if (context->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) == kResultOk && runLoop)
    {
      RunLoopBroker::Get().AddRunLoop(runLoop);
      mHostRunLoop = runLoop;
      // queryInterface added a reference and the broker keeps its own, so this one is dropped.
      // mHostRunLoop stays valid until this instance removes it, because until then its add count
      // holds the broker's reference.
      runLoop->release();
    }
  }

  PlugVST3ProcessorBase::Initialize(*this);
  // The processor is initialised before the controller, and the controller is told whether this is
  // an instrument and whether MIDI input exists.
  PlugVST3ControllerBase::Initialize(*this, *this, mPlugType == kInstrument, mMidiIn);

  if (GetHost() == kHostUninit && context)
  {
    IHostApplication* app = nullptr;
    if (context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&app)) == kResultOk && app)
    {
      String128 name16 = {};
      if (app->getName(name16) == kResultOk)
      {
        // Forces termination even if the host filled all 128 units.
        name16[127] = 0;
        char name[128] = {};
        // UTF-16 units of 0x80 and above become '?'. The loop stops at 127, so name[127] stays 0.
        for (int i = 0; i < 127 && name16[i] != 0; ++i)
          name[i] = name16[i] < 0x80 ? static_cast<char>(name16[i]) : '?';
        SetHost(name, 0);
      }
      app->release();
    }
  }
  OnHostIdentified();
  // Runs FollowLatencyOfParams. Without a handler yet, the latency is only stored, and the host
  // reads it through getLatencySamples.
  OnParamReset(kReset);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::terminate() noexcept
{
  ForgetParameters();
  // Given back here so that the destructor's own check finds null and does not remove the loop a
  // second time.
  if (mHostRunLoop)
  {
    RunLoopBroker::Get().RemoveRunLoop(mHostRunLoop);
    mHostRunLoop = nullptr;
  }
  return SingleComponentEffect::terminate();
}

//--- IAudioProcessor / IComponent

tresult PLUGIN_API PlugVST3::setBusArrangements(SpeakerArrangement* pInputBusArrangements, int32 numInBuses,
                                                SpeakerArrangement* pOutputBusArrangements, int32 numOutBuses) noexcept
{
  return SetBusArrangements(*this, pInputBusArrangements, numInBuses, pOutputBusArrangements, numOutBuses, GetHost())
           ? kResultTrue
           : kResultFalse;
}

tresult PLUGIN_API PlugVST3::setActive(TBool state) noexcept
{
  OnActivate(state != 0);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::setupProcessing(ProcessSetup& newSetup) noexcept
{
  return SetupProcessing(newSetup) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API PlugVST3::setProcessing(TBool state) noexcept
{
  SetProcessing(state != 0);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::process(ProcessData& data) noexcept
{
  // Reports success whatever Process does.
  Process(data);
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::canProcessSampleSize(int32 symbolicSampleSize) noexcept
{
  return CanProcessSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API PlugVST3::getLatencySamples() noexcept
{
  return static_cast<uint32>(GetLatency());
}

uint32 PLUGIN_API PlugVST3::getTailSamples() noexcept
{
  return static_cast<uint32>(GetTailSize());
}

tresult PLUGIN_API PlugVST3::setState(IBStream* state) noexcept
{
  // Restored values may leave a latency restart pending, so it is announced whether or not the
  // restore succeeded.
  const bool restored = PlugVST3State::SetState(*this, state);
  AnnouncePendingLatency();
  return restored ? kResultOk : kResultFalse;
}

tresult PLUGIN_API PlugVST3::getState(IBStream* state) noexcept
{
  // Announced before the state is written, so the host hears of a changed latency before it stores
  // this state.
  AnnouncePendingLatency();
  return PlugVST3State::GetState(*this, state) ? kResultOk : kResultFalse;
}

//--- IEditController

tresult PLUGIN_API PlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) noexcept
{
  // No exception may reach the host.
  if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
    return kResultFalse;
  return SingleComponentEffect::getParameterInfo(paramIndex, info);
}

ParamValue PLUGIN_API PlugVST3::getParamNormalized(ParamID tag) noexcept
{
  // This is called often on the main thread, which makes it a delivery point for a pending restart
  // when no idle tick comes.
  AnnouncePendingLatency();
  return SingleComponentEffect::getParamNormalized(tag);
}

tresult PLUGIN_API PlugVST3::setParamNormalized(ParamID tag, ParamValue value) noexcept
{
  const bool set = SetParamNormalized(*this, tag, value);
  // Followed even when the value was rejected; FollowLatencyOfParams does nothing unless the
  // latency differs.
  FollowLatencyOfParams();
  return set ? kResultOk : kResultFalse;
}

IPlugView* PLUGIN_API PlugVST3::createView(const char* name) noexcept
{
  // Only the editor view type is made. Any other name, or null, gives no view.
  if (!name || std::strcmp(name, ViewType::kEditor) != 0)
    return nullptr;
  // nothrow: a failed allocation returns null to the host and leaves the remembered view as it
  // was.
  auto* view = new (std::nothrow) PlugVST3View<PlugVST3>(*this);
  if (view)
    mEditorView = view;
  return view;
}

void PlugVST3::PopupHostContextMenu(graphics::IControl& control, int paramIdx, graphics::IPopupMenu& menu, int x,
                                    int y)
{
  // componentHandler may be null here; what happens then is left to Popup.
  mContextMenus.Popup(componentHandler, GetEditorView(), control, paramIdx, menu, x, y);
}

void PlugVST3::CloseWindow()
{
  // Cleared before the base closes the window, while the editor's controls still exist.
  mContextMenus.ForgetControls();
  PlugAPIBase::CloseWindow();
}

IPlugView* PlugVST3::GetEditorView() const
{
  return mEditorView;
}

void PlugVST3::ForgetEditorView(const PlugVST3View<PlugVST3>* view)
{
  // Cleared only for the remembered view, so an older view going away does not forget a newer one.
  if (mEditorView == view)
    mEditorView = nullptr;
}

tresult PlugVST3::setEditorState(IBStream*)
{
  return kResultOk;
}

tresult PlugVST3::getEditorState(IBStream*)
{
  return kResultOk;
}

tresult PLUGIN_API PlugVST3::setComponentState(IBStream*) noexcept
{
  // The stream is ignored; this call serves only as another main-thread chance to announce a
  // pending restart.
  AnnouncePendingLatency();
  return kResultOk;
}

//--- IMidiMapping

tresult PLUGIN_API PlugVST3::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                         ParamID& tag) noexcept
{
  // Only bus 0, channel 0 is mapped; for example, controller 7 maps to kMidiCCParamStartTag + 7.
  if (busIndex == 0 && channel == 0)
  {
    tag = kMidiCCParamStartTag + static_cast<ParamID>(midiControllerNumber);
    return kResultOk;
  }
  return kResultFalse;
}

//--- IUnitInfo

tresult PLUGIN_API PlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info) noexcept
{
  if (unitIndex < 0 || unitIndex >= getUnitCount())
    return kResultFalse;
  return SingleComponentEffect::getUnitInfo(unitIndex, info);
}

tresult PLUGIN_API PlugVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name) noexcept
{
  // Answers for the preset list tag even though getProgramListCount reports no lists.
  if (listId == static_cast<ProgramListID>(kPresetListTag) && NPresets() > 0)
  {
    UTF8ToString128(GetPresetName(programIndex), name);
    return kResultOk;
  }
  return kResultFalse;
}

int32 PLUGIN_API PlugVST3::getProgramListCount() noexcept
{
  // Zero lists, so getProgramListInfo has no valid index and always returns false.
  return 0;
}

tresult PLUGIN_API PlugVST3::getProgramListInfo(int32, ProgramListInfo&) noexcept
{
  return kResultFalse;
}

//--- ChannelContext::IInfoListener

tresult PLUGIN_API PlugVST3::setChannelContextInfos(IAttributeList* list) noexcept
{
  return SetChannelContextInfos(list) ? kResultOk : kResultFalse;
}

//--- FObject / FUnknown

bool PlugVST3::isTypeOf(FClassID s, bool askBaseClass) const
{
  if (!s)
    return false;
  // An exact class-name match succeeds; anything else asks the base only when askBaseClass is set.
  if (std::strcmp(s, getFClassID()) == 0)
    return true;
  return askBaseClass && SingleComponentEffect::isTypeOf(s, true);
}

tresult PLUGIN_API PlugVST3::queryInterface(const TUID iid, void** obj) noexcept
{
  if (!obj)
    return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, IMidiMapping::iid))
  {
    // Each interface handed out carries one reference. The static_cast selects the right base
    // subobject's address under multiple inheritance.
    addRef();
    *obj = static_cast<IMidiMapping*>(this);
    return kResultOk;
  }
  if (FUnknownPrivate::iidEqual(iid, ChannelContext::IInfoListener::iid))
  {
    addRef();
    *obj = static_cast<ChannelContext::IInfoListener*>(this);
    return kResultOk;
  }
  return SingleComponentEffect::queryInterface(iid, obj);
}

} // namespace plug
