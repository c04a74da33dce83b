// ComponentHandler: the host's IComponentHandler/2/3, recording every call the plug-in makes.
#include "tools/host/ComponentHandler.h"

#include <algorithm>

using namespace Steinberg;

namespace plug {
namespace host {

std::vector<ComponentHandler::Call> ComponentHandler::GetCalls() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  // Returns a copy taken under the lock, so the caller can look through it while the plug-in keeps
  // recording.
  return mCalls;
}

int ComponentHandler::Count(ECall call) const
{
  std::lock_guard<std::mutex> lock(mMutex);
  // Counted under the lock; a drag reported as begin, three performs and end gives
  // Count(PerformEdit) == 3.
  return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [call](const Call& c) { return c.mCall == call; }));
}

void ComponentHandler::Clear()
{
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.clear();
}

void ComponentHandler::SetRestartCallback(std::function<void(int32)> callback)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mRestartCallback = std::move(callback);
}

tresult ComponentHandler::Record(const Call& call)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.push_back(call);
  // Every recorded call answers kResultOk; methods that need another answer return their own.
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id)
{
  return Record({ECall::BeginEdit, id, 0.0, 0});
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
  return Record({ECall::PerformEdit, id, valueNormalized, 0});
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id)
{
  return Record({ECall::EndEdit, id, 0.0, 0});
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
  // Recorded before the callback runs, so the callback already sees this call in GetCalls.
  Record({ECall::RestartComponent, 0, 0.0, flags});
  std::function<void(int32)> callback;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Copied under the lock so SetRestartCallback can replace it while this copy runs.
    callback = mRestartCallback;
  }
  // Called without the lock: the callback may well talk to the plug-in, which may call back in here.
  if (callback)
    callback(flags);
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state)
{
  return Record({ECall::SetDirty, 0, 0.0, state ? 1 : 0});
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString /*name*/)
{
  Record({ECall::RequestOpenEditor, 0, 0.0, 0});
  // A command-line host has no editor window to open.
  return kResultFalse;
}

tresult PLUGIN_API ComponentHandler::startGroupEdit()
{
  return Record({ECall::StartGroupEdit, 0, 0.0, 0});
}

tresult PLUGIN_API ComponentHandler::finishGroupEdit()
{
  return Record({ECall::FinishGroupEdit, 0, 0.0, 0});
}

IPtr<ContextMenu> ComponentHandler::GetLastContextMenu() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mLastMenu;
}

Vst::IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* plugView, const Vst::ParamID* paramID)
{
  // Record takes the mutex itself, so it must run before the lock below, as std::mutex is not
  // recursive; a null paramID is recorded as tag 0.
  Record({ECall::CreateContextMenu, paramID ? *paramID : 0, 0.0, 0});
  std::lock_guard<std::mutex> lock(mMutex);
  // The view is kept even when no menu is given.
  mLastMenuView = plugView;
  if (mContextMenus != EContextMenus::Menus)
    return nullptr;
  // owned adopts the new object's first reference for mLastMenu, replacing the previous menu.
  mLastMenu = owned(new ContextMenu);
  // One reference goes to the caller, who releases it; the handler keeps its own for the tests.
  mLastMenu->addRef();
  return mLastMenu.get();
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
  // Checked before the QUERY_INTERFACE lines, so in NotSupported mode the plug-in finds no
  // IComponentHandler3 and so no context menus.
  if (mContextMenus == EContextMenus::NotSupported && FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler3::iid))
  {
    *obj = nullptr;
    return kNoInterface;
  }
  QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
  QUERY_INTERFACE(iid, obj, Vst::IComponentHandler2::iid, Vst::IComponentHandler2)
  QUERY_INTERFACE(iid, obj, Vst::IComponentHandler3::iid, Vst::IComponentHandler3)
  return FObject::queryInterface(iid, obj);
}

} // namespace host
} // namespace plug
