// Tests of the run-loop broker when run loops and timers come and go on several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "Plug/PlugTimer.h"
#include "support/TestHandlers.h"

namespace plug {
namespace {

/** A run loop that only records registrations, safe to call from any thread; refuses duplicates as a
 *  careful host does. */
class LockedRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
  // Only timers are recorded. Any request to watch a file descriptor is refused with
  // kNotImplemented, and nothing is kept.
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override
  {
    return Steinberg::kNotImplemented;
  }
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override
  {
    return Steinberg::kNotImplemented;
  }
  // The lock is held across both the search and the insert, so two threads registering the same
  // handler cannot both succeed. Each accepted handler gains one reference, which unregisterTimer
  // gives back.
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval) override
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (std::find(mTimers.begin(), mTimers.end(), handler) != mTimers.end())
      return Steinberg::kResultFalse;
    handler->addRef();
    mTimers.push_back(handler);
    return Steinberg::kResultOk;
  }
  // The handler is taken out of the list under the lock but released after it, so release runs
  // without mMutex held. A handler that is not registered gets kResultFalse and keeps its count.
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    Steinberg::Linux::ITimerHandler* removed = nullptr;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      auto it = std::find(mTimers.begin(), mTimers.end(), handler);
      if (it == mTimers.end())
        return Steinberg::kResultFalse;
      removed = *it;
      mTimers.erase(it);
    }
    removed->release();
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
  {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // The count goes up and down but nothing is ever deleted: the loops live on the test's stack,
  // and the test checks that the count is back at its starting 1.
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  // This is the number of registrations still held. A value other than zero after the threads join
  // means a timer stayed registered on this loop.
  size_t GetTimerCount()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.size();
  }
  Steinberg::uint32 GetRefCount() const { return mRefCount; }

private:
  std::mutex mMutex;
  std::vector<Steinberg::Linux::ITimerHandler*> mTimers;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

// Four threads race. Two add and remove their own run loop, one registers and unregisters a
// handler with the broker, and one creates and destroys core timers. Once they are joined, the
// broker, both loops and the handler must be back where they started.
TEST(RunLoopBrokerThreadTest, ConcurrentRunLoopsAndTimersLeaveNothingBehind)
{
  constexpr int kRounds = 2000;
  RunLoopBroker& broker = RunLoopBroker::Get();
  SetTimerScheduler(&broker); // the core's timers tick through the broker, as in a VST3 plug-in
  LockedRunLoop first, second;
  test::CountingTimerHandler handler;

  std::vector<std::thread> threads;
  for (LockedRunLoop* loop : {&first, &second})
  {
    // Each loop thread adds and removes only its own loop, 2000 times, so the loop list keeps
    // changing while timers are registered from other threads.
    threads.emplace_back([&broker, loop] {
      for (int i = 0; i < kRounds; i++)
      {
        broker.AddRunLoop(loop);
        broker.RemoveRunLoop(loop);
      }
    });
  }
  threads.emplace_back([&broker, &handler] {
    for (int i = 0; i < kRounds; i++)
    {
      broker.RegisterTimer(&handler, 20);
      broker.UnregisterTimer(&handler);
    }
  });
  // Each timer is deleted by reset right after Create, and with the scheduler set above it goes
  // through the broker from a fourth thread.
  threads.emplace_back([] {
    for (int i = 0; i < kRounds; i++)
      std::unique_ptr<Timer>(Timer::Create([](Timer&) {}, 20)).reset();
  });
  for (std::thread& thread : threads)
    thread.join();

  EXPECT_EQ(broker.GetRunLoopCount(), 0);
  EXPECT_EQ(broker.GetTimerCount(), 0);
  EXPECT_EQ(first.GetTimerCount(), 0u) << "a registration outlived its timer";
  EXPECT_EQ(second.GetTimerCount(), 0u) << "a registration outlived its timer";
  // 1 is the loops' starting count (mRefCount{1}), so every addRef made on a loop has been matched
  // by a release.
  EXPECT_EQ(first.GetRefCount(), 1u);
  EXPECT_EQ(second.GetRefCount(), 1u);
  // The handler must also end at 1, so neither the broker nor a loop still holds a reference to
  // it.
  EXPECT_EQ(handler.GetRefCount(), 1u);
}

} // namespace
} // namespace plug
