// HostApplication: the host context given to plug-ins (name, message objects, and the host's run loop).
#include "tools/host/HostApplication.h"

#include "tools/host/HostMessage.h"
#include "tools/host/HostStrings.h"

using namespace Steinberg;

namespace plug {
namespace host {

HostApplication::HostApplication(Linux::IRunLoop* runLoop, std::string name)
: mRunLoop(runLoop)
, mName(std::move(name))
{
}

tresult PLUGIN_API HostApplication::getName(Vst::String128 name)
{
  if (!name)
    return kInvalidArgument;
  // The name goes into the plug-in's 128-unit String128 buffer, always terminated; longer names
  // are cut at a whole character.
  Utf8ToUtf16(mName, name, 128);
  return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID cid, TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // owned() adopts the new object's initial reference, so when made goes out of scope the caller
  // holds the only reference left after queryInterface adds its own; on failure made frees the
  // object.
  IPtr<FUnknown> made;
  if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid))
    made = owned(static_cast<Vst::IMessage*>(new HostMessage()));
  else if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid))
    made = owned(static_cast<Vst::IAttributeList*>(new HostAttributeList()));
  else
    return kNoInterface;
  // The requested iid may differ from cid, e.g. asking a message for FUnknown; an interface the
  // object lacks gives kNoInterface.
  if (made->queryInterface(iid, obj) != kResultOk)
  {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

tresult PLUGIN_API HostApplication::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
  // Without a run loop every forwarded call answers kResultFalse, though queryInterface does not
  // offer IRunLoop then.
  return mRunLoop ? mRunLoop->registerEventHandler(handler, fd) : kResultFalse;
}

tresult PLUGIN_API HostApplication::unregisterEventHandler(Linux::IEventHandler* handler)
{
  return mRunLoop ? mRunLoop->unregisterEventHandler(handler) : kResultFalse;
}

tresult PLUGIN_API HostApplication::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
  return mRunLoop ? mRunLoop->registerTimer(handler, milliseconds) : kResultFalse;
}

tresult PLUGIN_API HostApplication::unregisterTimer(Linux::ITimerHandler* handler)
{
  return mRunLoop ? mRunLoop->unregisterTimer(handler) : kResultFalse;
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  QUERY_INTERFACE(iid, obj, Vst::IHostApplication::iid, Vst::IHostApplication)
  // Only a host with a run loop may say it has one: plug-ins would otherwise register timers that never tick.
  if (mRunLoop)
  {
    QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
  }
  // FUnknown is answered through IHostApplication so that every FUnknown query of this object gets
  // the same pointer, whichever base could match.
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IHostApplication)
  return FObject::queryInterface(iid, obj);
}

} // namespace host
} // namespace plug
