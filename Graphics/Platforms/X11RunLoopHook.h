// X11RunLoopHook: the editor window's event handler and frame timer on the host's run loop (private to the folder).
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <functional>

namespace plug {
namespace graphics {

/** One reference-counted object that is both the handler of the X connection's descriptor and the frame
 *  timer; both call the same pump. The host may hold it a little longer than the window lives, so the window
 *  detaches it before going: a detached hook does nothing. */
class X11RunLoopHook final : public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler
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
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override
  {
    const Steinberg::uint32 count = --mRefCount;
    if (count == 0)
      delete this;
    return count;
  }

private:
  ~X11RunLoopHook() = default;

  void Pump()
  {
    // A copy: the pump may close the window, which detaches this hook meanwhile.
    if (std::function<void()> pump = mPump)
      pump();
  }

  std::function<void()> mPump;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace graphics
} // namespace plug
