// ComponentHandler: the host's IComponentHandler/IComponentHandler2, recording every call the plug-in makes.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace plug {
namespace host {

/** Records each edit, restart and group-edit call in order, so tests and the command-line host can see what the
 *  plug-in told its host. An optional callback sees restart requests as they come (e.g. to re-read the latency). */
class ComponentHandler : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
  using tresult = Steinberg::tresult;

  enum class ECall { BeginEdit, PerformEdit, EndEdit, RestartComponent, SetDirty, RequestOpenEditor, StartGroupEdit, FinishGroupEdit };

  struct Call
  {
    ECall mCall;
    Steinberg::Vst::ParamID mTag = 0;      // edits
    Steinberg::Vst::ParamValue mValue = 0; // performEdit
    Steinberg::int32 mFlags = 0;           // restartComponent flags, setDirty state
    std::thread::id mThread = std::this_thread::get_id(); // the thread the plug-in called from
  };

  std::vector<Call> GetCalls() const;
  /** Number of recorded calls of one kind. */
  int Count(ECall call) const;
  void Clear();
  void SetRestartCallback(std::function<void(Steinberg::int32 flags)> callback);

  //--- IComponentHandler
  tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
  tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;

  //--- IComponentHandler2
  tresult PLUGIN_API setDirty(Steinberg::TBool state) SMTG_OVERRIDE;
  tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) SMTG_OVERRIDE;
  tresult PLUGIN_API startGroupEdit() SMTG_OVERRIDE;
  tresult PLUGIN_API finishGroupEdit() SMTG_OVERRIDE;

  OBJ_METHODS(ComponentHandler, FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IComponentHandler)
    DEF_INTERFACE(Steinberg::Vst::IComponentHandler2)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)

private:
  tresult Record(const Call& call);

  // Plug-ins should call on the main thread, but some report edits from elsewhere; recording must not race.
  mutable std::mutex mMutex;
  std::vector<Call> mCalls;
  std::function<void(Steinberg::int32)> mRestartCallback;
};

} // namespace host
} // namespace plug
