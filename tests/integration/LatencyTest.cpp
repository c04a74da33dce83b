// Latency through the bundle: the value the switches give at every moment a host may ask, and the restart request
// that tells the host: at once for changes made on the main thread, from the main thread for automation.
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/WaitUntil.h"
#include "tests/integration/KvorHost.h"
#include "tools/host/LinuxRunLoop.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using ECall = plug::host::ComponentHandler::ECall;

namespace {

std::string Describe(const SwitchLatency& c)
{
  return "equaliser " + std::to_string(c.mEq) + ", oversampling " + std::to_string(c.mOversampling);
}

/** The restart requests the plug-in made; every one must carry exactly the latency flag. */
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

/** Whether every restart request came from the calling (test) thread. */
bool RestartsOnThisThread(KvorHost& host)
{
  for (const auto& call : host.Handler().GetCalls())
    if (call.mCall == ECall::RestartComponent && call.mThread != std::this_thread::get_id())
      return false;
  return true;
}

std::vector<char> StateWithSwitches(const SwitchLatency& c)
{
  StateFields fields;
  fields.mWidth = 171;
  fields.mHeight = 596;
  fields.mScale = 1.f;
  std::copy(kPlainDefaults, kPlainDefaults + kNumParams, fields.mValues);
  fields.mValues[kEqOnTag] = c.mEq;
  fields.mValues[kOversamplingTag] = c.mOversampling;
  return MakeState(fields);
}

} // namespace

TEST(Latency, IsTheSwitchesLatencyBeforeAnyBlock)
{
  // A host without a run loop, which reads the latency after initialize (Carla), around setupProcessing
  // (JUCE) or after setActive (Ardour): every one of them must see the 16 samples of the default settings.
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  ASSERT_TRUE(host.Instance().SetupProcessing(kRate, kBlock, true));
  EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  ASSERT_TRUE(host.Instance().Start());
  EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  EXPECT_EQ(Restarts(host), 0) << "nothing changed, nothing to announce";
}

TEST(Latency, FollowsAutomatedSwitchesAtTheEndOfTheBlock)
{
  for (const SwitchLatency& c : kSwitchLatencies)
  {
    SCOPED_TRACE(Describe(c));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(host.Apply({{kEqOnTag, 0, c.mEq}, {kOversamplingTag, 0, c.mOversampling}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    ASSERT_TRUE(host.Apply({{kEqOnTag, 0, 1.0}, {kOversamplingTag, 0, 0.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
  }
}

TEST(Latency, RestoredStateGivesItsLatencyAndTellsTheHostAtOnce)
{
  for (const SwitchLatency& c : kSwitchLatencies)
  {
    SCOPED_TRACE(Describe(c));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(host.Instance().SetState(StateWithSwitches(c)));
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    EXPECT_EQ(Restarts(host), c.mLatency == 16u ? 0 : 1);
    EXPECT_TRUE(RestartsOnThisThread(host));
    // Processing agrees: the next block keeps the latency and asks for nothing more.
    ASSERT_TRUE(host.Apply({}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    EXPECT_EQ(host.Instance().GetParamNormalized(kEqOnTag), c.mEq);
    EXPECT_EQ(Restarts(host), c.mLatency == 16u ? 0 : 1);
  }
}

TEST(Latency, ControllerEditOfASwitchTellsTheHostOnTheCallingThread)
{
  struct Case
  {
    ParamID mTag;
    double mValue;
    uint32 mLatency;
  };
  const std::vector<Case> cases = {{kEqOnTag, 0.0, 0}, {kOversamplingTag, 1.0, 80}, {kEqOnTag, 1.0, 16}, {kCompOnTag, 0.0, 16}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE("tag " + std::to_string(c.mTag) + " = " + std::to_string(c.mValue));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start());
    ASSERT_EQ(host.Controller()->setParamNormalized(c.mTag, c.mValue), kResultOk);
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    EXPECT_EQ(Restarts(host), c.mLatency == 16u ? 0 : 1);
    EXPECT_TRUE(RestartsOnThisThread(host));
    // The host then sends the same change with a block (as the controller contract asks): nothing more.
    ASSERT_TRUE(host.Apply({{c.mTag, 0, c.mValue}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
    EXPECT_EQ(Restarts(host), c.mLatency == 16u ? 0 : 1);
  }
}

TEST(Latency, AutomationWithoutARunLoopIsAnnouncedByTheNextMainThreadCall)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start());
  std::thread audio([&host] { EXPECT_TRUE(host.Apply({{kOversamplingTag, 0, 1.0}})); });
  audio.join();
  EXPECT_EQ(host.Instance().GetLatencySamples(), 80u);
  EXPECT_EQ(Restarts(host), 0) << "never from the audio thread";

  // The host's next call on its main thread delivers it.
  host.Controller()->getParamNormalized(kInputTag);
  EXPECT_EQ(Restarts(host), 1);
  EXPECT_TRUE(RestartsOnThisThread(host));
  host.Controller()->getParamNormalized(kInputTag);
  EXPECT_EQ(Restarts(host), 1);
}

TEST(Latency, AutomationRestartIsRequestedOnceFromTheNextTick)
{
  PumpedRunLoop runLoop;
  {
    KvorHost host(&runLoop);
    ASSERT_TRUE(host.Ok());
    EXPECT_EQ(runLoop.GetTimerCount(), 1u); // the idle timer found the host's run loop
    ASSERT_TRUE(host.Start());
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 0);

    ASSERT_TRUE(host.Apply({{kEqOnTag, 0, 0.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 0u);
    EXPECT_EQ(Restarts(host), 0); // never from the audio thread's block
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);

    // Two changes between ticks: one request.
    host.Handler().Clear();
    ASSERT_TRUE(host.Apply({{kEqOnTag, 0, 1.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
    ASSERT_TRUE(host.Apply({{kOversamplingTag, 0, 1.0}}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 80u);
    runLoop.FireTimers();
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 1);

    // Blocks that leave the latency as it is ask for nothing.
    host.Handler().Clear();
    ASSERT_TRUE(host.Apply({{kOutputTag, 0, 0.3}}));
    ASSERT_TRUE(host.Apply({}));
    runLoop.FireTimers();
    EXPECT_EQ(Restarts(host), 0);
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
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
    ASSERT_TRUE(first.Apply({{kOversamplingTag, 0, 1.0}}));
    EXPECT_EQ(first.Instance().GetLatencySamples(), 80u);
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
    ASSERT_TRUE(host.Apply({{kOversamplingTag, 0, 1.0}}));
    // The idle timer ticks every 20 ms: the run loop must bring the restart.
    plug::test::WaitUntil([&] { return Restarts(host) > 0; }, [&] { runLoop.RunOnce(std::chrono::milliseconds(50)); });
    EXPECT_EQ(Restarts(host), 1);
    EXPECT_TRUE(RestartsOnThisThread(host));
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}
