// X11RunLoopHook: the editor window's event handler and frame timer on the host's run loop (private to the folder).
#pragma once

#include "Plug/VST3/SDK/RefCounted.h"
#include "pluginterfaces/gui/iplugview.h"

#include <functional>

namespace plug {
namespace graphics {

/** One reference-counted object that is both the handler of the X connection's descriptor and the frame
 *  timer; both call the same pump. The host may hold it a little longer than the window lives, so the window
 *  detaches it before going: a detached hook does nothing. */
class X11RunLoopHook final : public RefCounted<Steinberg::Linux::IEventHandler, Steinberg::Linux::ITimerHandler>
{
public:
  explicit X11RunLoopHook(std::function<void()> pump)
  : mPump(std::move(pump))
  {
  }

  void Detach() { mPump = nullptr; }

  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { Pump(); }
  void PLUGIN_API onTimer() override { Pump(); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;

private:
  ~X11RunLoopHook() override = default;

  void Pump()
  {
    // A copy: the pump may close the window, which detaches this hook meanwhile.
    if (std::function<void()> pump = mPump)
      pump();
  }

  std::function<void()> mPump;
};

} // namespace graphics
} // namespace plug
