// Timer_impl: a periodic callback scheduled through the scheduler that the host interface installs.
#include "Plug/PlugTimer.h"

#include <atomic>

namespace plug {

namespace {

std::atomic<ITimerScheduler*> sScheduler{nullptr};

} // namespace

void SetTimerScheduler(ITimerScheduler* scheduler)
{
  sScheduler.store(scheduler);
}

ITimerScheduler* GetTimerScheduler()
{
  return sScheduler.load();
}

/** What the scheduler holds: forwards ticks to its timer until the timer detaches it. */
class Timer_impl::Handle final : public ITimerScheduler::Target
{
public:
  explicit Handle(Timer_impl* owner) : mOwner(owner) {}

  void Detach() { mOwner.store(nullptr); }

  void Tick() override
  {
    // The callback may stop or delete the timer, and with it the scheduler's reference to this handle.
    AddRef();
    if (Timer_impl* owner = mOwner.load())
      owner->Tick();
    Release();
  }

  void AddRef() override { ++mRefCount; }

  void Release() override
  {
    if (--mRefCount == 0)
      delete this;
  }

private:
  ~Handle() override = default;

  std::atomic<uint32_t> mRefCount{1};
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
  // Scheduled last: it may tick straight away.
  mHandle = new Handle(this);
  mScheduler = GetTimerScheduler();
  if (mScheduler)
    mScheduler->Schedule(mHandle, mIntervalMs);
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
  if (mScheduler)
    mScheduler->Unschedule(handle);
  handle->Release();
}

void Timer_impl::Tick()
{
  // A local reference: when the callback deletes this timer, the function lives until it returns.
  const std::shared_ptr<ITimerFunction> func = mFunction;
  if (func && *func)
    (*func)(*this);
}

} // namespace plug
