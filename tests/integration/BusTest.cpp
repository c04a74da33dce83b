// Buses and speaker arrangements as the host negotiates them through the bundle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

constexpr SpeakerArrangement MONO = 0x80000;
constexpr SpeakerArrangement STEREO = 0x3;

struct Layout
{
  SpeakerArrangement mIn;
  int32 mInChannels;
  SpeakerArrangement mOut;
  int32 mOutChannels;
};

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
  ExpectLayout(host.Instance(), {STEREO, 2, STEREO, 2});
  EXPECT_EQ(host.Component()->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(host.Component()->getBusCount(kEvent, kOutput), 0);
  BusInfo info{};
  EXPECT_NE(host.Component()->getBusInfo(kAudio, kInput, 1, info), kResultOk);
  EXPECT_NE(host.Component()->getBusInfo(kEvent, kInput, 0, info), kResultOk);
  EXPECT_EQ(host.Processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(host.Processor()->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(host.Processor()->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(host.Processor()->getTailSamples(), 0u);
}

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
  const Layout mono{MONO, 1, MONO, 1};
  const Layout stereo{STEREO, 2, STEREO, 2};
  const std::vector<Case> cases = {
    {"mono to mono", {MONO}, {MONO}, true, mono},
    {"stereo to stereo", {STEREO}, {STEREO}, true, stereo},
    // The host's mask is not kept: any two-speaker request becomes plain stereo.
    {"surround pair", {SpeakerArr::kStereoSurround}, {SpeakerArr::kStereoSurround}, true, stereo},
    {"mono to stereo", {MONO}, {STEREO}, false, mono},
    {"stereo to mono", {STEREO}, {MONO}, false, mono},
    {"three channels", {SpeakerArr::k30Cine}, {SpeakerArr::k30Cine}, false, mono},
    {"two input buses", {STEREO, STEREO}, {STEREO}, false, mono},
    {"two output buses", {STEREO}, {STEREO, STEREO}, false, mono},
    {"no buses", {}, {}, false, mono},
    {"empty arrangements", {SpeakerArr::kEmpty}, {SpeakerArr::kEmpty}, false, mono},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Instance().SetBusArrangements({MONO}, {MONO}));
    ExpectLayout(host.Instance(), mono);
    EXPECT_EQ(host.Instance().SetBusArrangements(c.mIns, c.mOuts), c.mAccepted);
    ExpectLayout(host.Instance(), c.mAfter);

    // Whatever was negotiated, processing at that width works.
    ASSERT_TRUE(host.Start());
    const int channels = c.mAfter.mInChannels;
    std::vector<double> in(BLOCK, 0.25), out0(BLOCK, 9.0), out1(BLOCK, 9.0);
    const double* inputs[] = {in.data(), in.data()};
    double* outputs[] = {out0.data(), out1.data()};
    EXPECT_TRUE(host.Instance().Process(inputs, channels, outputs, channels, BLOCK));
    for (int ch = 0; ch < channels; ++ch)
      for (double v : ch == 0 ? out0 : out1)
        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1.0);
  }
}

TEST(Buses, ArrangementsRebuildAfterEveryAcceptedRequest)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  for (int round = 0; round < 3; ++round)
  {
    ASSERT_TRUE(host.Instance().SetBusArrangements({MONO}, {MONO}));
    ExpectLayout(host.Instance(), {MONO, 1, MONO, 1});
    ASSERT_TRUE(host.Instance().SetBusArrangements({STEREO}, {STEREO}));
    ExpectLayout(host.Instance(), {STEREO, 2, STEREO, 2});
  }
  SpeakerArrangement arrangement = 0;
  EXPECT_NE(host.Processor()->getBusArrangement(kInput, 1, arrangement), kResultOk);
}
