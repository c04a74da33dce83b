// Tests of the core's timer against a scheduler as the host interface supplies one.
#include <gtest/gtest.h>

#include <memory>

#include "Plug/PlugTimer.h"
#include "support/FakeTimerScheduler.h"

namespace plug {
namespace {

using test::FakeTimerScheduler;

TEST(Timer, TicksThroughTheSchedulerUntilStopped)
{
  FakeTimerScheduler scheduler;
  int ticks = 0;
  std::unique_ptr<Timer> timer(Timer::Create([&ticks](Timer&) { ticks++; }, 20));
  ASSERT_EQ(scheduler.Count(), 1);
  EXPECT_EQ(scheduler.IntervalAt(0), 20u);
  EXPECT_EQ(scheduler.Fire(), 1);
  EXPECT_EQ(ticks, 1);

  timer->Stop();
  EXPECT_EQ(scheduler.Count(), 0);
  EXPECT_EQ(scheduler.Fire(), 0);
  timer->Stop(); // again: nothing
  timer.reset();
  EXPECT_EQ(ticks, 1);
}

TEST(Timer, WithoutASchedulerNeverTicks)
{
  int ticks = 0;
  std::unique_ptr<Timer> timer(Timer::Create([&ticks](Timer&) { ticks++; }, 20));
  FakeTimerScheduler later; // installed after the timer was made: it does not know it
  EXPECT_EQ(later.Fire(), 0);
  timer.reset();
  EXPECT_EQ(ticks, 0);
}

TEST(Timer, ACallbackMayDeleteItsOwnTimer)
{
  FakeTimerScheduler scheduler;
  Timer* timer = nullptr;
  int ticks = 0;
  timer = Timer::Create(
    [&](Timer& self) {
      EXPECT_EQ(&self, timer);
      ticks++;
      delete timer;
      timer = nullptr;
    },
    20);
  EXPECT_EQ(scheduler.Fire(), 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(scheduler.Count(), 0);
  EXPECT_EQ(scheduler.Fire(), 0);
}

} // namespace
} // namespace plug
