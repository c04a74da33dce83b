// HostSession: what every kvor-host command starts from: a run loop, the host context, the module and one instance.
#include "tools/kvor-host/HostSession.h"

namespace plug {
namespace host {

bool HostSession::Open(const std::string& bundlePath, std::string& error)
{
  mHost = Steinberg::owned(new HostApplication(&mRunLoop));
  mModule = Module::Load(bundlePath, error);
  if (!mModule)
    return false;
  mInstance = PluginInstance::Create(*mModule, static_cast<Steinberg::Vst::IHostApplication*>(mHost), error);
  return mInstance != nullptr;
}

void HostSession::Pump(int timeoutMs)
{
  mRunLoop.RunOnce(std::chrono::milliseconds(timeoutMs));
}

HostSession::~HostSession()
{
  mInstance.reset();
  mModule.reset();
  mHost = nullptr;
}

} // namespace host
} // namespace plug
