// Tests of presets: making, recalling, capturing and naming them, and the preset list chunk.
#include "support/PresetPlugin.h"

#include "Plug/PlugBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::test;

namespace {

/** The float64 values of a default-layout snapshot. */
std::vector<double> Values(const IByteChunk& chunk)
{
  // The byte size divided by eight gives the count, so a trailing partial value is dropped. For
  // example, a 20-byte chunk gives two values.
  std::vector<double> values(static_cast<size_t>(chunk.Size()) / sizeof(double));
  // Copied with memcpy rather than read through a cast pointer, which makes no alignment
  // assumption about the chunk's bytes. Skipped when not even one whole value fits.
  if (!values.empty())
    std::memcpy(values.data(), chunk.GetData(), values.size() * sizeof(double));
  return values;
}

std::vector<double> CurrentValues(const PresetPlugin& plug)
{
  std::vector<double> values;
  // Reads the live values in parameter index order, the order the making operations write, so the
  // two vectors compare element by element.
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->Value());
  return values;
}

/** A plug-in with the default state layout: the making operations write that layout. */
struct PlainPlugin : PresetPlugin
{
  // Three slots by default; the slot-filling tests below count on exactly three.
  explicit PlainPlugin(int nPresets = 3) : PresetPlugin(nPresets, true, false) {}
};

} // namespace

TEST(PresetMaking, MakePresetTakesOneValuePerParameterAndWholeNumbersForSwitchesAndCounts)
{
  PlainPlugin plug;
  // Values come in parameter order. Whole-number parameters are cut toward zero rather than
  // rounded, so 4.9 is stored as 4.0, and true is stored as 1.0.
  EXPECT_TRUE(plug.MakePreset("Lead", -3.5, 4.9, true, kPresetMode, 440.0));
  const IPreset* preset = plug.GetPreset(0);
  EXPECT_TRUE(preset->mInitialized);
  EXPECT_STREQ(preset->mName, "Lead");
  EXPECT_EQ(Values(preset->mChunk), (std::vector<double>{-3.5, 4.0, 1.0, 3.0, 440.0}));

  // A second preset goes into the next free slot; a wrong number of values makes nothing.
  EXPECT_FALSE(plug.MakePreset("Short", 1.0, 2, false));
  // The failed call claimed no slot, so the next successful one still lands in slot 1.
  EXPECT_FALSE(plug.GetPreset(1)->mInitialized);
  EXPECT_TRUE(plug.MakePreset("Pad", 0.0, 1, false, 0, 100.0));
  EXPECT_STREQ(plug.GetPresetName(1), "Pad");

  // With every slot taken, nothing is made.
  EXPECT_TRUE(plug.MakePreset("Bass", 0.0, 1, false, 0, 100.0));
  // With slot 2 taken by the third call, the fourth finds no free slot and the earlier names stay
  // as they were.
  EXPECT_FALSE(plug.MakePreset("Extra", 0.0, 1, false, 0, 100.0));
  EXPECT_STREQ(plug.GetPresetName(2), "Bass");
}

TEST(PresetMaking, NamedParamsOverlayTheCurrentValues)
{
  PlainPlugin plug;
  // Gain is set first to show that parameters not named in the call take their live value.
  plug.GetParam(kPresetGain)->Set(6.0);
  // After the name come a pair count and then index/value pairs; here one pair sets kPresetMode to
  // 2.
  EXPECT_TRUE(plug.MakePresetFromNamedParams("One", 1, kPresetMode, 2));
  std::vector<double> expected = CurrentValues(plug);
  expected[kPresetMode] = 2.0;
  EXPECT_EQ(Values(plug.GetPreset(0)->mChunk), expected);

  // A value equal to any marker a maker might use is stored as given.
  EXPECT_TRUE(plug.MakePresetFromNamedParams("Two", 2, kPresetGain, 9.999e-8, kPresetSteps, 7.8));
  // The expectation is rebuilt from the live values. 7.8 for kPresetSteps is stored as 7.0, the
  // same cut toward zero as MakePreset.
  expected = CurrentValues(plug);
  expected[kPresetGain] = 9.999e-8;
  expected[kPresetSteps] = 7.0;
  EXPECT_EQ(Values(plug.GetPreset(1)->mChunk), expected);
}

TEST(PresetMaking, NamedParamsWithABadIndexOrCountMakeNothing)
{
  PlainPlugin plug;
  const std::string before = plug.Fingerprint();
  // Each call breaks one rule: an index one past the last, a negative index, a count of two with
  // only one pair given, and a fractional index. None may leave a change that the fingerprint
  // would show.
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 1, kNumPresetParams, 1.0));
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 1, -1, 1.0));
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 2, kPresetGain, 1.0));
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 1, 1.5, 1.0));
  EXPECT_EQ(plug.Fingerprint(), before);
}

TEST(PresetMaking, DefaultPresetsFillOnlyTheFreeSlots)
{
  PlainPlugin plug;
  ASSERT_TRUE(plug.MakePreset("Mine", 1.0, 1, true, 0, 50.0));
  plug.GetParam(kPresetGain)->Set(-6.0);
  // Slot 0 keeps its gain of 1.0 even though the live gain is now -6. Only the free slots 1 and 2
  // are filled, each with the live values.
  plug.EnsureDefaultPreset();
  EXPECT_STREQ(plug.GetPresetName(0), "Mine");
  EXPECT_EQ(Values(plug.GetPreset(0)->mChunk)[kPresetGain], 1.0);
  for (int i : {1, 2})
  {
    EXPECT_TRUE(plug.GetPreset(i)->mInitialized);
    EXPECT_STREQ(plug.GetPresetName(i), "Empty");
    EXPECT_EQ(Values(plug.GetPreset(i)->mChunk), CurrentValues(plug));
  }

  PlainPlugin other;
  // Returns how many slots were filled. On a fresh three-slot plug-in, asking for two fills slots
  // 0 and 1, and a null name gives "Empty". A later request for five fills only the one slot left.
  EXPECT_EQ(other.MakeDefaultPreset(nullptr, 2), 2);
  EXPECT_STREQ(other.GetPresetName(1), "Empty");
  EXPECT_EQ(other.MakeDefaultPreset("More", 5), 1) << "only one slot was left";
}

TEST(PresetMaking, BlobsAndChunks)
{
  PlainPlugin plug;
  // Three bytes as base64 into five: the last two stay zero.
  const uint8_t bytes[] = {0xFB, 0x00, 0x7F};
  EXPECT_TRUE(plug.MakePresetFromBlob("Blob", EncodeBase64(bytes, 3).c_str(), 5));
  const IByteChunk& chunk = plug.GetPreset(0)->mChunk;
  ASSERT_EQ(chunk.Size(), 5);
  EXPECT_EQ(std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + 5), (std::vector<uint8_t>{0xFB, 0, 0x7F, 0, 0}));

  // A negative size is refused before anything is stored, so slot 1 stays free for the chunk copy
  // below.
  EXPECT_FALSE(plug.MakePresetFromBlob("Negative", "AAAA", -1));
  EXPECT_FALSE(plug.GetPreset(1)->mInitialized);

  IByteChunk source;
  const double v = 2.5;
  source.Put(&v);
  // The chunk is stored as it stands: one double of 2.5 reads back as exactly one value.
  EXPECT_TRUE(plug.MakePresetFromChunk("Copy", source));
  EXPECT_EQ(Values(plug.GetPreset(1)->mChunk), std::vector<double>{2.5});
}

TEST(PresetMaking, PruningKeepsTheInitialisedInOrderAndTheCurrentIndex)
{
  PlainPlugin plug(4);
  plug.MakePreset("A", 0.0, 0, false, 0, 20.0);
  plug.GetPreset(1)->mInitialized = false;
  // A pair count of zero stores the live values unchanged into the first free slot.
  plug.MakePresetFromNamedParams("B", 0);
  plug.SetCurrentPresetIdx(3);
  // Uninitialised slots are dropped and the rest keep their order. The current index of 3 is not
  // adjusted, although only two presets remain.
  plug.PruneUninitializedPresets();
  ASSERT_EQ(plug.NPresets(), 2);
  EXPECT_STREQ(plug.GetPresetName(0), "A");
  EXPECT_STREQ(plug.GetPresetName(1), "B");
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 3);
  // The index now lies outside the list: nothing that uses it may reach past the end.
  EXPECT_FALSE(plug.ModifyCurrentPreset("X"));
  EXPECT_FALSE(plug.RestorePreset(plug.GetCurrentPresetIdx()));
  // An index outside the list gives an empty name rather than a null pointer.
  EXPECT_STREQ(plug.GetPresetName(plug.GetCurrentPresetIdx()), "");
}

TEST(PresetRecall, RecallSetsTheValuesRunsTheHandlersAndTellsTheEditor)
{
  PlainPlugin plug;
  ASSERT_TRUE(plug.MakePreset("A", 12.0, 5, true, 2, 880.0));
  ASSERT_TRUE(plug.MakePreset("B", -12.0, 1, false, 0, 55.0));
  // Zeroed so that only the handler calls made by the recall are counted.
  plug.mParamChanges = 0;

  // Recalling applies every parameter, one handler call each, tagged kPresetRecall. It then
  // reports exactly one preset change and one editor update.
  EXPECT_TRUE(plug.RestorePreset(1));
  EXPECT_EQ(CurrentValues(plug), (std::vector<double>{-12.0, 1.0, 0.0, 0.0, 55.0}));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 1);
  EXPECT_EQ(plug.mParamChanges, kNumPresetParams);
  EXPECT_EQ(plug.mLastSource, kPresetRecall);
  EXPECT_EQ(plug.mPresetsModified, 1);
  EXPECT_EQ(plug.mEditorUpdates, 1);

  // Recall by name makes the matching slot current, just as recall by index does.
  EXPECT_TRUE(plug.RestorePreset("A"));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
  EXPECT_DOUBLE_EQ(plug.GetParam(kPresetGain)->Value(), 12.0);
}

TEST(PresetRecall, RecallingAFreePresetCapturesTheStateUnderTheNextUserPresetName)
{
  PlainPlugin plug;
  plug.GetPreset(1)->SetName("user preset 1");
  plug.GetParam(kPresetFreq)->Set(3000.0);
  // Slot 2 is free, so recalling it stores the live state instead of applying anything. With "user
  // preset 1" already in use, the capture is named "user preset 2".
  EXPECT_TRUE(plug.RestorePreset(2));
  EXPECT_STREQ(plug.GetPresetName(2), "user preset 2");
  EXPECT_TRUE(plug.GetPreset(2)->mInitialized);
  EXPECT_EQ(Values(plug.GetPreset(2)->mChunk), CurrentValues(plug));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
  EXPECT_EQ(plug.mParamChanges, 0) << "a capture applies nothing";
}

TEST(PresetRecall, BadIndicesNamesAndSnapshotsChangeNothing)
{
  PlainPlugin plug;
  ASSERT_TRUE(plug.MakePreset("A", 1.0, 1, false, 1, 100.0));
  IByteChunk damaged; // two and a half values: the plug-in's reader refuses it
  damaged.Resize(20);
  // Making accepts any chunk; only recall checks whether the plug-in can read it.
  ASSERT_TRUE(plug.MakePresetFromChunk("Damaged", damaged));
  plug.GetParam(kPresetGain)->Set(5.0);
  const std::string before = plug.Fingerprint();

  // Negative, one past the last of three slots, far past, and the lowest int. The lowest int is
  // written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  for (int idx : {-1, 3, 1000, -2147483647 - 1})
    EXPECT_FALSE(plug.RestorePreset(idx)) << idx;
  EXPECT_FALSE(plug.RestorePreset(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(plug.RestorePreset(""));
  EXPECT_FALSE(plug.RestorePreset("a")) << "names compare exactly";
  EXPECT_FALSE(plug.RestorePreset(1)) << "a snapshot the plug-in cannot read is not recalled";
  EXPECT_EQ(plug.Fingerprint(), before);
  EXPECT_STREQ(plug.GetPresetName(-1), "");
  // Out of range, GetPreset gives null while GetPresetName gives an empty string.
  EXPECT_EQ(plug.GetPreset(-1), nullptr);
}

TEST(PresetRecall, ModifyCurrentPresetStoresTheStateAndKeepsTheNameUnlessGiven)
{
  // Unlike PlainPlugin, this plug-in's snapshot carries mLabel as well as the parameters, so the
  // stored bytes are compared with SerializeState output rather than with Values.
  PresetPlugin plug;
  plug.mLabel = "modified";
  plug.GetParam(kPresetSteps)->Set(8.0);
  EXPECT_TRUE(plug.ModifyCurrentPreset());
  IPreset* preset = plug.GetPreset(0);
  EXPECT_TRUE(preset->mInitialized) << "a preset that holds a snapshot is initialised";
  // The slot keeps the name it had when free; only the snapshot is replaced.
  EXPECT_STREQ(preset->mName, "empty");
  IByteChunk state;
  plug.SerializeState(state);
  EXPECT_EQ(preset->mChunk.Size(), state.Size());
  EXPECT_EQ(std::memcmp(preset->mChunk.GetData(), state.GetData(), static_cast<size_t>(state.Size())), 0);

  EXPECT_TRUE(plug.ModifyCurrentPreset("Renamed"));
  EXPECT_STREQ(preset->mName, "Renamed");
  // Recalling it now recalls it; it is not captured again under a user preset name.
  EXPECT_TRUE(plug.RestorePreset(0));
  EXPECT_STREQ(preset->mName, "Renamed");
}

TEST(PresetNames, NamesAreCutToTheFieldOnACharacterBoundaryAndTerminated)
{
  IPreset preset;
  // 254 bytes of 'a' put the second byte of the two-byte character at byte 255, the last byte the
  // field can hold. The whole character is dropped rather than split, leaving 254 bytes.
  std::string name(254, 'a');
  preset.SetName((name + "\xC3\xA9" + "tail").c_str()); // a two-byte character across the last byte
  EXPECT_EQ(std::strlen(preset.mName), 254u);
  preset.SetName(std::string(300, 'b').c_str());
  // 255 bytes is the most the field keeps before its terminator.
  EXPECT_EQ(std::strlen(preset.mName), 255u);
  preset.SetName(nullptr);
  EXPECT_STREQ(preset.mName, "");

  // Each case gives the text, a byte limit and the bytes FitUTF8 should keep. For example, "a"
  // plus a two-byte character kept to 2 bytes keeps 1, because the character would be split, while
  // a limit of 3 keeps all 3. Bytes with no lead byte before them are cut right at the limit.
  const struct
  {
    const char* text;
    int maxBytes;
    int expected;
  } cases[] = {{"abc", 5, 3},         {"abcdef", 3, 3},          {"a\xC3\xA9", 2, 1},          {"a\xC3\xA9", 3, 3},
               {"\xE2\x82\xAC", 2, 0}, {"x\xF0\x9F\x8E\xB5", 4, 1}, {"x\xF0\x9F\x8E\xB5", 5, 5}, {"\x80\x80\x80", 2, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(FitUTF8(c.text, c.maxBytes), c.expected) << c.text << " in " << c.maxBytes;
}

TEST(PresetList, OneFreePresetIsTenBytes)
{
  PresetPlugin plug(1);
  IByteChunk chunk;
  EXPECT_TRUE(plug.SerializePresets(chunk));
  // A four-byte length of 5, then the five name bytes with no terminator, then a zero flag marking
  // the slot free with no snapshot after it.
  const uint8_t expected[] = {5, 0, 0, 0, 'e', 'm', 'p', 't', 'y', 0};
  ASSERT_EQ(chunk.Size(), 10);
  EXPECT_EQ(std::memcmp(chunk.GetData(), expected, sizeof(expected)), 0);
}

TEST(PresetList, RoundTripRestoresNamesSnapshotsAndFreeSlotsThenRecallsTheCurrentPreset)
{
  PresetPlugin writer;
  writer.mLabel = "first";
  // Sets all five parameters, normalised, in index order, so the snapshot captured next holds
  // these values and the label.
  writer.SetNormalized({0.9, 0.5, 1.0, 0.0, 0.25});
  ASSERT_TRUE(writer.RestorePreset(0)); // captured as "user preset 1"
  writer.mLabel = "second";
  writer.SetNormalized({0.1, 0.0, 0.0, 1.0, 0.75});
  ASSERT_TRUE(writer.RestorePreset(1));
  ASSERT_TRUE(writer.ModifyCurrentPreset("Second"));
  IByteChunk list;
  ASSERT_TRUE(writer.SerializePresets(list));

  // The reader holds an older snapshot in the slot that the list has free; its current preset is 0.
  PresetPlugin reader;
  reader.RestorePreset(2);
  reader.SetCurrentPresetIdx(0);
  // CheckPresets walks the list without applying it and must agree with UnserializePresets. Both
  // return the offset just past the last record, here the whole chunk because reading starts at 0.
  EXPECT_EQ(reader.CheckPresets(list, 0), list.Size());
  EXPECT_EQ(reader.UnserializePresets(list, 0), list.Size());

  IByteChunk readBack;
  ASSERT_TRUE(reader.SerializePresets(readBack));
  ASSERT_EQ(readBack.Size(), list.Size());
  // Writing out what was read reproduces the list byte for byte, so names, free flags and
  // snapshots round-trip exactly. The free record also clears the reader's older snapshot in slot
  // 2.
  EXPECT_EQ(std::memcmp(readBack.GetData(), list.GetData(), static_cast<size_t>(list.Size())), 0);
  EXPECT_STREQ(reader.GetPresetName(0), "user preset 1");
  EXPECT_STREQ(reader.GetPresetName(1), "Second");
  EXPECT_FALSE(reader.GetPreset(2)->mInitialized) << "a record without a snapshot leaves its slot free";
  EXPECT_EQ(reader.GetPreset(2)->mChunk.Size(), 0);
  // The current preset (0) was recalled after the list was read.
  EXPECT_EQ(reader.mLabel, "first");
  // 0.9 is the gain the writer had when slot 0 was captured, so the reader now holds the first
  // snapshot's state.
  EXPECT_NEAR(reader.GetParam(kPresetGain)->GetNormalized(), 0.9, 1e-9);
}

TEST(PresetList, AListCutShortOrWithAnUnreadableSnapshotChangesNothing)
{
  PresetPlugin writer;
  // Two captures give two records with snapshots and one free record, so the cuts below fall
  // inside names, flags and snapshots.
  writer.RestorePreset(0);
  writer.RestorePreset(1);
  IByteChunk list;
  ASSERT_TRUE(writer.SerializePresets(list));

  PresetPlugin reader;
  reader.mLabel = "untouched";
  reader.SetNormalized({0.3, 0.3, 1.0, 0.5, 0.3});
  reader.RestorePreset(1);
  const std::string before = reader.Fingerprint();
  // Every cut, including one inside the second record's name: nothing is half read.
  for (int size = 0; size < list.Size(); ++size)
  {
    IByteChunk cut;
    cut.PutBytes(list.GetData(), size);
    // Every size from empty to one byte short is refused with -1, by the reader and by the checker
    // alike.
    EXPECT_EQ(reader.UnserializePresets(cut, 0), -1) << size;
    EXPECT_EQ(reader.CheckPresets(cut, 0), -1) << size;
  }
  // A negative start offset is refused even for a whole list.
  EXPECT_EQ(reader.UnserializePresets(list, -1), -1);

  // A snapshot whose label is longer than the plug-in accepts.
  IByteChunk bad;
  // A record built by hand in the list layout: a name, an initialised flag of 1, then a snapshot
  // made of a label and one double per parameter.
  bad.PutStr("x");
  const uint8_t initialized = 1;
  bad.Put(&initialized);
  // The label is one byte longer than kMaxPresetLabelLen. Every other part of the record is
  // complete, so only the label can cause the refusal.
  bad.PutStr(std::string(kMaxPresetLabelLen + 1, 'L').c_str());
  for (int i = 0; i < kNumPresetParams; ++i)
  {
    const double v = 0.0;
    bad.Put(&v);
  }
  EXPECT_EQ(reader.UnserializePresets(bad, 0), -1);
  // One fingerprint covers both the cut lists and the bad label, so neither may have applied part
  // of a list.
  EXPECT_EQ(reader.Fingerprint(), before);
}

TEST(PresetList, ALongNameIsCutToTheField)
{
  PresetPlugin plug(2);
  IByteChunk list;
  const uint8_t initialized = 1;
  const uint8_t free = 0;
  // The first record is initialised with the live state as its snapshot. The second has a 400-byte
  // name and is marked free, so no snapshot follows it.
  list.PutStr("current");
  list.Put(&initialized);
  plug.SerializeState(list);
  list.PutStr(std::string(400, 'n').c_str());
  list.Put(&free);
  EXPECT_EQ(plug.UnserializePresets(list, 0), list.Size());
  EXPECT_STREQ(plug.GetPresetName(0), "current");
  // A name longer than the field is cut to 255 bytes, as SetName cuts, rather than the list being
  // refused.
  EXPECT_EQ(std::strlen(plug.GetPresetName(1)), 255u);
}

TEST(PresetList, SerializingAppendsAfterWhatTheChunkHolds)
{
  PresetPlugin plug(2);
  IByteChunk chunk;
  const int32_t prefix = 77;
  // Four bytes written first: reading and checking from offset 4 both return the full size, which
  // holds only if the list was appended after the prefix.
  chunk.Put(&prefix);
  ASSERT_TRUE(plug.SerializePresets(chunk));
  EXPECT_EQ(plug.UnserializePresets(chunk, 4), chunk.Size());
  EXPECT_EQ(plug.CheckPresets(chunk, 4), chunk.Size());
}
