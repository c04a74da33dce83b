// Tests of the host's poll-based run loop, alone and carrying the plug-in's timers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "Plug/PlugTimer.h"
#include "support/TestHandlers.h"
#include "support/WaitUntil.h"
#include "tools/host/LinuxRunLoop.h"

namespace plug {
namespace {

using host::LinuxRunLoop;
using test::CountingEventHandler;
using test::CountingTimerHandler;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/** Runs loop until pred holds or a generous limit passes; answers pred. */
bool RunUntil(LinuxRunLoop& loop, const std::function<bool()>& pred)
{
  // The step runs RunOnce with a 50 ms cap, so pred is checked again at least that often while the
  // loop dispatches.
  return test::WaitUntil(pred, [&] { loop.RunOnce(milliseconds(50)); });
}

TEST(LinuxRunLoopTest, TimerTicksAboutOncePerInterval)
{
  LinuxRunLoop loop;
  CountingTimerHandler handler;
  ASSERT_EQ(loop.registerTimer(&handler, 20), Steinberg::kResultOk);
  // Registering takes a reference on the handler, raising its count from 1 to 2; unregistering
  // returns it to 1.
  EXPECT_EQ(handler.GetRefCount(), 2u);

  // Loose bounds only: a loaded machine may wake late (due ticks then merge into one), never early. So the run
  // waits for three ticks, however long they take, and counts no more ticks than intervals passed.
  const auto start = Clock::now();
  // Both conditions are required, at least three ticks and 200 ms, so the upper bound below is
  // checked over at least ten intervals.
  ASSERT_TRUE(RunUntil(loop, [&] { return handler.GetTicks() >= 3 && Clock::now() - start >= milliseconds(200); }));
  const auto elapsedMs = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
  // If no tick fires early, at most elapsed/20 + 1 ticks can have passed; 210 ms, for example,
  // allows 11.
  EXPECT_LE(handler.GetTicks(), elapsedMs / 20 + 1);

  EXPECT_EQ(loop.unregisterTimer(&handler), Steinberg::kResultOk);
  EXPECT_EQ(handler.GetRefCount(), 1u);
}

TEST(LinuxRunLoopTest, UnregisterTimerStopsTicks)
{
  LinuxRunLoop loop;
  CountingTimerHandler handler;
  ASSERT_EQ(loop.registerTimer(&handler, 5), Steinberg::kResultOk);
  ASSERT_TRUE(RunUntil(loop, [&] { return handler.GetTicks() >= 2; }));

  EXPECT_EQ(loop.unregisterTimer(&handler), Steinberg::kResultOk);
  // A second unregister finds nothing registered and answers kResultFalse.
  EXPECT_EQ(loop.unregisterTimer(&handler), Steinberg::kResultFalse);
  EXPECT_EQ(loop.GetTimerCount(), 0);
  EXPECT_EQ(handler.GetRefCount(), 1u);

  const int ticks = handler.GetTicks();
  // 60 ms is twelve intervals of 5 ms, and not one tick may arrive in them.
  loop.RunFor(milliseconds(60));
  EXPECT_EQ(handler.GetTicks(), ticks);
}

TEST(LinuxRunLoopTest, DispatchesAReadableDescriptorUntilUnregistered)
{
  int fds[2];
  // The pipe is non-blocking so the handler's drain loop ends when the pipe is empty instead of
  // blocking.
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  LinuxRunLoop loop;
  CountingEventHandler handler;
  handler.mOnEvent = [](int fd) {
    char byte;
    while (read(fd, &byte, 1) == 1)
    {
    }
  };
  ASSERT_EQ(loop.registerEventHandler(&handler, fds[0]), Steinberg::kResultOk);

  // These checks bear out that RunOnce answers the number of handlers it dispatched: 0 with
  // nothing readable, 1 after a byte.
  EXPECT_EQ(loop.RunOnce(milliseconds(0)), 0) << "nothing written yet";
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // 5000 ms is only a cap: the call returns once the pipe becomes readable.
  EXPECT_EQ(loop.RunOnce(milliseconds(5000)), 1);
  EXPECT_EQ(handler.GetCalls(), 1);
  EXPECT_EQ(handler.GetLastFd(), fds[0]);
  // A byte left unread would make the pipe readable again, so draining it leaves nothing to
  // dispatch.
  EXPECT_EQ(loop.RunOnce(milliseconds(0)), 0) << "the handler drained the pipe";

  EXPECT_EQ(loop.unregisterEventHandler(&handler), Steinberg::kResultOk);
  EXPECT_EQ(handler.GetRefCount(), 1u);
  ASSERT_EQ(write(fds[1], "y", 1), 1);
  // After unregistering, the byte written here must not reach the handler.
  loop.RunOnce(milliseconds(30));
  EXPECT_EQ(handler.GetCalls(), 1);

  close(fds[0]);
  close(fds[1]);
}

TEST(LinuxRunLoopTest, CallbacksMayUnregisterThemselvesAndOthers)
{
  LinuxRunLoop loop;
  CountingTimerHandler first, second;
  // Whichever timer fires first unregisters both, so the other must not be called even though it
  // is already due in the same pass.
  first.mOnTick = [&] {
    loop.unregisterTimer(&first);
    loop.unregisterTimer(&second);
  };
  second.mOnTick = first.mOnTick;
  ASSERT_EQ(loop.registerTimer(&first, 5), Steinberg::kResultOk);
  ASSERT_EQ(loop.registerTimer(&second, 5), Steinberg::kResultOk);
  // The sleep covers four 5 ms intervals, so both timers are due when the first RunOnce looks.
  std::this_thread::sleep_for(milliseconds(20)); // both due, so that both are ready in the first pass

  ASSERT_TRUE(RunUntil(loop, [&] { return loop.GetTimerCount() == 0; }));
  EXPECT_EQ(first.GetTicks() + second.GetTicks(), 1) << "the other one was skipped in the same pass";
  // Each reference taken at registration is released even when unregistering happens inside a
  // callback.
  EXPECT_EQ(first.GetRefCount(), 1u);
  EXPECT_EQ(second.GetRefCount(), 1u);
}

TEST(LinuxRunLoopTest, QuitInsideACallbackEndsRunFor)
{
  LinuxRunLoop loop;
  CountingTimerHandler handler;
  handler.mOnTick = [&] { loop.Quit(); };
  ASSERT_EQ(loop.registerTimer(&handler, 5), Steinberg::kResultOk);

  const auto start = Clock::now();
  // The limit is 20 s, so returning in under 10 s shows that Quit ended the run; a single tick
  // shows nothing more was dispatched after it.
  loop.RunFor(milliseconds(20000));
  EXPECT_LT(Clock::now() - start, milliseconds(10000));
  EXPECT_EQ(handler.GetTicks(), 1);
  loop.unregisterTimer(&handler);
}

TEST(LinuxRunLoopTest, QuitFromAnotherThreadWakesRun)
{
  LinuxRunLoop loop;
  std::thread quitter([&] {
    std::this_thread::sleep_for(milliseconds(20));
    // Quit from this thread must wake the run loop's blocked wait on the main thread.
    loop.Quit();
  });
  const auto start = Clock::now();
  loop.Run(); // nothing registered: only the wake-up can end it
  quitter.join();
  EXPECT_LT(Clock::now() - start, milliseconds(10000));
}

TEST(LinuxRunLoopTest, RejectsBadRegistrations)
{
  LinuxRunLoop loop;
  CountingTimerHandler timer;
  CountingEventHandler event;
  EXPECT_EQ(loop.registerTimer(nullptr, 20), Steinberg::kInvalidArgument);
  EXPECT_EQ(loop.registerEventHandler(nullptr, 0), Steinberg::kInvalidArgument);
  // A negative descriptor is rejected just as a null handler is.
  EXPECT_EQ(loop.registerEventHandler(&event, -1), Steinberg::kInvalidArgument);
  EXPECT_EQ(loop.unregisterTimer(&timer), Steinberg::kResultFalse);
  EXPECT_EQ(loop.unregisterEventHandler(&event), Steinberg::kResultFalse);

  ASSERT_EQ(loop.registerTimer(&timer, 20), Steinberg::kResultOk);
  // Registering the same handler again is refused even with a different interval, and the loop
  // still holds one timer.
  EXPECT_EQ(loop.registerTimer(&timer, 40), Steinberg::kResultFalse);
  EXPECT_EQ(loop.GetTimerCount(), 1);
  loop.unregisterTimer(&timer);
  EXPECT_EQ(timer.GetRefCount(), 1u);
  // The rejected registrations took no references, so both counts are still 1.
  EXPECT_EQ(event.GetRefCount(), 1u);
}

TEST(LinuxRunLoopTest, PluginTimerTicksOnTheThreadRunningTheLoop)
{
  RunLoopBroker& broker = RunLoopBroker::Get();
  SetTimerScheduler(&broker); // the core's timers tick through the broker, as in a VST3 plug-in
  LinuxRunLoop loop;
  std::vector<std::thread::id> tickThreads;
  // Made before any run loop is known, as the plug-in's idle timer is: it waits, then ticks on the host's.
  std::unique_ptr<Timer> timer(Timer::Create(
    [&](Timer&) {
      tickThreads.push_back(std::this_thread::get_id());
      if (tickThreads.size() == 3)
        loop.Quit();
    },
    10));
  // No run loop is known to the broker yet, so the timer stays pending: 50 ms at a 10 ms interval
  // gives no tick.
  loop.RunFor(milliseconds(50));
  EXPECT_TRUE(tickThreads.empty());

  // AddRunLoop hands the pending timer to this loop, which now holds one timer.
  broker.AddRunLoop(&loop);
  EXPECT_EQ(loop.GetTimerCount(), 1);
  // The callback calls Quit on the third tick, so the 20 s here is only a limit.
  loop.RunFor(milliseconds(20000));
  ASSERT_EQ(tickThreads.size(), 3u);
  // Every tick ran on the thread that called RunFor.
  for (const std::thread::id& id : tickThreads)
    EXPECT_EQ(id, std::this_thread::get_id());

  // Destroying the Timer removes its registration from the loop.
  timer.reset();
  EXPECT_EQ(loop.GetTimerCount(), 0);
  broker.RemoveRunLoop(&loop);
  // After removal the loop's reference count is back to 1 and the broker holds no timers.
  EXPECT_EQ(loop.GetRefCount(), 1u);
  EXPECT_EQ(broker.GetTimerCount(), 0);
}

} // namespace
} // namespace plug
