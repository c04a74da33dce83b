// ComponentHandler: the host's IComponentHandler/IComponentHandler2, recording every call the plug-in makes.
#include "tools/host/ComponentHandler.h"

#include <algorithm>

using namespace Steinberg;

namespace plug {
namespace host {

std::vector<ComponentHandler::Call> ComponentHandler::GetCalls() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

int ComponentHandler::Count(ECall call) const
{
  std::lock_guard<std::mutex> lock(mMutex);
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
  Record({ECall::RestartComponent, 0, 0.0, flags});
  std::function<void(int32)> callback;
  {
    std::lock_guard<std::mutex> lock(mMutex);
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

} // namespace host
} // namespace plug
