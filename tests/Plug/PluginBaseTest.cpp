// Tests of the plug-in base: parameter-value state, identity texts, presets and parameter range operations.
#include "Plug/PlugAPIBase.h"
#include "Plug/PlugByteChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace plug;

namespace {

// Drives PlugAPIBase through a TestPlugin built from MakeConfig, whose parameters are doubles in
// 0..10 with step 0.5 and default 0.5. TestPlugin records each OnParamChange call with its source.
// The state tests write parameter values into an IByteChunk and read them back, checking sizes,
// constraining, a chunk that ends early and a negative start. Other tests cover version and
// identity texts, preset names, and the range helpers that initialise, clone, copy, default and
// visit parameters by group.
Config MakeConfig(int nParams)
{
  Config config;
  config.paramCount = nParams;
  config.presetCount = 1;
  config.channelIO = "1-1 2-2";
  config.pluginName = "KVOR";
  config.productName = "KVOR";
  config.makerName = "Quelvane";
  config.vendorVersion = PackVersion(4, 0, 0);
  config.uniqueCode = FourCC("KVR1");
  config.makerCode = FourCC("Qlvn");
  config.stateChunks = true;
  config.hasEditor = true;
  config.editorWidth = 171;
  config.editorHeight = 596;
  config.minEditorWidth = 85;
  config.maxEditorWidth = 342;
  config.minEditorHeight = 298;
  config.maxEditorHeight = 1192;
  config.bundleID = "com.Quelvane.vst3.KVOR";
  return config;
}

class TestPlugin : public PlugAPIBase
{
public:
  explicit TestPlugin(int nParams) : PlugAPIBase(MakeConfig(nParams), kAPIVST3)
  {
    for (int i = 0; i < nParams; ++i)
      GetParam(i)->InitDouble(("P" + std::to_string(i)).c_str(), 0.5, 0.0, 10.0, 0.5);
  }
  // Recording every call lets tests count resets and check that restored values arrive as
  // kPresetRecall.
  void OnParamChange(int paramIdx, EParamSource source, int) override { mChanges.push_back({paramIdx, source}); }

  struct Change
  {
    int idx;
    EParamSource source;
  };
  std::vector<Change> mChanges;
};

} // namespace

TEST(PluginBaseState, ElevenParametersSerialiseToEightyEightBytes)
{
  TestPlugin plug(11);
  IByteChunk chunk;
  EXPECT_TRUE(plug.SerializeParams(chunk));
  // Each value takes 8 bytes, so eleven parameters give 11 * 8 = 88.
  EXPECT_EQ(chunk.Size(), 88);
}

TEST(PluginBaseState, RoundTripRestoresValuesAndResetsEveryParameter)
{
  TestPlugin writer(5);
  for (int i = 0; i < 5; ++i)
    writer.GetParam(i)->Set(i * 1.5);
  IByteChunk chunk;
  ASSERT_TRUE(writer.SerializeState(chunk));

  TestPlugin reader(5);
  // The return value is the position after the last byte read, 5 * 8 = 40, and each parameter
  // reports one change.
  EXPECT_EQ(reader.UnserializeState(chunk, 0), 40);
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(reader.GetParam(i)->Value(), i * 1.5);
  ASSERT_EQ(reader.mChanges.size(), 5u);
  for (const auto& change : reader.mChanges)
    EXPECT_EQ(change.source, kPresetRecall);
}

TEST(PluginBaseState, ChunkEndingInsideTheValuesSetsTheCutParameterToConstrainedZero)
{
  TestPlugin plug(6);
  // Re-initialised to 0.15..7.0, so the 0 it falls back to is constrained up to 0.15.
  plug.GetParam(3)->InitDouble("Freq", 2.0, 0.15, 7.0, 0.01); // 0 lies below its range
  for (int i = 4; i < 6; ++i)
    plug.GetParam(i)->Set(7.0);

  IByteChunk chunk;
  for (double v : {1.0, 2.0, 3.0})
    chunk.Put(&v);
  // Three values for six parameters means the fourth read fails and -1 is returned. Parameters 4
  // and 5 keep 7.0 because reading stops there.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1);
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(2)->Value(), 3.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(3)->Value(), 0.15);
  EXPECT_DOUBLE_EQ(plug.GetParam(4)->Value(), 7.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(5)->Value(), 7.0);
  EXPECT_EQ(plug.mChanges.size(), 6u) << "the reset runs for every parameter";
}

TEST(PluginBaseState, NegativeStartChangesNoValueButStillResets)
{
  TestPlugin plug(3);
  plug.GetParam(1)->Set(4.0);
  IByteChunk chunk;
  const double v = 9.0;
  chunk.Put(&v);
  // A start of -1 reads nothing and returns -1, yet the reset still calls OnParamChange once per
  // parameter.
  EXPECT_EQ(plug.UnserializeParams(chunk, -1), -1);
  EXPECT_DOUBLE_EQ(plug.GetParam(1)->Value(), 4.0);
  EXPECT_EQ(plug.mChanges.size(), 3u);
}

TEST(PluginBaseState, StoredValuesAreConstrainedOnTheWayIn)
{
  TestPlugin plug(2);
  plug.GetParam(1)->InitInt("Switch", 0, 0, 1);
  IByteChunk chunk;
  for (double v : {42.0, 0.6})
    chunk.Put(&v);
  plug.UnserializeParams(chunk, 0);
  // 42 is limited to 10, and 0.6 on the 0..1 int parameter rounds to 1.
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 10.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(1)->Value(), 1.0);
}

TEST(PluginBaseIdentity, VersionApiAndBuildTexts)
{
  TestPlugin plug(0);
  // Version 4.0.0 packs to 0x00040000, and its decimal form is 40000.
  EXPECT_EQ(plug.GetPluginVersion(false), 0x00040000);
  EXPECT_EQ(plug.GetPluginVersion(true), 40000);
  StrBuf text;
  plug.GetPluginVersionStr(text);
  EXPECT_STREQ(text.Get(), "v4.0.0");
  EXPECT_STREQ(plug.GetAPIStr(), "VST3");
  plug.GetBuildInfoStr(text, "Dec 16 2026", "13:32:31");
  // The seconds are dropped from the time, and the text ends in a space.
  EXPECT_STREQ(text.Get(), "v4.0.0 VST3 (x86-64), built on Dec 16 2026 at 13:32 ");
  EXPECT_EQ(plug.GetUniqueID(), FourCC("KVR1"));
  EXPECT_EQ(plug.GetMfrID(), FourCC("Qlvn"));
  EXPECT_STREQ(plug.GetBundleID(), "com.Quelvane.vst3.KVOR");
}

TEST(PluginBasePresets, SlotsStartEmptyAndNamesAreBounded)
{
  TestPlugin plug(1);
  EXPECT_EQ(plug.NPresets(), 1);
  EXPECT_STREQ(plug.GetPresetName(0), "empty");
  EXPECT_STREQ(plug.GetPresetName(-1), "");
  EXPECT_STREQ(plug.GetPresetName(1), "");
  EXPECT_FALSE(plug.GetPreset(0)->mInitialized);

  const std::string longName(400, 'n');
  plug.GetPreset(0)->SetName(longName.c_str());
  // Preset names are cut to at most 255 characters.
  EXPECT_EQ(std::strlen(plug.GetPresetName(0)), 255u);
}

TEST(PluginBaseRanges, InitCopyDefaultAndGroups)
{
  TestPlugin plug(6);
  // Fills parameters 0..2 with default 1 in the range 0..4. The third argument, 1, is added to
  // each index in the formatted name, giving Band 1..3.
  plug.InitParamRange(0, 2, 1, "Band %d", 1.0, 0.0, 4.0, 1.0, "dB", 0, "EQ");
  EXPECT_STREQ(plug.GetParam(0)->GetName(), "Band 1");
  EXPECT_STREQ(plug.GetParam(2)->GetName(), "Band 3");
  EXPECT_STREQ(plug.GetParam(2)->GetGroup(), "EQ");

  // Clones parameters 0..1 onto 3..4, replacing Band with Copy in the names and setting the group
  // to Copies.
  plug.CloneParamRange(0, 1, 3, "Band", "Copy", "Copies");
  EXPECT_STREQ(plug.GetParam(3)->GetName(), "Copy 1");
  EXPECT_STREQ(plug.GetParam(4)->GetGroup(), "Copies");

  plug.GetParam(0)->Set(3.0);
  plug.GetParam(1)->Set(2.0);
  plug.CopyParamValues("EQ", "Copies"); // the target group is shorter: it takes as many values as it has
  EXPECT_DOUBLE_EQ(plug.GetParam(3)->Value(), 3.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(4)->Value(), 2.0);

  // Only EQ members return to their default of 1; parameter 3, in Copies, keeps 3.
  plug.DefaultParamValues("EQ");
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(3)->Value(), 3.0);

  int visited = 0;
  plug.ForParamInGroup("Copies", [&](int, IParam&) { ++visited; });
  EXPECT_EQ(visited, 2);

  const std::string longFormat(40, 'x');
  // A formatted name is cut to 31 bytes, like any other name.
  plug.InitParamRange(5, 5, 0, longFormat.c_str(), 0.0, 0.0, 1.0, 0.1);
  EXPECT_EQ(std::strlen(plug.GetParam(5)->GetName()), 31u);
}
