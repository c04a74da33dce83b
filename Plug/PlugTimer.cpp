// Timer_impl: a periodic callback registered with the host's run loop through the run-loop broker.
#include "Plug/PlugTimer.h"

#include <atomic>

#include "Plug/PlugRunLoop.h"

namespace plug {

using namespace Steinberg;

/** What the run loop holds: forwards ticks to its timer until the timer detaches it. Reference counted on its
 *  own, because the run loop may keep it a little longer than the timer lives. */
class Timer_impl::Handle final : public Linux::ITimerHandler
{
public:
  explicit Handle(Timer_impl* owner) : mOwner(owner) {}

  void Detach() { mOwner.store(nullptr); }

  void PLUGIN_API onTimer() override
  {
    // The callback may stop or delete the timer, and with it the run loop's reference to this handle.
    addRef();
    if (Timer_impl* owner = mOwner.load())
      owner->Tick();
    release();
  }

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid))
    {
      addRef();
      *obj = static_cast<Linux::ITimerHandler*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }

  uint32 PLUGIN_API addRef() override { return ++mRefCount; }

  uint32 PLUGIN_API release() override
  {
    const uint32 count = --mRefCount;
    if (count == 0)
      delete this;
    return count;
  }

private:
  ~Handle() = default;

  std::atomic<uint32> mRefCount{1};
  std::atomic<Timer_impl*> mOwner;
};

Timer* Timer::Create(ITimerFunction func, uint32_t intervalMs)
{
  return new Timer_impl(std::move(func), intervalMs);
}

Timer_impl::Timer_impl(ITimerFunction func, uint32_t intervalMs)
  : mFunction(std::make_shared<ITimerFunction>(std::move(func)))
  , mIntervalMs(intervalMs)
{
  // Registered last: a run loop may tick it straight away.
  mHandle = new Handle(this);
  RunLoopBroker::Get().RegisterTimer(mHandle, mIntervalMs);
}

Timer_impl::~Timer_impl()
{
  Stop();
}

void Timer_impl::Stop()
{
  if (!mHandle)
    return;

  Handle* handle = mHandle;
  mHandle = nullptr;
  handle->Detach();
  RunLoopBroker::Get().UnregisterTimer(handle);
  handle->release();
}

void Timer_impl::Tick()
{
  // A local reference: when the callback deletes this timer, the function lives until it returns.
  const std::shared_ptr<ITimerFunction> func = mFunction;
  if (func && *func)
    (*func)(*this);
}

} // namespace plug
