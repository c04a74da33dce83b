// The whole life of instances and of the module, many times over: every object and reference made must be
// given back (the suite also runs under AddressSanitizer and LeakSanitizer).
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"
#include "tools/host/TestStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

/** Create, initialise, set up, process a few blocks with changes, store the state, tear down. */
template <typename T>
void OneLife(plug::host::Module& module, PumpedRunLoop* runLoop, int round)
{
  KvorHost host(runLoop, &module);
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(sizeof(T) == sizeof(double), kBlock));
  const auto in = Signal<T>(kBlock, 0.5, 300.0 + round, 0.1, static_cast<unsigned>(round));
  std::vector<T> outL, outR;
  for (int block = 0; block < 4; ++block)
  {
    std::vector<plug::host::ParamChange> changes;
    if (block == 1)
      changes = {{kOversamplingTag, 0, round % 3 == 0 ? 1.0 : 0.0}, {kCompressionTag, 5, 0.5}};
    if (block == 2 && round % 5 == 0)
      changes = {{kBypassTag, 0, 1.0}};
    ASSERT_TRUE(host.Process(in, in, outL, outR, changes));
  }
  if (runLoop)
    runLoop->FireTimers();
  EXPECT_EQ(host.State().size(), static_cast<size_t>(kStateSize));
}

} // namespace

TEST(Lifecycle, ThreeHundredInstancesComeAndGoCleanly)
{
  std::string error;
  auto module = plug::host::Module::Load(BundlePath(), error);
  ASSERT_NE(module, nullptr) << error;
  PumpedRunLoop runLoop;
  for (int round = 0; round < 300; ++round)
  {
    if (round % 2 == 0)
      OneLife<double>(*module, &runLoop, round);
    else
      OneLife<float>(*module, round % 3 == 0 ? &runLoop : nullptr, round);
    if (HasFatalFailure())
      return;
    ASSERT_EQ(runLoop.GetTimerCount(), 0u) << "round " << round;
    ASSERT_EQ(runLoop.GetRefCount(), 1u) << "round " << round;
  }
}

TEST(Lifecycle, InitializeAfterTerminateBuildsEverythingAgain)
{
  PumpedRunLoop runLoop;
  {
    KvorHost host(&runLoop);
    ASSERT_TRUE(host.Ok());
    IComponent* component = host.Component();
    IPtr<plug::host::HostApplication> context = owned(new plug::host::HostApplication(&runLoop, "Second Host"));
    for (int round = 0; round < 3; ++round)
    {
      EXPECT_EQ(component->terminate(), kResultOk);
      // The plug-in gave back its references to the context and its timer left the run loop.
      EXPECT_EQ(context->getRefCount(), 1);
      EXPECT_EQ(runLoop.GetTimerCount(), 0u);
      EXPECT_EQ(component->initialize(static_cast<IHostApplication*>(context)), kResultOk);
      EXPECT_EQ(runLoop.GetTimerCount(), 1u);
      // A second initialize without terminate is refused.
      EXPECT_NE(component->initialize(static_cast<IHostApplication*>(context)), kResultOk);
      EXPECT_EQ(host.Controller()->getParameterCount(), 12);
      EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
      EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    }
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(host.Apply({}));
    EXPECT_EQ(host.Instance().GetLatencySamples(), 16u);
    context = nullptr;
  }
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}

TEST(Lifecycle, ModuleLoadsAndUnloadsRepeatedly)
{
  PumpedRunLoop runLoop;
  for (int round = 0; round < 5; ++round)
  {
    std::string error;
    auto module = plug::host::Module::Load(BundlePath(), error);
    ASSERT_NE(module, nullptr) << error;
    {
      // Two instances at once, one with the host's run loop.
      KvorHost first(&runLoop, module.get());
      KvorHost second(nullptr, module.get());
      ASSERT_TRUE(first.Ok() && second.Ok());
      ASSERT_TRUE(first.Start() && second.Start());
      ASSERT_TRUE(first.Apply({}) && second.Apply({{kOversamplingTag, 0, 1.0}}));
      runLoop.FireTimers();
      EXPECT_EQ(second.Instance().GetLatencySamples(), 80u);
      std::vector<char> state = second.State();
      ASSERT_TRUE(first.Instance().SetState(state));
    }
    EXPECT_EQ(runLoop.GetTimerCount(), 0u);
    EXPECT_EQ(runLoop.GetRefCount(), 1u);
  }
}
