// Latency through the bundle: the value each switch setting reports, and the restart request that reaches the
// host only from an idle tick on a run loop the host gave.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"
#include "tools/host/LinuxRunLoop.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using ECall = plug::host::ComponentHandler::ECall;

namespace {

int Restarts(KvorHost& host)
{
  int count = 0;
  for (const auto& call : host.Handler().GetCalls())
  {
    if (call.mCall == ECall::RestartComponent)
    {
      EXPECT_EQ(call.mFlags, kLatencyChanged);
      ++count;
    }
  }
  return count;
}

} // namespace

TEST(Latency, FollowsTheSwitchesAtTheEndOfTheBlock)
{
  struct Case
  {
    double mEq;
    double mOversampling;
    uint32 mLatency;
  };
  const std::vector<Case> cases = {{1.0, 0.0, 16}, {0.0, 0.0, 0}, {1.0, 1.0, 80}, {0.0, 1.0, 64}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE("equaliser " + std::to_string(c.mEq) + ", oversampling " + std::to_string(c.mOversampling));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    EXPECT_EQ(host.Instance().GetLatencySamples(), 0u); // the configuration's, before any block
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.Instance().GetLatencySamples(), 0u);
    ASSERT_TRUE(host.Apply({{EQ_ON, 0, c.mEq}, {OVERSAMPLING, 0, c.mOversampling}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    // Back to the defaults: the latency follows again.
    ASSERT_TRUE(host.Apply({{EQ_ON, 0, 1.0}, {OVERSAMPLING, 0, 0.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  }
}

TEST(Latency, RestartIsRequestedOnceFromTheNextTick)
{
  PumpedRunLoop runLoop;
  {
    KvorHost host(&runLoop);
    ASSERT_TRUE(host.Ok());
    EXPECT_EQ(runLoop.GetTimerCount(), 1u); // the idle timer found the host's run loop
    ASSERT_TRUE(host.Start());
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 0);

    ASSERT_TRUE(host.Apply({}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
    EXPECT_EQ(Restarts(host), 0); // never from the audio thread's block
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);

    // Two changes between ticks: one request.
    host.Handler().Clear();
    ASSERT_TRUE(host.Apply({{EQ_ON, 0, 0.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 0u);
    ASSERT_TRUE(host.Apply({{OVERSAMPLING, 0, 1.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 64u);
    runLoop.FireTimers();
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);

    // Blocks that leave the latency as it is ask for nothing.
    host.Handler().Clear();
    ASSERT_TRUE(host.Apply({{OUTPUT, 0, 0.3}}));
    ASSERT_TRUE(host.Apply({}));
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 0);
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}

TEST(Latency, WithoutARunLoopNoRestartButTheNewValueIsAnswered)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start());
  ASSERT_TRUE(host.Apply({{OVERSAMPLING, 0, 1.0}}));
  EXPECT_EQ(host.Instance().GetLatencySamples(), 80u);
  EXPECT_EQ(Restarts(host), 0);
}

TEST(Latency, ARunLoopAppearingLaterDeliversThePendingRestart)
{
  PumpedRunLoop runLoop;
  std::string error;
  auto module = plug::host::Module::Load(BundlePath(), error);
  ASSERT_NE(module, nullptr) << error;
  {
    KvorHost first(nullptr, module.get());
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.Apply({}));
    EXPECT_EQ(first.Instance().GetLatencySamples(), 16u);
    EXPECT_EQ(runLoop.GetTimerCount(), 0u);

    // A second instance in the same module brings the host's run loop; the first one's dormant timer moves
    // onto it and its first tick asks for the restart that was waiting.
    KvorHost second(&runLoop, module.get());
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(runLoop.GetTimerCount(), 2u);
    EXPECT_EQ(Restarts(first), 0);
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(first), 1);
    EXPECT_EQ(Restarts(second), 0);
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(first), 1);

    // When the instance that brought the run loop goes, the first one's timer goes dormant again.
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}

TEST(Latency, RestartArrivesOnARealRunLoop)
{
  plug::host::LinuxRunLoop runLoop;
  {
    KvorHost host(&runLoop);
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(host.Apply({}));
    // The idle timer ticks every 20 ms; give it a generous number of passes.
    for (int pass = 0; pass < 100 && Restarts(host) == 0; ++pass)
      runLoop.RunOnce(std::chrono::milliseconds(50));
    EXPECT_EQ(Restarts(host), 1);
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}
