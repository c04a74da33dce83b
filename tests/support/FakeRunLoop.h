// FakeRunLoop: a deterministic host run loop for tests; timers and event handlers fire only when a test says so.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace plug {
namespace test {

/** Records what is registered and holds a reference to every registered handler, as a host does. It never
 *  deletes itself: the test owns it and checks with GetRefCount that every reference taken was given back. */
class FakeRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
  using tresult = Steinberg::tresult;
  using uint32 = Steinberg::uint32;
  using IEventHandler = Steinberg::Linux::IEventHandler;
  using ITimerHandler = Steinberg::Linux::ITimerHandler;
  using TimerInterval = Steinberg::Linux::TimerInterval;
  using FileDescriptor = Steinberg::Linux::FileDescriptor;

  /** Runs inside registerTimer before the timer is recorded, as a host that calls back while registering. */
  std::function<void()> mOnRegisterTimer;

  FakeRunLoop() = default;
  FakeRunLoop(const FakeRunLoop&) = delete;
  FakeRunLoop& operator=(const FakeRunLoop&) = delete;

  tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) override
  {
    if (!handler)
      return Steinberg::kInvalidArgument;
    mEvents.push_back({Steinberg::IPtr<IEventHandler>(handler), fd});
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override
  {
    const size_t before = mEvents.size();
    mEvents.erase(std::remove_if(mEvents.begin(), mEvents.end(), [handler](const EventRecord& r) { return r.mHandler == handler; }), mEvents.end());
    return mEvents.size() != before ? Steinberg::kResultOk : Steinberg::kResultFalse;
  }

  tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override
  {
    mRegisterCalls++;
    if (mOnRegisterTimer)
      mOnRegisterTimer();
    if (!handler)
      return Steinberg::kInvalidArgument;
    if (mRefuseTimers || HasTimer(handler))
    {
      mRejectedRegistrations++;
      return Steinberg::kResultFalse;
    }
    mTimers.push_back({Steinberg::IPtr<ITimerHandler>(handler), milliseconds});
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override
  {
    mUnregisterCalls++;
    auto it = FindTimer(handler);
    if (it == mTimers.end())
      return Steinberg::kResultFalse;
    mTimers.erase(it);
    return Steinberg::kResultOk;
  }

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, IRunLoop::iid))
    {
      addRef();
      *obj = static_cast<IRunLoop*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }

  uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  uint32 PLUGIN_API release() override { return --mRefCount; }

  /** Calls every registered timer once, in registration order. Timers registered during the pass wait for the
   *  next one; timers unregistered during the pass are skipped (unless SetCallsStaleHandlers). Answers the number
   *  of calls made. */
  int FireTimers()
  {
    const std::vector<TimerRecord> pass = mTimers; // holds each handler alive through the pass
    int calls = 0;
    for (const TimerRecord& record : pass)
    {
      if (!mCallsStaleHandlers && !HasTimer(record.mHandler))
        continue;
      record.mHandler->onTimer();
      calls++;
    }
    return calls;
  }

  /** Calls every handler registered for fd once, with the same rules as FireTimers. */
  int FireEvents(FileDescriptor fd)
  {
    const std::vector<EventRecord> pass = mEvents;
    int calls = 0;
    for (const EventRecord& record : pass)
    {
      if (record.mFd != fd || !HasEventHandler(record.mHandler, fd))
        continue;
      record.mHandler->onFDIsSet(fd);
      calls++;
    }
    return calls;
  }

  bool HasTimer(ITimerHandler* handler) const { return FindTimer(handler) != mTimers.end(); }
  /** The interval handler was registered with, or 0 when it is not registered. */
  TimerInterval IntervalOf(ITimerHandler* handler) const
  {
    auto it = FindTimer(handler);
    return it == mTimers.end() ? 0 : it->mInterval;
  }
  /** The interval of the index-th registered timer (registration order), 0 outside the list. */
  TimerInterval GetIntervalAt(int index) const
  {
    return index >= 0 && index < GetTimerCount() ? mTimers[static_cast<size_t>(index)].mInterval : 0;
  }
  int GetTimerCount() const { return static_cast<int>(mTimers.size()); }
  /** Drops every registration, before the module whose handlers they are is unloaded. */
  void Clear()
  {
    mTimers.clear();
    mEvents.clear();
  }
  int GetEventHandlerCount() const { return static_cast<int>(mEvents.size()); }
  bool HasEventHandler(IEventHandler* handler, FileDescriptor fd) const
  {
    return std::any_of(mEvents.begin(), mEvents.end(), [&](const EventRecord& r) { return r.mHandler == handler && r.mFd == fd; });
  }

  int GetRegisterCalls() const { return mRegisterCalls; }
  int GetUnregisterCalls() const { return mUnregisterCalls; }
  int GetRejectedRegistrations() const { return mRejectedRegistrations; }
  /** 1 (the test's own reference) plus every reference others hold. */
  uint32 GetRefCount() const { return mRefCount; }

  /** Makes registerTimer fail, as a host that is shutting down might. */
  void SetRefuseTimers(bool refuse) { mRefuseTimers = refuse; }
  /** Still calls, within a pass, the timers unregistered during it, as a host that walks a copy of its list. */
  void SetCallsStaleHandlers(bool calls) { mCallsStaleHandlers = calls; }

private:
  struct TimerRecord
  {
    Steinberg::IPtr<ITimerHandler> mHandler;
    TimerInterval mInterval;
  };

  struct EventRecord
  {
    Steinberg::IPtr<IEventHandler> mHandler;
    FileDescriptor mFd;
  };

  std::vector<TimerRecord>::const_iterator FindTimer(ITimerHandler* handler) const
  {
    return std::find_if(mTimers.begin(), mTimers.end(), [handler](const TimerRecord& r) { return r.mHandler == handler; });
  }

  std::vector<TimerRecord> mTimers;
  std::vector<EventRecord> mEvents;
  std::atomic<uint32> mRefCount{1};
  int mRegisterCalls = 0;
  int mUnregisterCalls = 0;
  int mRejectedRegistrations = 0;
  bool mRefuseTimers = false;
  bool mCallsStaleHandlers = false;
};

} // namespace test
} // namespace plug
