// Buses and speaker arrangements as the host negotiates them through the bundle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/integration/ExpectedSound.h"
#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

// These literals are paired with one and two channels respectively in every Layout below.
constexpr SpeakerArrangement kMono = 0x80000;
constexpr SpeakerArrangement kStereo = 0x3;

// A Layout holds the arrangement and channel count expected on the single audio bus in each
// direction.
struct Layout
{
  SpeakerArrangement mIn;
  int32 mInChannels;
  SpeakerArrangement mOut;
  int32 mOutChannels;
};

// The fatal assertions here return only from this helper, so the calling test carries on after a
// count mismatch.
void ExpectLayout(plug::host::PluginInstance& instance, const Layout& layout)
{
  const auto inputs = instance.GetBuses(kAudio, kInput);
  const auto outputs = instance.GetBuses(kAudio, kOutput);
  ASSERT_EQ(inputs.size(), 1u);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(inputs[0].mName, "Input");
  EXPECT_EQ(outputs[0].mName, "Output");
  EXPECT_EQ(inputs[0].mBusType, kMain);
  EXPECT_EQ(outputs[0].mBusType, kMain);
  EXPECT_EQ(inputs[0].mFlags, static_cast<uint32>(BusInfo::kDefaultActive));
  EXPECT_EQ(outputs[0].mFlags, static_cast<uint32>(BusInfo::kDefaultActive));
  EXPECT_EQ(inputs[0].mArrangement, layout.mIn);
  EXPECT_EQ(inputs[0].mChannels, layout.mInChannels);
  EXPECT_EQ(outputs[0].mArrangement, layout.mOut);
  EXPECT_EQ(outputs[0].mChannels, layout.mOutChannels);
}

} // namespace

TEST(Buses, OneMainStereoBusEachWayAndNoEventBuses)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ExpectLayout(host.Instance(), {kStereo, 2, kStereo, 2});
  // The effect offers no event buses in either direction, so querying event bus 0 fails as well.
  EXPECT_EQ(host.Component()->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(host.Component()->getBusCount(kEvent, kOutput), 0);
  BusInfo info{};
  EXPECT_NE(host.Component()->getBusInfo(kAudio, kInput, 1, info), kResultOk);
  EXPECT_NE(host.Component()->getBusInfo(kEvent, kInput, 0, info), kResultOk);
  EXPECT_EQ(host.Processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(host.Processor()->canProcessSampleSize(kSample64), kResultTrue);
  // A symbolic size other than the two the SDK defines is refused.
  EXPECT_EQ(host.Processor()->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(host.Processor()->getTailSamples(), 0u);
}

// Every case starts from mono/mono, so a refused request is visible: a refusal from the stereo
// default would look the same as an accepted stereo request.
TEST(Buses, ArrangementRequestsAreAcceptedOrRefusedAsAWhole)
{
  struct Case
  {
    const char* mName;
    std::vector<SpeakerArrangement> mIns;
    std::vector<SpeakerArrangement> mOuts;
    bool mAccepted;
    Layout mAfter; // the buses after the request, starting from mono/mono
  };
  const Layout mono{kMono, 1, kMono, 1};
  const Layout stereo{kStereo, 2, kStereo, 2};
  const std::vector<Case> cases = {
    {"mono to mono", {kMono}, {kMono}, true, mono},
    {"stereo to stereo", {kStereo}, {kStereo}, true, stereo},
    // The host's mask is not kept: any two-speaker request becomes plain stereo.
    {"surround pair", {SpeakerArr::kStereoSurround}, {SpeakerArr::kStereoSurround}, true, stereo},
    {"mono to stereo", {kMono}, {kStereo}, false, mono},
    {"stereo to mono", {kStereo}, {kMono}, false, mono},
    {"three channels", {SpeakerArr::k30Cine}, {SpeakerArr::k30Cine}, false, mono},
    {"two input buses", {kStereo, kStereo}, {kStereo}, false, mono},
    {"two output buses", {kStereo}, {kStereo, kStereo}, false, mono},
    {"no buses", {}, {}, false, mono},
    {"empty arrangements", {SpeakerArr::kEmpty}, {SpeakerArr::kEmpty}, false, mono},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    // Mono is forced first, and this doubles as a check that a mono request is accepted.
    ASSERT_TRUE(host.Instance().SetBusArrangements({kMono}, {kMono}));
    ExpectLayout(host.Instance(), mono);
    EXPECT_EQ(host.Instance().SetBusArrangements(c.mIns, c.mOuts), c.mAccepted);
    ExpectLayout(host.Instance(), c.mAfter);

    // Whatever was negotiated, processing at that width works: mono as stereo with a silent partner.
    ASSERT_TRUE(host.Start());
    const int channels = c.mAfter.mInChannels;
    // The outputs are pre-filled with 9.0, so any sample the effect does not write stays
    // recognisable.
    std::vector<double> in(kBlock, 0.25), out0(kBlock, 9.0), out1(kBlock, 9.0);
    // Both input entries point at the same buffer, so in stereo both channels carry 0.25.
    const double* inputs[] = {in.data(), in.data()};
    double* outputs[] = {out0.data(), out1.data()};
    EXPECT_TRUE(host.Instance().Process(inputs, channels, outputs, channels, kBlock));
    std::vector<double> expectedL, expectedR;
    // In mono the expected output is computed with a silent right input.
    ExpectedOutput(PlainValues(), kRate, in, channels == 2 ? in : std::vector<double>(kBlock, 0.0), expectedL, expectedR);
    EXPECT_EQ(FirstDeparture(out0, expectedL), -1);
    // In mono the second output buffer must keep its 9.0 fill, because only one channel is handed
    // over.
    EXPECT_EQ(FirstDeparture(out1, channels == 2 ? expectedR : std::vector<double>(kBlock, 9.0)), -1);
  }
}

// Three mono-to-stereo round trips check that each accepted request rebuilds both buses, not just
// the first time.
TEST(Buses, ArrangementsRebuildAfterEveryAcceptedRequest)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  for (int round = 0; round < 3; ++round)
  {
    ASSERT_TRUE(host.Instance().SetBusArrangements({kMono}, {kMono}));
    ExpectLayout(host.Instance(), {kMono, 1, kMono, 1});
    ASSERT_TRUE(host.Instance().SetBusArrangements({kStereo}, {kStereo}));
    ExpectLayout(host.Instance(), {kStereo, 2, kStereo, 2});
  }
  SpeakerArrangement arrangement = 0;
  // Only bus index 0 exists, so asking for index 1 fails.
  EXPECT_NE(host.Processor()->getBusArrangement(kInput, 1, arrangement), kResultOk);
}

namespace {

/** Drives the lifecycle by hand, so that the buses are activated exactly when the test says. */
bool StartWithoutActivating(KvorHost& host)
{
  ProcessSetup setup{kRealtime, kSample64, kBlock, kRate};
  // The && chain stops at the first call that fails. No activateBus call is made here, so the
  // test's own calls alone decide which buses are active.
  return host.Processor()->setupProcessing(setup) == kResultOk && host.Component()->setActive(true) == kResultOk &&
         host.Processor()->setProcessing(true) == kResultOk;
}

void ActivateMainBuses(KvorHost& host, bool state)
{
  EXPECT_EQ(host.Component()->activateBus(kAudio, kInput, 0, state), kResultTrue);
  EXPECT_EQ(host.Component()->activateBus(kAudio, kOutput, 0, state), kResultTrue);
}

/** Processes a sine block in place of a host; answers the output's level relative to the input's. */
double RelativeLevel(KvorHost& host, int channels)
{
  // The arguments are 8 blocks of a 0.25 amplitude, 750 Hz tone.
  const auto in = Signal<double>(8 * kBlock, 0.25, 750.0); // whole periods in every window of kBlock
  double level = 0.0;
  for (int c = 0; c < channels; ++c)
  {
    // Each pass gets fresh copies of the input. Outputs are pre-filled with 9.0, so an unwritten
    // output gives a level far from both 1 and 0.
    std::vector<double> left(in), right(in), outL(in.size(), 9.0), outR(in.size(), 9.0);
    double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outL.data(), outR.data()};
    EXPECT_EQ(ProcessDirect<double>(host.Processor(), static_cast<int32>(in.size()), inputs, channels, outputs, channels), kResultOk);
    // Only the last pass's level is returned, so with two channels the result is the right
    // channel's.
    level = Rms(c == 0 ? outL : outR, 2 * kBlock) / Rms(in, 2 * kBlock);
  }
  return level;
}

} // namespace

TEST(Buses, BothOrdersOfActivationAndArrangementProcessAudio)
{
  struct Case
  {
    const char* mName;
    bool mActivateFirst; // as Ardour does: activateBus, then setBusArrangements, never activating again
    SpeakerArrangement mArrangement;
    int mChannels;
  };
  const std::vector<Case> cases = {
    {"arrangement, then activation (stereo)", false, kStereo, 2},
    {"activation, then arrangement (stereo)", true, kStereo, 2},
    {"arrangement, then activation (mono)", false, kMono, 1},
    {"activation, then arrangement (mono)", true, kMono, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    SpeakerArrangement in = c.mArrangement, out = c.mArrangement;
    if (c.mActivateFirst)
      ActivateMainBuses(host, true);
    // The raw SDK call is used so the arrangement lands exactly where the test orders it relative
    // to activation.
    ASSERT_EQ(host.Processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    if (!c.mActivateFirst)
      ActivateMainBuses(host, true);
    // After this the main buses have been activated exactly once, either before or after the
    // arrangement.
    ASSERT_TRUE(StartWithoutActivating(host));
    // Default settings: flat, uncompressed, the level passes (not silence).
    EXPECT_NEAR(RelativeLevel(host, c.mChannels), 1.0, 0.05);
  }
}

TEST(Buses, OnlyABusTheHostDeactivatedIsSilent)
{
  struct Case
  {
    const char* mName;
    bool mActivateFirst;   // activateBus(true) on both main buses before anything else
    bool mDeactivateFirst; // the output deactivated before the arrangement (else after it)
  };
  const std::vector<Case> cases = {
    {"activated, arranged, output deactivated", true, false},
    {"activated, output deactivated, arranged", true, true},
    {"output deactivated without ever being activated, arranged", false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    SpeakerArrangement in = kStereo, out = kStereo;
    if (c.mActivateFirst)
      ActivateMainBuses(host, true);
    // An ASSERT inside the lambda returns only from the lambda.
    auto deactivateOutput = [&host] {
      ASSERT_EQ(host.Component()->activateBus(kAudio, kOutput, 0, false), kResultTrue);
    };
    if (c.mDeactivateFirst)
      deactivateOutput();
    ASSERT_EQ(host.Processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    if (!c.mDeactivateFirst)
      deactivateOutput();
    ASSERT_TRUE(StartWithoutActivating(host));
    // Exactly 0.0 means the deactivated output is written as zeros, not left at the 9.0 fill.
    EXPECT_EQ(RelativeLevel(host, 2), 0.0);
  }
}

namespace {

/** Plays a two-tone signal through a started host at its sample size; expects exactly the effect's output on the
 *  channels the buses have. */
template <typename T>
void ExpectTheEffectsSound(KvorHost& host, int channels)
{
  // The two channels differ in amplitude and frequency, so crossed or duplicated channels would
  // not match.
  const auto left = Signal<T>(4 * kBlock, 0.25, 750.0, 0.05);
  const auto right = Signal<T>(4 * kBlock, 0.2, 1100.0, 0.05, 2);
  std::vector<T> expectedL, expectedR, outL, outR;
  // In mono the expected output is computed as if the right input were silent.
  const std::vector<T> silence(left.size(), T(0));
  ExpectedOutput(PlainValues(), kRate, left, channels == 2 ? right : silence, expectedL, expectedR);
  ASSERT_TRUE(host.Process(left, right, outL, outR));
  // A real level is required, so matching an all-silent expectation cannot pass on its own.
  EXPECT_GT(Rms(outL), 0.1);
  EXPECT_EQ(FirstDeparture(outL, expectedL), -1);
  if (channels == 2)
  {
    EXPECT_EQ(FirstDeparture(outR, expectedR), -1);
  }
}

} // namespace

TEST(Buses, AHostThatNeverActivatesBusesGetsSound)
{
  // Carla's own VST3 host never calls activateBus; the main buses are active by default, so it hears the effect.
  struct Case
  {
    const char* mName;
    std::vector<SpeakerArrangement> mRequest; // the same each way; none: the host keeps the buses as offered
    int mChannels;
    bool mUse64Bit;
  };
  const std::vector<Case> cases = {
    {"stereo as offered, 32-bit", {}, 2, false},
    {"stereo requested, 64-bit", {kStereo}, 2, true},
    {"mono requested, 32-bit", {kMono}, 1, false},
    {"mono requested, 64-bit", {kMono}, 1, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    // An empty request leaves the buses as offered, which is stereo.
    if (!c.mRequest.empty())
    {
      ASSERT_TRUE(host.Instance().SetBusArrangements(c.mRequest, c.mRequest));
    }
    // The host is started without any activateBus call, relying on the buses being active by
    // default.
    ASSERT_TRUE(host.Start(c.mUse64Bit, 4 * kBlock, kRate, false));
    if (c.mUse64Bit)
      ExpectTheEffectsSound<double>(host, c.mChannels);
    else
      ExpectTheEffectsSound<float>(host, c.mChannels);
  }
}

TEST(Buses, AHostThatOverReportsItsBusesGetsItsRealBusesProcessed)
{
  // Carla 2.5 says numInputs = numOutputs = 2 (its channel count) while passing one bus each way. Whatever lies
  // behind the first entry is not the host's: here a second entry whose buffers must stay untouched.
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(true, 4 * kBlock));
  const auto signal = Signal<double>(4 * kBlock, 0.25, 750.0);
  std::vector<double> inL(signal), inR(signal), outL(signal.size(), 9.0), outR(signal.size(), 9.0);
  std::vector<double> stray0(signal.size(), 7.0), stray1(signal.size(), 7.0);
  double* ins[] = {inL.data(), inR.data()};
  double* outs[] = {outL.data(), outR.data()};
  double* strays[] = {stray0.data(), stray1.data()};
  // Two entries each way are supplied, but only the first describes real buffers.
  AudioBusBuffers inputs[2];
  AudioBusBuffers outputs[2];
  inputs[0].numChannels = outputs[0].numChannels = 2;
  inputs[0].channelBuffers64 = ins;
  outputs[0].channelBuffers64 = outs;
  for (AudioBusBuffers* stray : {&inputs[1], &outputs[1]})
  {
    stray->numChannels = 2;
    // The second entries point at buffers filled with 7.0, which must come back unchanged.
    stray->channelBuffers64 = strays;
  }
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample64;
  data.numSamples = static_cast<int32>(signal.size());
  // The counts claim two buses each way while the effect has one.
  data.numInputs = 2;
  data.numOutputs = 2;
  data.inputs = inputs;
  data.outputs = outputs;
  ASSERT_EQ(host.Processor()->process(data), kResultOk);
  // If the stray buffers are unchanged, the second entries were not written.
  EXPECT_EQ(stray0, std::vector<double>(signal.size(), 7.0));
  EXPECT_EQ(stray1, std::vector<double>(signal.size(), 7.0));
  // Flat default settings pass the level through, so both real output channels carry it at a ratio
  // near 1.
  EXPECT_NEAR(Rms(outL, 2 * kBlock) / Rms(signal, 2 * kBlock), 1.0, 0.05);
  EXPECT_NEAR(Rms(outR, 2 * kBlock) / Rms(signal, 2 * kBlock), 1.0, 0.05);
}
