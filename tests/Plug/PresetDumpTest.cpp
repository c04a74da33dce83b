// Tests of the preset source dumps and of the base64 text they use.
#include "support/PresetPlugin.h"
#include "support/Programs.h"

#include "Plug/PlugBase64.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::test;

namespace {

std::string ReadText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/** A default-layout plug-in whose current preset is "Lead" holding {-3.5, 4, true, 2, 440}. */
struct DumpedPlugin : PresetPlugin
{
  DumpedPlugin() : PresetPlugin(2, true, false)
  {
    MakePreset("Lead", -3.5, 4, true, 2, 440.0);
    RestorePreset(0);
  }
};

} // namespace

TEST(PresetDump, MakePresetSourceIsAppendedToTheFile)
{
  TempFolder folder;
  const std::string path = folder.File("presets.cpp");
  DumpedPlugin plug;
  ASSERT_TRUE(plug.DumpMakePresetSrc(path.c_str()));
  plug.GetParam(kPresetSwitch)->Set(0.0);
  plug.GetParam(kPresetSteps)->Set(0.0);
  ASSERT_TRUE(plug.DumpMakePresetSrc(path.c_str()));
  EXPECT_EQ(ReadText(path), "MakePreset(\"Lead\", -3.500000, 4, true, 2, 440.000000);\n"
                            "MakePreset(\"Lead\", -3.500000, 0, false, 2, 440.000000);\n");
}

TEST(PresetDump, NamedParamsSourceListsEveryParameterUnderItsIdentifier)
{
  TempFolder folder;
  const std::string path = folder.File("presets.cpp");
  DumpedPlugin plug;
  const std::vector<std::string> ids = {"kGain", "kSteps", "kSwitch", "kMode", "kFreq"};
  ASSERT_TRUE(plug.DumpMakePresetFromNamedParamsSrc(path.c_str(), ids));
  const std::string expected = "  MakePresetFromNamedParams(\"Lead\", 5,\n"
                               "    kGain, -3.500000,\n"
                               "    kSteps, 4,\n"
                               "    kSwitch, true,\n"
                               "    kMode, 2,\n"
                               "    kFreq, 440.000000);\n";
  EXPECT_EQ(ReadText(path), expected);

  // One identifier short: nothing is written.
  EXPECT_FALSE(plug.DumpMakePresetFromNamedParamsSrc(path.c_str(), {"kGain", "kSteps", "kSwitch", "kMode"}));
  EXPECT_EQ(ReadText(path), expected);
}

TEST(PresetDump, NamesAreWrittenAsStringLiteralsThatCannotBeBrokenOutOf)
{
  TempFolder folder;
  const std::string path = folder.File("presets.cpp");
  DumpedPlugin plug;
  ASSERT_TRUE(plug.ModifyCurrentPreset("a\"); Evil(); (\"\\\n\x01" "7"));
  ASSERT_TRUE(plug.DumpMakePresetSrc(path.c_str()));
  const std::string text = ReadText(path);
  EXPECT_EQ(text.substr(0, text.find(", -3.5")), "MakePreset(\"a\\\"); Evil(); (\\\"\\\\\\012\\0017\"");
}

TEST(PresetDump, BlobOfALargeSnapshotRemakesTheSamePreset)
{
  TempFolder folder;
  const std::string path = folder.File("blob.cpp");
  PresetPlugin plug(2);
  plug.mLabel = std::string(kMaxPresetLabelLen, 'q');
  // Larger than any fixed text buffer a dump might have used.
  IByteChunk big;
  for (int i = 0; i < 4000; ++i)
    big.PutBool(i % 3 == 0);
  ASSERT_TRUE(plug.MakePresetFromChunk("Big", big));
  ASSERT_TRUE(plug.RestorePreset(1)); // captured, and now current
  plug.SetCurrentPresetIdx(0);
  ASSERT_TRUE(plug.DumpPresetBlob(path.c_str()));

  const std::string text = ReadText(path);
  const std::string head = "MakePresetFromBlob(\"Big\", \"";
  const std::string tail = "\", 4000);\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string blob = text.substr(head.size(), text.size() - head.size() - tail.size());
  EXPECT_EQ(blob, EncodeBase64(big.GetData(), 4000));

  PresetPlugin remade(1);
  ASSERT_TRUE(remade.MakePresetFromBlob("Big", blob.c_str(), 4000));
  const IByteChunk& chunk = remade.GetPreset(0)->mChunk;
  ASSERT_EQ(chunk.Size(), 4000);
  EXPECT_EQ(std::string(chunk.GetData(), chunk.GetData() + 4000), std::string(big.GetData(), big.GetData() + 4000));
}

TEST(PresetDump, NothingIsWrittenWithoutACurrentPresetOrAWritableFile)
{
  TempFolder folder;
  const std::string path = folder.File("blob.cpp");
  PresetPlugin plug(1);
  plug.PruneUninitializedPresets();
  EXPECT_FALSE(plug.DumpPresetBlob(path.c_str()));
  EXPECT_FALSE(std::ifstream(path).good());
  // Without a preset the name is empty; the values are still there to write.
  EXPECT_TRUE(plug.DumpMakePresetSrc(path.c_str()));
  EXPECT_EQ(ReadText(path).substr(0, 15), "MakePreset(\"\", ");

  const std::string inMissingFolder = folder.File("missing/src.cpp");
  for (const char* bad : {static_cast<const char*>(nullptr), "", inMissingFolder.c_str(), folder.Path().c_str()})
    EXPECT_FALSE(plug.DumpMakePresetSrc(bad)) << (bad ? bad : "null");
}

TEST(Base64, KnownTextsBothWays)
{
  const struct
  {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}};
  for (const auto& c : cases)
  {
    const std::string bytes = c.bytes;
    EXPECT_EQ(EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), c.text);
    std::vector<uint8_t> decoded(bytes.size() + 4, 0xEE);
    ASSERT_EQ(DecodeBase64(c.text, decoded.data(), decoded.size()), bytes.size()) << c.text;
    EXPECT_EQ(std::string(decoded.begin(), decoded.begin() + static_cast<long>(bytes.size())), bytes);
    EXPECT_EQ(decoded[bytes.size()], 0xEE) << "nothing written past the decoded bytes";
  }
}

TEST(Base64, DecodingStopsAtTheFirstForeignCharacterOrAFullBuffer)
{
  uint8_t out[8] = {};
  EXPECT_EQ(DecodeBase64("Zm9v Ym", out, sizeof(out)), 3u);
  EXPECT_EQ(DecodeBase64("Zm9vYmFy", out, 4), 4u);
  EXPECT_EQ(out[3], 'b');
  EXPECT_EQ(DecodeBase64(nullptr, out, sizeof(out)), 0u);
  EXPECT_EQ(DecodeBase64("Zm9v", nullptr, 0), 0u);
}
