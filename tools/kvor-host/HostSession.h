// HostSession: what every kvor-host command starts from: a run loop, the host context, the module and one instance.
#pragma once

#include <memory>
#include <string>

#include "tools/host/HostApplication.h"
#include "tools/host/LinuxRunLoop.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace plug {
namespace host {

/** Members are destroyed bottom-up: the instance before its module, the run loop after everything that uses it. */
struct HostSession
{
  LinuxRunLoop mRunLoop;
  Steinberg::IPtr<HostApplication> mHost;
  std::unique_ptr<Module> mModule;
  std::unique_ptr<PluginInstance> mInstance;

  /** Loads the bundle and creates its first audio effect; false with a reason in error. */
  bool Open(const std::string& bundlePath, std::string& error);
  /** Lets the run loop dispatch whatever is due, waiting at most timeoutMs. */
  void Pump(int timeoutMs = 0);

  ~HostSession();
};

} // namespace host
} // namespace plug
