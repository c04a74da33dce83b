// Tests of PluginInstance with the gain fixture: processing at both sample sizes with sample-accurate parameter
// changes, the calls a host must refuse, state through well- and ill-behaved streams, the run loop reaching the
// plug-in through the host context, and many load/create/process/release cycles.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "support/WaitUntil.h"
#include "tests/tools/host/HostTestSupport.h"
#include "tools/host/HostApplication.h"
#include "tools/host/LinuxRunLoop.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/TestStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plug::host;
using namespace plug::host::test;

namespace {

// Parameter tags of the fixture: gain, bypass, and the parameter that sets the latency the plug-in
// reports.
constexpr ParamID kGainTag = 0;
constexpr ParamID kBypassTag = 1;
constexpr ParamID kLatency = 2;
// The default maximum block size for Start and the block length for RunConstant.
constexpr int kBlock = 64;

/** The fixture loaded and instantiated, with the host context given a run loop or none. */
struct Fixture
{
  // The host is declared first, so it is built before the module and the instance that use it and
  // is destroyed after them.
  IPtr<HostApplication> mHost;
  std::unique_ptr<Module> mModule;
  std::unique_ptr<PluginInstance> mInstance;

  // A null run loop gives a host that offers no run loop interface, as the last run-loop test
  // checks.
  explicit Fixture(Linux::IRunLoop* runLoop = nullptr)
  : mHost(owned(new HostApplication(runLoop)))
  {
    std::string error;
    mModule = Module::Load(FixtureBundle(), error);
    // An instance is created only if the load worked. EXPECT rather than ASSERT is used because a
    // constructor cannot return from the test.
    if (mModule)
      mInstance = PluginInstance::Create(*mModule, static_cast<IHostApplication*>(mHost), error);
    EXPECT_NE(mInstance, nullptr) << error;
  }

  // The instance is released before the module, whose factory made its objects. The explicit
  // resets fix this order whatever the member order is.
  ~Fixture()
  {
    mInstance.reset();
    mModule.reset();
  }

  // The block passed here is the maximum samples per block. Start is called only if
  // SetupProcessing accepted, because && stops at the first false.
  bool Start(bool use64Bit, int block = kBlock)
  {
    return mInstance->SetupProcessing(48000.0, block, use64Bit) && mInstance->Start();
  }
};

/** Runs one block of a constant 0.5 in both channels and answers the left output. */
template <typename T>
std::vector<T> RunConstant(PluginInstance& instance, const std::vector<ParamChange>& changes, int frames = kBlock)
{
  // Outputs are prefilled with -1, so a frame the plug-in leaves unwritten would fail the
  // comparisons.
  std::vector<T> left(static_cast<size_t>(frames), T(0.5)), right(left);
  const T* inputs[] = {left.data(), right.data()};
  std::vector<T> outLeft(static_cast<size_t>(frames), T(-1)), outRight(outLeft);
  T* outputs[] = {outLeft.data(), outRight.data()};
  EXPECT_TRUE(instance.Process(inputs, 2, outputs, 2, frames, changes.data(), static_cast<int32>(changes.size())));
  // The fixture treats both channels alike, so the left output stands for both.
  EXPECT_EQ(outLeft, outRight);
  return outLeft;
}

} // namespace

TEST(PluginInstance, DescribesBusesAndParameters)
{
  Fixture fixture;
  PluginInstance& instance = *fixture.mInstance;
  EXPECT_TRUE(instance.IsSingleComponent());
  EXPECT_EQ(instance.GetClassInfo().mName, "Gain Fixture");

  const std::vector<BusDesc> inputs = instance.GetBuses(kAudio, kInput);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].mName, "Stereo In");
  EXPECT_EQ(inputs[0].mChannels, 2);
  EXPECT_EQ(inputs[0].mArrangement, SpeakerArr::kStereo);
  EXPECT_EQ(instance.GetBuses(kAudio, kOutput).size(), 1u);
  EXPECT_TRUE(instance.GetBuses(kEvent, kInput).empty());

  const std::vector<ParamDesc> params = instance.GetParameters();
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].mTitle, "Gain");
  // A normalised default of 0.5 is a plain gain of 1.0.
  EXPECT_DOUBLE_EQ(params[0].mDefault, 0.5);
  EXPECT_EQ(params[1].mTitle, "Bypass");
  EXPECT_EQ(params[1].mStepCount, 1);
  EXPECT_EQ(params[2].mUnits, "samples");
  // bypass is preset to 99 so that a find that leaves it untouched cannot pass.
  ParamID bypass = 99;
  ASSERT_TRUE(instance.FindBypassParameter(bypass));
  EXPECT_EQ(bypass, kBypassTag);
  // A normalised 0.25 shows as a plain 0.5, and the text "1.5" parses back to 0.75. The gain's
  // plain value is twice its normalised value, from 0 to 2.
  EXPECT_EQ(instance.GetParamText(kGainTag, 0.25), "0.5000");
  double value = 0.0;
  ASSERT_TRUE(instance.GetParamValueByText(kGainTag, "1.5", value));
  EXPECT_DOUBLE_EQ(value, 0.75);
}

class ProcessAtSampleSize : public ::testing::TestWithParam<bool>
{
};

TEST_P(ProcessAtSampleSize, AppliesAGainChangeAtItsSampleOffset)
{
  Fixture fixture;
  const bool use64 = GetParam();
  ASSERT_TRUE(fixture.Start(use64));
  PluginInstance& instance = *fixture.mInstance;

  // Default gain 1.0 until offset 10, then 0.5 (normalised 0.25).
  const std::vector<ParamChange> changes = {{kGainTag, 10, 0.25}};
  // A generic lambda checks each frame at either sample type. The input 0.5 times gain 1.0 gives
  // 0.5 before frame 10, and times gain 0.5 gives 0.25 from frame 10 on.
  auto check = [](const auto& out) {
    for (int f = 0; f < kBlock; ++f)
      EXPECT_DOUBLE_EQ(static_cast<double>(out[static_cast<size_t>(f)]), f < 10 ? 0.5 : 0.25) << "frame " << f;
  };
  if (use64)
    check(RunConstant<double>(instance, changes));
  else
    check(RunConstant<float>(instance, changes));

  // The value holds in the next block; bypass passes the input through.
  const std::vector<ParamChange> bypass = {{kBypassTag, 0, 1.0}};
  if (use64)
  {
    // With no changes in the block, the gain of 0.5 still holds, so the last frame is 0.5 × 0.5 =
    // 0.25.
    EXPECT_DOUBLE_EQ(RunConstant<double>(instance, {}).back(), 0.25);
    // Bypass at offset 0 makes even the first frame equal to the input, 0.5.
    EXPECT_DOUBLE_EQ(RunConstant<double>(instance, bypass).front(), 0.5);
  }
  else
  {
    EXPECT_FLOAT_EQ(RunConstant<float>(instance, {}).back(), 0.25f);
    EXPECT_FLOAT_EQ(RunConstant<float>(instance, bypass).front(), 0.5f);
  }
}

// false runs the 32-bit path and true the 64-bit path. The name generator gives readable test
// names.
INSTANTIATE_TEST_SUITE_P(Sizes, ProcessAtSampleSize, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Bits64" : "Bits32"; });

TEST(PluginInstance, RefusesProcessCallsAHostMustNotMake)
{
  Fixture fixture;
  PluginInstance& instance = *fixture.mInstance;
  float in[kBlock] = {}, out[kBlock] = {};
  const float* inputs[] = {in, in};
  float* outputs[] = {out, out};
  // Process is refused before Start.
  EXPECT_FALSE(instance.Process(inputs, 2, outputs, 2, kBlock)); // not started

  // Arrangements the fixture does not offer are refused before start.
  EXPECT_FALSE(instance.SetBusArrangements({SpeakerArr::kMono}, {SpeakerArr::kMono}));
  // Stereo in and out is what the fixture offers, so it is accepted before start.
  EXPECT_TRUE(instance.SetBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}));
  ASSERT_TRUE(fixture.Start(false));
  EXPECT_FALSE(instance.SetBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo})); // started

  EXPECT_TRUE(instance.Process(inputs, 2, outputs, 2, kBlock));
  // 65 frames exceed the 64 given to SetupProcessing as the maximum block.
  EXPECT_FALSE(instance.Process(inputs, 2, outputs, 2, kBlock + 1)); // longer than the set-up allows
  const double* wide[] = {nullptr, nullptr};
  double* wideOut[] = {nullptr, nullptr};
  // Double buffers against a 32-bit set-up must be refused, so null pointers are enough for this
  // call.
  EXPECT_FALSE(instance.Process(wide, 2, wideOut, 2, kBlock)); // set up for 32-bit
  const ParamChange outside[] = {{kGainTag, kBlock, 0.5}};
  // Offset 64 is one past the last frame of a 64-frame block, 63.
  EXPECT_FALSE(instance.Process(inputs, 2, outputs, 2, kBlock, outside, 1));
  const ParamChange negative[] = {{kGainTag, -1, 0.5}};
  EXPECT_FALSE(instance.Process(inputs, 2, outputs, 2, kBlock, negative, 1));

  // Fewer channels than the buses have: the rest are silence in and scratch out.
  float mono[kBlock];
  for (float& s : mono)
    s = 0.5f;
  const float* one[] = {mono};
  // One channel in and one out, while the buses have two each. Only out is written: 0.5 × gain 1.0
  // = 0.5.
  EXPECT_TRUE(instance.Process(one, 1, outputs, 1, kBlock));
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(mono[0], 0.5f); // the caller's input is never written

  instance.Stop();
  // After Stop, Process is refused again, as it was before Start.
  EXPECT_FALSE(instance.Process(inputs, 2, outputs, 2, kBlock));
}

TEST(PluginInstance, StateRoundTripRestoresProcessingAndControllerValues)
{
  std::vector<char> state;
  {
    Fixture fixture;
    ASSERT_TRUE(fixture.Start(false));
    // A gain of 0.25 normalised and a latency of 0.5 normalised are set at offset 0 of one block,
    // before the state is taken.
    RunConstant<float>(*fixture.mInstance, {{kGainTag, 0, 0.25}, {kLatency, 0, 0.5}});
    ASSERT_TRUE(fixture.mInstance->GetState(state));
  }
  // The fixture's state has a fixed size. The fault cases below depend on it, because a read error
  // at byte 12 falls inside the 20 bytes.
  EXPECT_EQ(state.size(), 20u);

  Fixture fixture;
  PluginInstance& instance = *fixture.mInstance;
  // The state is set on a fresh, unstarted instance, and it must reach both the processing side
  // and the controller values read below.
  ASSERT_TRUE(instance.SetState(state));
  EXPECT_DOUBLE_EQ(instance.GetParamNormalized(kGainTag), 0.25);
  EXPECT_DOUBLE_EQ(instance.GetParamNormalized(kLatency), 0.5);
  // The latency maps normalised values times 64: 0.5 gives 32 here, 0.25 gives 16 and 1.0 gives 64
  // in the tests below.
  EXPECT_EQ(instance.GetLatencySamples(), 32u);
  ASSERT_TRUE(fixture.Start(false));
  // Normalised 0.25 is a plain gain of 0.5, so an input of 0.5 becomes 0.25.
  EXPECT_FLOAT_EQ(RunConstant<float>(instance, {}).front(), 0.25f);

  std::vector<char> again;
  ASSERT_TRUE(instance.GetState(again));
  // Writing the restored state again gives the same bytes.
  EXPECT_EQ(again, state);
}

TEST(PluginInstance, StateSurvivesShortReadsButNotFailingStreams)
{
  std::vector<char> state;
  {
    Fixture fixture;
    ASSERT_TRUE(fixture.Start(false));
    RunConstant<float>(*fixture.mInstance, {{kGainTag, 0, 0.75}});
    ASSERT_TRUE(fixture.mInstance->GetState(state));
  }

  struct Case
  {
    const char* mName;
    TestStream::Faults mFaults;
    bool mRestored;
  };
  TestStream::Faults chunked;
  // At most 3 bytes per read, so the reader must loop to collect all 20 bytes.
  chunked.mMaxReadChunk = 3;
  TestStream::Faults failsInside;
  // The read fails once the stream reaches byte 12, partway through the state.
  failsInside.mReadErrorAt = 12;
  TestStream::Faults failsAlways;
  failsAlways.mErrorOnEveryRead = true;
  const Case cases[] = {{"short reads", chunked, true}, {"error inside", failsInside, false}, {"error every read", failsAlways, false}};
  for (const Case& c : cases)
  {
    Fixture fixture;
    IPtr<TestStream> stream = owned(new TestStream(state));
    stream->SetFaults(c.mFaults);
    EXPECT_EQ(fixture.mInstance->SetState(stream), c.mRestored) << c.mName;
    // A refused state leaves every value as it was.
    EXPECT_DOUBLE_EQ(fixture.mInstance->GetParamNormalized(kGainTag), c.mRestored ? 0.75 : 0.5) << c.mName;
  }

  // Writing: a refusing or full stream makes getState fail.
  TestStream::Faults refuse;
  refuse.mRefuseWrites = true;
  TestStream::Faults full;
  // A limit of 10 bytes lies below the 20-byte state, so the write runs out of room.
  full.mWriteLimit = 10;
  for (const TestStream::Faults& faults : {refuse, full})
  {
    Fixture fixture;
    IPtr<TestStream> stream = owned(new TestStream());
    stream->SetFaults(faults);
    EXPECT_FALSE(fixture.mInstance->GetState(stream));
  }
}

TEST(PluginInstance, PlugInTimersRunOnTheHostRunLoopAndReportLatencyChanges)
{
  // ManualRunLoop fires timers only when FireTimers is called, so the test decides when main-loop
  // work happens.
  ManualRunLoop runLoop;
  {
    Fixture fixture(&runLoop);
    PluginInstance& instance = *fixture.mInstance;
    // The plug-in registers one timer with the host's run loop as soon as it is created, before
    // any start.
    EXPECT_EQ(runLoop.GetTimerCount(), 1u);
    ASSERT_TRUE(fixture.Start(false));
    EXPECT_EQ(instance.GetLatencySamples(), 0u);

    RunConstant<float>(instance, {{kLatency, 5, 0.25}});
    // The processing side reports the new latency at once: 0.25 × 64 = 16.
    EXPECT_EQ(instance.GetLatencySamples(), 16u);
    ComponentHandler& handler = instance.GetComponentHandler();
    // No restart is sent during Process. It only comes when a timer fires.
    EXPECT_EQ(handler.Count(ComponentHandler::ECall::RestartComponent), 0); // only from the main loop
    runLoop.FireTimers();
    // Two fires bring a single restart, so one latency change is reported once.
    runLoop.FireTimers();
    const std::vector<ComponentHandler::Call> calls = handler.GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mCall, ComponentHandler::ECall::RestartComponent);
    EXPECT_EQ(calls[0].mFlags, kLatencyChanged);
  }
  // Teardown unregistered the timer and let go of the run loop.
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
  // A count of 1 is the test's own reference to the run loop.
  EXPECT_EQ(runLoop.GetRefCount(), 1u);
}

TEST(PluginInstance, WorksWithTheRealRunLoopAndWithoutAny)
{
  {
    LinuxRunLoop runLoop;
    Fixture fixture(&runLoop);
    ASSERT_TRUE(fixture.Start(false));
    RunConstant<float>(*fixture.mInstance, {{kLatency, 0, 1.0}});
    ComponentHandler& handler = fixture.mInstance->GetComponentHandler();
    // The fixture's timer runs every 10 ms: the run loop must bring its restart.
    plug::test::WaitUntil([&] { return handler.Count(ComponentHandler::ECall::RestartComponent) > 0; },
                          [&] { runLoop.RunOnce(std::chrono::milliseconds(20)); });
    EXPECT_EQ(handler.Count(ComponentHandler::ECall::RestartComponent), 1);
    // A normalised latency of 1.0 is 64 samples.
    EXPECT_EQ(fixture.mInstance->GetLatencySamples(), 64u);
    // The instance and then the host are released while runLoop still exists, so its timer count
    // can be read after teardown.
    fixture.mInstance.reset();
    fixture.mHost = nullptr;
    EXPECT_EQ(runLoop.GetTimerCount(), 0);
  }
  {
    // A host without a run loop does not claim one, and the plug-in still processes.
    Fixture fixture;
    void* obj = nullptr;
    // The host refuses the run loop interface when it was given none.
    EXPECT_EQ(fixture.mHost->queryInterface(Linux::IRunLoop::iid, &obj), kNoInterface);
    ASSERT_TRUE(fixture.Start(true));
    // With no changes, an input of 0.5 at the default gain of 1.0 comes out as 0.5.
    EXPECT_DOUBLE_EQ(RunConstant<double>(*fixture.mInstance, {}).front(), 0.5);
  }
}

TEST(PluginInstance, TeardownReleasesEveryHostReference)
{
  Fixture fixture;
  ASSERT_TRUE(fixture.Start(false));
  RunConstant<float>(*fixture.mInstance, {});
  // Processing leaves the instance holding references to the host beyond the test's own.
  EXPECT_GT(fixture.mHost->getRefCount(), 1);
  fixture.mInstance.reset();
  // Releasing the instance drops every such reference, leaving only the IPtr's.
  EXPECT_EQ(fixture.mHost->getRefCount(), 1);
}

TEST(PluginInstance, SurvivesManyLoadCreateProcessReleaseCycles)
{
  IPtr<HostApplication> host = owned(new HostApplication());
  for (int cycle = 0; cycle < 300; ++cycle)
  {
    std::string error;
    auto module = Module::Load(FixtureBundle(), error);
    ASSERT_NE(module, nullptr) << "cycle " << cycle << ": " << error;
    // Alternate a second instance per module, so instances also come and go within one load.
    for (int i = 0; i < 1 + cycle % 2; ++i)
    {
      auto instance = PluginInstance::Create(*module, static_cast<IHostApplication*>(host), error);
      ASSERT_NE(instance, nullptr) << "cycle " << cycle << ": " << error;
      // Every third cycle runs 64-bit, the rest 32-bit, always with 32-frame blocks.
      ASSERT_TRUE(instance->SetupProcessing(44100.0, 32, cycle % 3 == 0));
      ASSERT_TRUE(instance->Start());
      // The normalised gain runs through 0, 0.25, 0.5, 0.75 and 1.0. An input of 0.5 times twice
      // the normalised value equals the normalised value: for cycle 3, 0.75 gives a gain of 1.5
      // and an output of 0.75.
      const double gain = (cycle % 5) / 4.0;
      if (cycle % 3 == 0)
        ASSERT_DOUBLE_EQ(RunConstant<double>(*instance, {{kGainTag, 0, gain}}, 32).back(), gain);
      else
        ASSERT_FLOAT_EQ(RunConstant<float>(*instance, {{kGainTag, 0, gain}}, 32).back(), static_cast<float>(gain));
    }
  }
  // After 300 cycles the host holds only the test's reference, so no cycle kept one.
  EXPECT_EQ(host->getRefCount(), 1);
}
