// ComponentHandler: the host's IComponentHandler/2/3, recording every call the plug-in makes.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/host/ContextMenu.h"

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace plug {
namespace host {

/** Records each edit, restart, group-edit and context-menu call in order, so tests and the command-line host can
 *  see what the plug-in told its host. An optional callback sees restart requests as they come (e.g. to re-read the
 *  latency). */
class ComponentHandler : public Steinberg::FObject,
                         public Steinberg::Vst::IComponentHandler,
                         public Steinberg::Vst::IComponentHandler2,
                         public Steinberg::Vst::IComponentHandler3
{
public:
  using tresult = Steinberg::tresult;

  enum class ECall
  {
    BeginEdit, PerformEdit, EndEdit, RestartComponent, SetDirty, RequestOpenEditor, StartGroupEdit, FinishGroupEdit,
    CreateContextMenu
  };

  /** How far the host goes with parameter context menus: not at all (no IComponentHandler3), no menu to give, or
   *  a recording ContextMenu for each request (the default). */
  enum class EContextMenus { NotSupported, NoMenu, Menus };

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
  void SetContextMenus(EContextMenus support) { mContextMenus = support; }
  /** The menu made for the last context-menu request, or null. */
  Steinberg::IPtr<ContextMenu> GetLastContextMenu() const;
  /** The view the last context-menu request named. */
  Steinberg::IPlugView* GetLastContextMenuView() const { return mLastMenuView; }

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

  //--- IComponentHandler3
  Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu(Steinberg::IPlugView* plugView,
                                                             const Steinberg::Vst::ParamID* paramID) SMTG_OVERRIDE;

  OBJ_METHODS(ComponentHandler, FObject)
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  REFCOUNT_METHODS(FObject)

private:
  tresult Record(const Call& call);

  // Plug-ins should call on the main thread, but some report edits from elsewhere; recording must not race.
  mutable std::mutex mMutex;
  std::vector<Call> mCalls;
  std::function<void(Steinberg::int32)> mRestartCallback;
  EContextMenus mContextMenus = EContextMenus::Menus;
  Steinberg::IPtr<ContextMenu> mLastMenu;
  Steinberg::IPlugView* mLastMenuView = nullptr;
};

} // namespace host
} // namespace plug
