// Tests of the run-loop timer and the broker that places timers on the hosts' run loops.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "Plug/PlugTimer.h"
#include "support/FakeRunLoop.h"
#include "support/TestHandlers.h"

namespace plug {
namespace {

using test::CountingTimerHandler;
using test::FakeRunLoop;

/** The broker is process-wide: every test must leave it as it found it, empty. */
class TimerTest : public ::testing::Test
{
protected:
  // The core's timers tick through the broker, as in a VST3 plug-in.
  void SetUp() override { SetTimerScheduler(&mBroker); }

  void TearDown() override
  {
    EXPECT_EQ(mBroker.GetRunLoopCount(), 0);
    EXPECT_EQ(mBroker.GetTimerCount(), 0);
    // After a failed assertion the fakes may still be known; they must not outlive their registration.
    for (FakeRunLoop* loop : {&mA, &mB, &mC})
      for (int i = 0; i < 4; i++)
        mBroker.RemoveRunLoop(loop);
    for (FakeRunLoop* loop : {&mA, &mB, &mC})
    {
      EXPECT_EQ(loop->GetRefCount(), 1u) << "a run loop reference was not given back";
      EXPECT_EQ(loop->GetTimerCount(), 0) << "a timer was left registered";
    }
    SetTimerScheduler(nullptr);
  }

  /** A timer that counts its ticks in a variable of the test. */
  static std::unique_ptr<Timer> CountingTimer(int& ticks, uint32_t ms = 20)
  {
    return std::unique_ptr<Timer>(Timer::Create([&ticks](Timer&) { ticks++; }, ms));
  }

  RunLoopBroker& mBroker = RunLoopBroker::Get();
  FakeRunLoop mA, mB, mC;
};

TEST_F(TimerTest, WithoutRunLoopDormantThenRegistersWithItsInterval)
{
  int ticks = 0;
  Timer* ticked = nullptr;
  std::unique_ptr<Timer> timer(Timer::Create([&](Timer& t) { ticks++; ticked = &t; }, 20));
  ASSERT_NE(dynamic_cast<Timer_impl*>(timer.get()), nullptr);
  EXPECT_EQ(static_cast<Timer_impl*>(timer.get())->GetInterval(), 20u);
  EXPECT_EQ(mBroker.GetDormantTimerCount(), 1);

  // Longer than several intervals: a timer that ran its own thread would have ticked by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ticks, 0);

  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(mBroker.GetDormantTimerCount(), 0);
  ASSERT_EQ(mA.GetTimerCount(), 1);
  EXPECT_EQ(mA.GetIntervalAt(0), 20u);

  EXPECT_EQ(mA.FireTimers(), 1);
  EXPECT_EQ(mA.FireTimers(), 1);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(ticked, timer.get());

  timer.reset();
  EXPECT_EQ(mA.GetTimerCount(), 0);
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, MovesToAnotherRunLoopThenDormantThenRevives)
{
  mBroker.AddRunLoop(&mA);
  mBroker.AddRunLoop(&mB);
  int ticks = 0;
  auto timer = CountingTimer(ticks);
  EXPECT_EQ(mB.GetTimerCount(), 1) << "new timers go to the most recently added run loop";
  EXPECT_EQ(mA.GetTimerCount(), 0);

  mBroker.RemoveRunLoop(&mB);
  EXPECT_EQ(mB.GetTimerCount(), 0);
  EXPECT_EQ(mB.GetRefCount(), 1u);
  ASSERT_EQ(mA.GetTimerCount(), 1);
  EXPECT_EQ(mA.GetIntervalAt(0), 20u);
  EXPECT_EQ(mB.FireTimers(), 0);
  mA.FireTimers();
  EXPECT_EQ(ticks, 1);

  mBroker.RemoveRunLoop(&mA);
  EXPECT_EQ(mA.GetTimerCount(), 0);
  EXPECT_EQ(mBroker.GetDormantTimerCount(), 1);
  EXPECT_EQ(mA.FireTimers(), 0);
  EXPECT_EQ(ticks, 1);

  mBroker.AddRunLoop(&mA);
  ASSERT_EQ(mA.GetTimerCount(), 1);
  mA.FireTimers();
  EXPECT_EQ(ticks, 2);

  timer.reset();
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, RunLoopAddedTwiceIsCountedAndCurrentIsTheLatestStillKnown)
{
  EXPECT_FALSE(mBroker.Current());
  mBroker.AddRunLoop(&mA);
  mBroker.AddRunLoop(&mB);
  EXPECT_EQ(mBroker.Current().get(), &mB);

  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(mBroker.GetRunLoopCount(), 2);
  EXPECT_EQ(mBroker.Current().get(), &mA);
  EXPECT_EQ(mA.GetRefCount(), 2u) << "one reference per known run loop, however often it is added";

  int ticks = 0;
  auto timer = CountingTimer(ticks);
  EXPECT_EQ(mA.GetTimerCount(), 1);
  EXPECT_EQ(mA.GetRegisterCalls(), 1);

  mBroker.RemoveRunLoop(&mA);
  EXPECT_EQ(mBroker.Current().get(), &mA) << "still added once";
  EXPECT_EQ(mA.GetTimerCount(), 1);

  mBroker.RemoveRunLoop(&mA);
  EXPECT_EQ(mBroker.Current().get(), &mB);
  EXPECT_EQ(mA.GetRefCount(), 1u);
  EXPECT_EQ(mB.GetTimerCount(), 1);

  mBroker.RemoveRunLoop(&mB);
  mBroker.RemoveRunLoop(&mB); // unknown by now: ignored
  EXPECT_FALSE(mBroker.Current());
  EXPECT_EQ(mB.GetRefCount(), 1u);
  mBroker.AddRunLoop(nullptr);
  EXPECT_EQ(mBroker.GetRunLoopCount(), 0);
}

TEST_F(TimerTest, StopUnregistersOnceAndEndsTicks)
{
  mBroker.AddRunLoop(&mA);
  int ticks = 0;
  auto timer = CountingTimer(ticks);
  auto* impl = static_cast<Timer_impl*>(timer.get());
  EXPECT_TRUE(impl->IsRunning());

  timer->Stop();
  EXPECT_FALSE(impl->IsRunning());
  EXPECT_EQ(mA.GetTimerCount(), 0);
  EXPECT_EQ(mA.GetUnregisterCalls(), 1);
  EXPECT_EQ(mA.FireTimers(), 0);

  timer->Stop();
  timer.reset();
  EXPECT_EQ(mA.GetUnregisterCalls(), 1) << "a stopped timer must not touch the run loop again";
  EXPECT_EQ(ticks, 0);

  // A dormant timer that is stopped is forgotten, not registered later.
  auto dormant = CountingTimer(ticks);
  mBroker.RemoveRunLoop(&mA);
  dormant->Stop();
  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(mA.GetTimerCount(), 0);
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, DeletingItsOwnTimerInsideTheCallbackIsSafe)
{
  // Something the callback owns; its destruction tells when the callback itself was destroyed.
  struct Sentinel
  {
    explicit Sentinel(bool* destroyed) : mDestroyed(destroyed) {}
    Sentinel(const Sentinel&) = delete;
    ~Sentinel() { *mDestroyed = true; }
    bool* mDestroyed;
  };

  mBroker.AddRunLoop(&mA);
  bool destroyed = false;
  bool destroyedDuringCall = true;
  Timer* timer = nullptr;
  auto sentinel = std::make_shared<Sentinel>(&destroyed);
  timer = Timer::Create(
    [&, sentinel](Timer& self) {
      EXPECT_EQ(&self, timer);
      delete timer;
      timer = nullptr;
      destroyedDuringCall = *sentinel->mDestroyed; // reads the callback's own capture after the delete
    },
    20);
  sentinel.reset();

  EXPECT_EQ(mA.FireTimers(), 1);
  EXPECT_FALSE(destroyedDuringCall);
  EXPECT_TRUE(destroyed) << "the callback is destroyed once it has returned";
  EXPECT_EQ(mA.GetTimerCount(), 0);
  EXPECT_EQ(mA.FireTimers(), 0);
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, CallbacksMayCreateAndDestroyOtherTimers)
{
  mBroker.AddRunLoop(&mA);
  int ticks1 = 0, ticks2 = 0, ticks3 = 0;
  std::unique_ptr<Timer> second = CountingTimer(ticks2);
  std::unique_ptr<Timer> third;
  // Created after `second` so that it ticks after it: it deletes a timer that already ticked in this pass.
  std::unique_ptr<Timer> first(Timer::Create(
    [&](Timer&) {
      ticks1++;
      if (!third)
        third = CountingTimer(ticks3, 30);
      second.reset();
    },
    20));
  EXPECT_EQ(mA.GetTimerCount(), 2);

  mA.FireTimers();
  EXPECT_EQ(ticks1, 1);
  EXPECT_EQ(ticks2, 1);
  EXPECT_EQ(ticks3, 0) << "a timer created during a pass waits for the next one";
  ASSERT_TRUE(third);
  EXPECT_EQ(mA.GetTimerCount(), 2); // first, third

  mA.FireTimers();
  EXPECT_EQ(ticks1, 2);
  EXPECT_EQ(ticks2, 1);
  EXPECT_EQ(ticks3, 1);

  first.reset();
  third.reset();
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, TimerDeletedDuringAPassDoesNotTickInIt)
{
  // Also with a host that still calls, in the same pass, a handler unregistered during it.
  for (bool hostCallsStale : {false, true})
  {
    SCOPED_TRACE(hostCallsStale ? "host calls stale handlers" : "host skips stale handlers");
    mA.SetCallsStaleHandlers(hostCallsStale);
    mBroker.AddRunLoop(&mA);
    int ticksLater = 0;
    std::unique_ptr<Timer> later;
    std::unique_ptr<Timer> earlier(Timer::Create([&](Timer&) { later.reset(); }, 20));
    later = CountingTimer(ticksLater);

    mA.FireTimers();
    EXPECT_EQ(ticksLater, 0);
    EXPECT_EQ(mA.GetTimerCount(), 1);

    earlier.reset();
    mBroker.RemoveRunLoop(&mA);
  }
}

TEST_F(TimerTest, CallbacksMayAddAndRemoveRunLoops)
{
  mBroker.AddRunLoop(&mB);
  mBroker.AddRunLoop(&mA);
  int ticks = 0;
  std::unique_ptr<Timer> timer(Timer::Create(
    [&](Timer&) {
      ticks++;
      if (ticks == 1)
        mBroker.RemoveRunLoop(&mA); // the run loop that is calling
      else
        mBroker.AddRunLoop(&mC);
    },
    20));
  ASSERT_EQ(mA.GetTimerCount(), 1);

  mA.FireTimers();
  EXPECT_EQ(mA.GetTimerCount(), 0);
  EXPECT_EQ(mA.GetRefCount(), 1u);
  ASSERT_EQ(mB.GetTimerCount(), 1);

  mB.FireTimers();
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(mBroker.Current().get(), &mC);
  EXPECT_EQ(mB.GetTimerCount(), 1) << "a timer stays where it is while its run loop is known";

  timer.reset();
  mBroker.RemoveRunLoop(&mB);
  mBroker.RemoveRunLoop(&mC);
}

TEST_F(TimerTest, TimerStoppedWhileItIsBeingRegisteredEndsUnregistered)
{
  int ticks = 0;
  auto timer = CountingTimer(ticks);
  mA.mOnRegisterTimer = [&] {
    mA.mOnRegisterTimer = nullptr;
    timer->Stop(); // before the run loop has recorded it
  };
  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(mA.GetTimerCount(), 0) << "the late registration must be taken back";
  EXPECT_EQ(mBroker.GetTimerCount(), 0);

  timer.reset();
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, RefusedRegistrationWaitsForTheNextRunLoop)
{
  mA.SetRefuseTimers(true);
  mBroker.AddRunLoop(&mA);
  int ticks = 0;
  auto timer = CountingTimer(ticks);
  EXPECT_EQ(mA.GetRejectedRegistrations(), 1);
  EXPECT_EQ(mBroker.GetDormantTimerCount(), 1);

  mBroker.AddRunLoop(&mB);
  EXPECT_EQ(mB.GetTimerCount(), 1);
  mB.FireTimers();
  EXPECT_EQ(ticks, 1);

  // Moving onto a refusing run loop also leaves it dormant, not lost.
  mBroker.RemoveRunLoop(&mB);
  EXPECT_EQ(mBroker.GetDormantTimerCount(), 1);
  mA.SetRefuseTimers(false);
  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(mA.GetTimerCount(), 1);

  timer.reset();
  mBroker.RemoveRunLoop(&mA);
  mBroker.RemoveRunLoop(&mA);
}

TEST_F(TimerTest, BrokerBalancesHandlerReferences)
{
  CountingTimerHandler handler;
  mBroker.RegisterTimer(&handler, 50);
  mBroker.RegisterTimer(&handler, 50); // already registered: no second entry or reference
  EXPECT_EQ(mBroker.GetTimerCount(), 1);
  EXPECT_EQ(handler.GetRefCount(), 2u);

  mBroker.AddRunLoop(&mA);
  EXPECT_EQ(handler.GetRefCount(), 3u); // the run loop's own
  mBroker.AddRunLoop(&mB);
  mBroker.RemoveRunLoop(&mA);
  EXPECT_EQ(mB.GetTimerCount(), 1);
  EXPECT_EQ(mB.GetIntervalAt(0), 50u);
  EXPECT_EQ(handler.GetRefCount(), 3u);
  mB.FireTimers();
  EXPECT_EQ(handler.GetTicks(), 1);

  mBroker.UnregisterTimer(&handler);
  mBroker.UnregisterTimer(&handler); // unknown by now: ignored
  EXPECT_EQ(handler.GetRefCount(), 1u);
  EXPECT_EQ(mB.GetUnregisterCalls(), 1);
  mBroker.RemoveRunLoop(&mB);
}

} // namespace
} // namespace plug
