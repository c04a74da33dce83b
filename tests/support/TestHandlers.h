// Counting timer and event handlers for tests of run loops and of the run-loop broker.
#pragma once

#include <atomic>
#include <functional>

#include "pluginterfaces/gui/iplugview.h"

namespace plug {
namespace test {

/** Counts its ticks and its references; runs an optional action on each tick. Lives on the test's stack. */
class CountingTimerHandler final : public Steinberg::Linux::ITimerHandler
{
public:
  std::function<void()> mOnTick;

  void PLUGIN_API onTimer() override
  {
    mTicks++;
    if (mOnTick)
      mOnTick();
  }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, ITimerHandler::iid))
    {
      addRef();
      *obj = static_cast<ITimerHandler*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  int GetTicks() const { return mTicks; }
  /** 1 (the test's own reference) plus every reference others hold. */
  Steinberg::uint32 GetRefCount() const { return mRefCount; }

private:
  std::atomic<int> mTicks{0};
  std::atomic<Steinberg::uint32> mRefCount{1};
};

/** Counts the calls for each readiness of a file descriptor; runs an optional action with the descriptor. */
class CountingEventHandler final : public Steinberg::Linux::IEventHandler
{
public:
  std::function<void(Steinberg::Linux::FileDescriptor)> mOnEvent;

  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
  {
    mCalls++;
    mLastFd = fd;
    if (mOnEvent)
      mOnEvent(fd);
  }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, IEventHandler::iid))
    {
      addRef();
      *obj = static_cast<IEventHandler*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  int GetCalls() const { return mCalls; }
  Steinberg::Linux::FileDescriptor GetLastFd() const { return mLastFd; }
  Steinberg::uint32 GetRefCount() const { return mRefCount; }

private:
  std::atomic<int> mCalls{0};
  std::atomic<Steinberg::Linux::FileDescriptor> mLastFd{-1};
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace test
} // namespace plug
