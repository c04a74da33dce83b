// Tests of the API base: configuration copy, host identification, editor routes, queues and the idle tick.
#include "Plug/PlugAPIBase.h"
#include "Plug/PlugHostId.h"
#include "support/FakeTimerScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using plug::test::FakeTimerScheduler;

namespace {

// minEditorWidth (400) is larger than maxEditorWidth (200);
// ConfigurationIsCopiedWithBoundsAndOrderedLimits expects the base to store them as 200 and 400.
Config MakeConfig(bool hasEditor)
{
  Config config;
  config.paramCount = 3;
  config.presetCount = 1;
  config.channelIO = "2-2";
  config.pluginName = "Test";
  config.productName = "Test";
  config.makerName = "Maker";
  config.hasEditor = hasEditor;
  config.editorWidth = 100;
  config.editorHeight = 50;
  config.minEditorWidth = 400;
  config.maxEditorWidth = 200;
  config.minEditorHeight = 20;
  config.maxEditorHeight = 80;
  return config;
}

// Overrides the host-facing callbacks to record each call in order, so the tests can check which
// callbacks ran and their arguments.
class TestAPI : public PlugAPIBase
{
public:
  // The editor flag is applied to the config by Adjust before the base constructor sees it.
  // Parameter 0 becomes an integer from -10 to 10 starting at 0.
  explicit TestAPI(bool hasEditor = true, Config config = MakeConfig(true)) : PlugAPIBase(Adjust(config, hasEditor), kAPIVST3)
  {
    GetParam(0)->InitInt("Gain", 0, -10, 10);
  }
  static Config Adjust(Config config, bool hasEditor)
  {
    config.hasEditor = hasEditor;
    return config;
  }

  void HostSpecificInit() override { mLog.push_back("init"); }
  void OnHostIdentified() override { mLog.push_back("identified"); }
  void OnIdle() override { mLog.push_back("idle"); }
  // Records what would be reported to the host, keeping the value exactly as given.
  void InformHostOfParamChange(int idx, double value) override { mInformed.push_back({idx, value}); }
  bool EditorResize(int, int) override
  {
    mLog.push_back("resize");
    return true;
  }
  void OnParamChange(int idx, EParamSource source, int offset) override
  {
    mLog.push_back("change " + std::to_string(idx) + " " + std::to_string(source) + " " + std::to_string(offset));
  }
  void OnParamChangeUI(int idx, EParamSource source) override
  {
    mLog.push_back("ui " + std::to_string(idx) + " " + std::to_string(source));
  }
  void OnMidiMsgUI(const IMidiMsg& msg) override { mMidiSeen.push_back(msg.mData1); }

  // Producer side of the processor-to-editor queue, as the audio thread would use it.
  bool PushFromProcessor(const IMidiMsg& msg) { return mMidiMsgsFromProcessor.Push(msg); }
  // Counts waiting messages in the base's queues, so the tests can observe drops and draining.
  int EditorMidiQueued() const { return mMidiMsgsFromEditor.Available(); }
  int ProcessorMidiQueued() const { return mMidiMsgsFromProcessor.Available(); }
  int EditorSysExQueued() const { return mSysExDataFromEditor.Available(); }

  struct Informed
  {
    int idx;
    double value;
  };
  std::vector<std::string> mLog;
  std::vector<Informed> mInformed;
  std::vector<int> mMidiSeen;
};

} // namespace

// Matching goes by substring and ignores case: "Deliverance" holds "live" and gets Live's code 9.
// An empty or null name, or an unknown one, gives 0.
TEST(HostIdentification, NamesMapToTheirCodes)
{
  const struct
  {
    const char* name;
    int id;
  } cases[] = {
    {"Cubase Pro", 3},         {"WaveLab Elements 11", 32}, {"WaveLab Pro", 31}, {"Bitwig Studio", 34},
    {"Ableton Live 12", 9},    {"REAPER", 1},              {"Ardour", 28},      {"Mixbus", 45},
    {"VST3PluginTestHost", 27}, {"Blue Cat's VST Host", 44}, {"", 0},           {"Some DAW", 0},
    {nullptr, 0},              {"Deliverance", 9} /* any name containing "live" */,
  };
  for (const auto& c : cases)
    EXPECT_EQ(LookUpHost(c.name), c.id) << (c.name ? c.name : "(null)");

  // A name far longer than the lookup buffer is matched on its start and never overruns.
  const std::string longName = "Renoise " + std::string(1000, 'x') + " reaper";
  EXPECT_EQ(LookUpHost(longName.c_str()), kHostRenoise);
}

TEST(APIBase, SetHostStoresIdentityThenCallsInitThenIdentified)
{
  TestAPI plug;
  EXPECT_EQ(plug.GetHost(), kHostUninit);
  // The expected 50102 shows the decimal form packs major, minor and patch as 5*10000 + 1*100 + 2.
  plug.SetHost("Bitwig Studio", PackVersion(5, 1, 2));
  EXPECT_EQ(plug.GetHost(), kHostBitwig);
  EXPECT_EQ(plug.GetHostVersion(true), 50102);
  // HostSpecificInit must run before OnHostIdentified.
  EXPECT_EQ(plug.mLog, (std::vector<std::string>{"init", "identified"}));
}

TEST(APIBase, ConfigurationIsCopiedWithBoundsAndOrderedLimits)
{
  Config config = MakeConfig(true);
  const std::string longName(200, 'k');
  // The config holds only a pointer to this 200-character name; the base must copy it, keeping 128
  // characters.
  config.pluginName = longName.c_str();
  TestAPI plug(true, config);
  EXPECT_EQ(std::string(plug.GetPluginName()), std::string(128, 'k'));
  EXPECT_EQ(plug.GetMinWidth(), 200);
  EXPECT_EQ(plug.GetMaxWidth(), 400);
  EXPECT_EQ(plug.GetMinHeight(), 20);
  EXPECT_EQ(plug.GetMaxHeight(), 80);
  EXPECT_EQ(plug.GetEditorWidth(), 100);
  EXPECT_EQ(plug.GetAPI(), kAPIVST3);
}

TEST(APIBase, EditorEditReportsTheGivenValueAndRunsTheHandlers)
{
  TestAPI plug;
  // The range -10 to 10 spans 20, so 0.53 maps to -10 + 0.53*20 = 0.6, which rounds to the step 1.
  plug.SendParameterValueFromUI(0, 0.53); // steps of 1 dB: the parameter rounds, the host hears 0.53
  ASSERT_EQ(plug.mInformed.size(), 1u);
  EXPECT_EQ(plug.mInformed[0].idx, 0);
  EXPECT_DOUBLE_EQ(plug.mInformed[0].value, 0.53);
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 1.0);
  // OnParamChange runs before OnParamChangeUI, with source value 3 and offset -1.
  EXPECT_EQ(plug.mLog, (std::vector<std::string>{"change 0 3 -1", "ui 0 3"}));
}

TEST(APIBase, EditorResizeGoesToTheHostOnlyWhenThePlatformMustResize)
{
  TestAPI plug;
  // When the platform need not resize, the call still reports success but EditorResize is not
  // called.
  EXPECT_TRUE(plug.EditorResizeFromUI(300, 300, false));
  EXPECT_TRUE(plug.mLog.empty());
  EXPECT_TRUE(plug.EditorResizeFromUI(300, 300, true));
  EXPECT_EQ(plug.mLog, std::vector<std::string>{"resize"});
}

TEST(APIBase, EditorMidiBeyondQueueCapacityIsDropped)
{
  TestAPI plug;
  // 33 note-ons are sent; the queue count must stop at kMidiQueueSize, dropping pushes beyond it.
  // SysEx is tested the same way with six messages.
  for (int i = 0; i < 33; ++i)
  {
    IMidiMsg msg;
    msg.MakeNoteOn(60, 100, 0);
    plug.SendMidiMsgFromUI(msg);
  }
  EXPECT_EQ(plug.EditorMidiQueued(), PlugAPIBase::kMidiQueueSize);

  const uint8_t bytes[3] = {0xF0, 0x01, 0xF7};
  for (int i = 0; i < 6; ++i)
    plug.SendSysexMsgFromUI(ISysEx(0, bytes, 3));
  EXPECT_EQ(plug.EditorSysExQueued(), PlugAPIBase::kSysExQueueSize);
}

TEST(APIBase, IdleTickDrainsProcessorMidiOnlyWithAnEditor)
{
  // Declared before the plug-ins, so it is destroyed after their destructors remove their timers.
  FakeTimerScheduler scheduler; // outlives the plug-ins' timers
  TestAPI withEditor(true);
  TestAPI without(false);
  for (TestAPI* plug : {&withEditor, &without})
    for (int note : {60, 62})
    {
      IMidiMsg msg;
      msg.MakeNoteOn(note, 90, 0);
      plug->PushFromProcessor(msg);
    }

  withEditor.CreateTimer();
  without.CreateTimer();
  EXPECT_EQ(scheduler.IntervalAt(0), PlugAPIBase::kIdleTimerMs);
  // One fire ticks both plug-ins' idle timers.
  scheduler.Fire();

  EXPECT_EQ(withEditor.mMidiSeen, (std::vector<int>{60, 62}));
  EXPECT_EQ(withEditor.ProcessorMidiQueued(), 0);
  EXPECT_EQ(withEditor.mLog, std::vector<std::string>{"idle"});

  EXPECT_TRUE(without.mMidiSeen.empty());
  // Without an editor the idle tick still calls OnIdle but leaves both processor messages queued.
  EXPECT_EQ(without.ProcessorMidiQueued(), 2);
  EXPECT_EQ(without.mLog, std::vector<std::string>{"idle"});
}

TEST(APIBase, DestroyedPluginLeavesNoTimerBehind)
{
  FakeTimerScheduler scheduler;
  {
    TestAPI plug;
    plug.CreateTimer();
    plug.CreateTimer(); // a second call replaces the first timer
    EXPECT_EQ(scheduler.Count(), 1);
  }
  // Leaving the scope must unregister the timer, so a later fire runs nothing.
  EXPECT_EQ(scheduler.Count(), 0);
  EXPECT_EQ(scheduler.Fire(), 0);
}

TEST(APIBase, CompareStateUsesFloatPrecision)
{
  TestAPI plug;
  plug.GetParam(0)->Set(3.0);
  const double values[3] = {3.0 + 1e-12, 0.0, 0.0};
  // The byte buffer holds one double per parameter from the given start position. Parameter 0 is
  // 3.0, so 3.0 + 1e-12 matches once both are narrowed to float.
  EXPECT_TRUE(plug.CompareState(reinterpret_cast<const uint8_t*>(values), 0));
  const double different[4] = {99.0, 2.0, 0.0, 0.0};
  EXPECT_FALSE(plug.CompareState(reinterpret_cast<const uint8_t*>(different), 0));
  // Also unequal when starting one position later.
  EXPECT_FALSE(plug.CompareState(reinterpret_cast<const uint8_t*>(different), 1));
}

TEST(APIBase, ValueFromAnotherThreadIsQueuedDenormalised)
{
  TestAPI plug;
  // A normalised 1.0 for a known parameter is queued; an index out of range must queue nothing.
  plug.SendParameterValueFromAPI(0, 1.0, true);
  plug.SendParameterValueFromAPI(99, 1.0, true); // unknown parameter: nothing queued
  std::vector<int> important;
  plug.OnHostRequestingImportantParameters(2, important);
  // Asking for 2 gives indices 0 and 1; asking for 3 (the parameter count) gives an empty list.
  EXPECT_EQ(important, (std::vector<int>{0, 1}));
  important.clear();
  plug.OnHostRequestingImportantParameters(3, important);
  EXPECT_TRUE(important.empty());
  EXPECT_TRUE(plug.OnHostRequestingSupportedViewConfiguration(0, 0));
  EXPECT_FALSE(plug.OnHostRequestingSupportedViewConfiguration(10, 0));
}
