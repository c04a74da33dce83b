// HostApplication: the host context given to plug-ins (name, message objects, and the host's run loop).
#pragma once

#include <string>

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

namespace plug {
namespace host {

/** Answers IHostApplication and, when it was given a run loop, Steinberg::Linux::IRunLoop by forwarding every
 *  call to that run loop (plug-ins find the host's main loop through the host context on Linux). Reference
 *  counted: make it with new and hold it in an IPtr (owned); plug-ins may keep references past a terminate. */
class HostApplication : public Steinberg::FObject, public Steinberg::Vst::IHostApplication, public Steinberg::Linux::IRunLoop
{
public:
  using tresult = Steinberg::tresult;

  /** runLoop may be null (then IRunLoop is not answered); a reference to it is kept. */
  explicit HostApplication(Steinberg::Linux::IRunLoop* runLoop = nullptr, std::string name = "KVOR Host");

  Steinberg::Linux::IRunLoop* GetRunLoop() const { return mRunLoop; }

  //--- IHostApplication
  tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
  /** Makes IMessage and IAttributeList objects; anything else is kNoInterface. */
  tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;

  //--- Linux::IRunLoop, forwarded
  tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) SMTG_OVERRIDE;
  tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) SMTG_OVERRIDE;
  tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) SMTG_OVERRIDE;
  tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) SMTG_OVERRIDE;

  OBJ_METHODS(HostApplication, FObject)
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  REFCOUNT_METHODS(FObject)

private:
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRunLoop;
  std::string mName;
};

} // namespace host
} // namespace plug
