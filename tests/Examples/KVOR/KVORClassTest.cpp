// Tests of the KVOR plug-in class on its own: parameters, derived values before any host, state layout.
#include "Examples/KVOR/KVOR.h"
#include "Plug/PlugByteChunk.h"
#include "support/KvorInstance.h"
#include "support/DirectProcessing.h"
#include "support/FakeRunLoop.h"
#include "support/RecordingGraphics.h"
#include "tools/host/HostApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace kvor;

using namespace plug;

namespace {

using Instance = plug::test::KvorInstance;

} // namespace

TEST(KVORClass, ParametersAfterConstruction)
{
  Instance kvor;
  ASSERT_EQ(kvor->NParams(), 11);
  const char* names[] = {"Input", "Output", "Compression", "Low Gain", "Mid Gain", "Mid Frequency",
                         "High Gain", "", "Equalizer Bypass", "Compressor Bypass", "Oversampling"};
  const double values[] = {0, 0, 0, 0, 0, 0.15, 0, 0, 1, 1, 0};
  for (int i = 0; i < 11; ++i)
  {
    EXPECT_STREQ(kvor->GetParam(i)->GetName(), names[i]) << i;
    EXPECT_DOUBLE_EQ(kvor->GetParam(i)->Value(), values[i]) << i;
  }
  EXPECT_EQ(kvor->GetParam(kMeter)->Type(), kTypeNone);
  EXPECT_DOUBLE_EQ(kvor->GetParam(kMidFrequency)->GetDefault(), 0.0); // kept below the range
  EXPECT_STREQ(kvor->GetParam(kMidFrequency)->GetLabel(), "kHz");
}

TEST(KVORClass, DerivedValuesHoldTheDefaultsBeforeAnyHostReset)
{
  Instance kvor;
  // Equaliser on: 16 samples, before the host's initialize ever ran the handler.
  EXPECT_EQ(kvor->GetTargetLatency(), 16);
}

TEST(KVORClass, SwitchesSetTheLatencyParts)
{
  Instance kvor;
  const struct
  {
    double eq, os;
    int latency;
  } cases[] = {{1, 0, 16}, {0, 0, 0}, {1, 1, 80}, {0, 1, 64}};
  for (const auto& c : cases)
  {
    kvor->GetParam(kEqualizerBypass)->Set(c.eq);
    kvor->OnParamChange(kEqualizerBypass);
    kvor->GetParam(kOversampling)->Set(c.os);
    kvor->OnParamChange(kOversampling);
    EXPECT_EQ(kvor->GetTargetLatency(), c.latency) << c.eq << " " << c.os;
  }
}

TEST(KVORClass, StateIsTheEditorRecordThenTheValues)
{
  Instance writer;
  writer->GetParam(kCompression)->Set(12.0);
  IByteChunk chunk;
  const int32_t prefix = 0x7A7A7A7A; // the state need not start at 0
  chunk.Put(&prefix);
  ASSERT_TRUE(writer->SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 4 + 100);

  int32_t width = -1;
  float scale = -1.f;
  chunk.Get(&width, 4);
  chunk.Get(&scale, 12);
  EXPECT_EQ(width, 0); // the editor was never opened
  EXPECT_EQ(scale, 0.f);

  Instance reader;
  EXPECT_EQ(reader->UnserializeState(chunk, 4), 104);
  EXPECT_DOUBLE_EQ(reader->GetParam(kCompression)->Value(), 12.0);
}

TEST(KVORClass, ChunkEndingInsideTheValues)
{
  Instance writer;
  for (int i : {kInputGain, kOutputGain, kCompression, kLowGain, kMidGain})
    writer->GetParam(i)->Set(3.0);
  IByteChunk full;
  ASSERT_TRUE(writer->SerializeState(full));
  IByteChunk cut;
  cut.PutBytes(full.GetData(), 12 + 8 * 5 + 3); // ends inside the value of Mid Frequency

  Instance reader;
  reader->GetParam(kHighGain)->Set(-5.0);
  EXPECT_EQ(reader->UnserializeState(cut, 0), -1);
  EXPECT_DOUBLE_EQ(reader->GetParam(kMidGain)->Value(), 3.0);
  EXPECT_DOUBLE_EQ(reader->GetParam(kMidFrequency)->Value(), 0.15); // Constrain(0)
  EXPECT_DOUBLE_EQ(reader->GetParam(kHighGain)->Value(), -5.0);
  EXPECT_EQ(reader->CheckState(cut, 0), -1);
  EXPECT_EQ(reader->CheckState(full, 0), 100);
}

TEST(KVORClass, MeterReadingReachesTheNeedleAtTheIdleTick)
{
  test::FakeRunLoop loop;
  Steinberg::IPtr<host::HostApplication> context = Steinberg::owned(new host::HostApplication(&loop, "Meter Host"));
  KVOR* kvor = MakePlug(InstanceInfo());
  const int frames = 480;
  ASSERT_EQ(test::StartPlugin(*kvor, static_cast<Steinberg::Vst::IHostApplication*>(context), frames), Steinberg::kResultOk);

  // An editor on the recording engine, with a needle bound to the meter parameter.
  kvor->SetMakeGraphicsFunc([kvor] { return new graphics::testkit::RecordingGraphics(*kvor); });
  ASSERT_NE(kvor->OpenWindow(nullptr), nullptr);
  auto* needle = new graphics::testkit::ProbeControl(graphics::IRECT(0, 0, 10, 10), kMeter);
  kvor->GetUI()->AttachControl(needle);

  test::StereoBlock block(frames);
  block.data.numSamples = frames;
  // With Compression 0 nothing is ever reduced, so from its start at full scale the needle falls by the factor
  // exp(ln(0.01) / 300 ms) on every sample.
  const double perSample = std::exp(-4.60517018599 / (48000.0 * 0.3));
  for (int ticks = 1; ticks <= 2; ++ticks)
  {
    SCOPED_TRACE(ticks);
    for (int b = 0; b < 10; ++b)
      ASSERT_EQ(kvor->process(block.data), Steinberg::kResultOk);
    const double before = needle->GetValue(0);
    ASSERT_GE(loop.FireTimers(), 1);
    const double expected = std::pow(perSample, 10 * frames * ticks); // 100 ms, then 200 ms
    EXPECT_NE(needle->GetValue(0), before);
    EXPECT_NEAR(needle->GetValue(0), expected, 1e-9 * expected);
  }
  kvor->CloseWindow();
  test::StopPlugin(*kvor);
}
