// Program and bank files laid out as other writers lay them out, built here byte by byte: which the loaders take,
// and what they take from them.
#include "support/PresetPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::test;

namespace {

/** The files' header fields: four-character codes as they read, int32 and float32 big-endian. */
struct FileBytes
{
  std::string mBytes;

  FileBytes& Code(const char* four)
  {
    mBytes.append(four, 4);
    return *this;
  }
  FileBytes& Int(int64_t value) // int64 so that 0xFFFFFFFF-style fields can be written as they are
  {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
      mBytes += static_cast<char>((v >> shift) & 0xFF);
    return *this;
  }
  FileBytes& Float(float value)
  {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return Int(bits);
  }
  FileBytes& Name(const std::string& name) // a zero-filled 28-byte field
  {
    mBytes += name + std::string(28 - name.size(), '\0');
    return *this;
  }
  FileBytes& Zeros(size_t count)
  {
    mBytes.append(count, '\0');
    return *this;
  }
  FileBytes& Raw(const std::string& bytes)
  {
    mBytes += bytes;
    return *this;
  }
};

/** The state of the test plug-in in its own (native, little-endian) layout: the label, then five float64. */
std::string NativeInt(int32_t value)
{
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string State(const std::string& label, const std::vector<double>& plain)
{
  std::string bytes = NativeInt(static_cast<int32_t>(label.size())) + label;
  for (double v : plain)
    bytes.append(reinterpret_cast<const char*>(&v), 8);
  return bytes;
}

const std::string kMarker = NativeInt(0x70666674) + NativeInt(0x00010000);

/** Gain, steps, switch, mode, frequency: plain values and the same as normalised ones. */
const std::vector<double> kWarm = {-6.5, 3, 1, 2, 880};
const std::vector<double> kDark = {12, 8, 0, 0, 20};
const std::vector<double> kSoft = {0, 2, 0, 1, 1000};
const std::vector<double> kLoud = {24, 8, 1, 2, 20000};
const std::vector<float> kBright = {0.75f, 0.5f, 1.f, 1.f, 0.25f};
const std::vector<float> kDim = {0.25f, 0.125f, 0.f, 0.5f, 0.75f};
const std::vector<float> kFlat = {0.5f, 0.25f, 0.f, 0.f, 0.5f};
const std::vector<float> kFull = {1.f, 1.f, 1.f, 1.f, 1.f};

/** A program header up to its name, with the fields a test wants to vary. */
FileBytes ProgramHeader(int64_t byteSize, const char* form, int64_t count, const std::string& name,
                        int64_t formatVersion = 1, const char* code = "KvPt", int64_t pluginVersion = 10203)
{
  FileBytes f;
  f.Code("CcnK").Int(byteSize).Code(form).Int(formatVersion).Code(code).Int(pluginVersion).Int(count).Name(name);
  return f;
}

std::string ParamsProgram(const std::string& name, const std::vector<float>& values, int64_t count = 5,
                          int64_t byteSize = 0)
{
  FileBytes f = ProgramHeader(byteSize, "FxCk", count, name);
  for (float v : values)
    f.Float(v);
  return f.mBytes;
}

/** A bank header: magic, byte size, form, format version, code, plug-in version, count, current, 124 zero bytes. */
FileBytes BankHeader(int64_t byteSize, const char* form, int64_t count, int64_t current, int64_t formatVersion = 2)
{
  FileBytes f;
  f.Code("CcnK").Int(byteSize).Code(form).Int(formatVersion).Code("KvPt").Int(10203).Int(count).Int(current).Zeros(124);
  return f;
}

/** One record of a preset list: name length, name, initialised flag, snapshot. */
std::string Record(const std::string& name, const std::string& snapshot)
{
  const std::string flagged = snapshot.empty() ? std::string(1, '\0') : "\x01" + snapshot;
  return NativeInt(static_cast<int32_t>(name.size())) + name + flagged;
}

IByteChunk Chunk(const std::string& bytes)
{
  IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

std::string SnapshotOf(const PresetPlugin& plug, int idx)
{
  const IByteChunk& c = plug.GetPreset(idx)->mChunk;
  return std::string(reinterpret_cast<const char*>(c.GetData()), static_cast<size_t>(c.Size()));
}

/** A reader with presets and a state of its own: preset 0 "Mine" (current), 1 "Other", 2 "Spare", state "reader". */
void Prepare(PresetPlugin& reader)
{
  reader.mLabel = "mine";
  reader.SetNormalized({0.5, 0.5, 0.0, 0.5, 0.5});
  reader.ModifyCurrentPreset("Mine");
  reader.RestorePreset(1);
  reader.mLabel = "other";
  reader.SetNormalized({0.1, 0.2, 1.0, 0.0, 0.3});
  reader.ModifyCurrentPreset("Other");
  reader.RestorePreset(2);
  reader.mLabel = "spare";
  reader.ModifyCurrentPreset("Spare");
  reader.RestorePreset(0);
  reader.mLabel = "reader";
  reader.SetNormalized({0.3, 0.75, 1.0, 0.0, 0.6});
}

void ExpectPlain(const PresetPlugin& plug, const std::vector<double>& plain)
{
  for (int i = 0; i < kNumPresetParams; ++i)
    EXPECT_DOUBLE_EQ(plug.GetParam(i)->Value(), plain[static_cast<size_t>(i)]) << "parameter " << i;
}

void ExpectNormalized(const PresetPlugin& plug, const std::vector<float>& normalized)
{
  for (int i = 0; i < kNumPresetParams; ++i)
    EXPECT_NEAR(plug.GetParam(i)->GetNormalized(), normalized[static_cast<size_t>(i)], 1e-6) << "parameter " << i;
}


/** The presets' names and snapshots of a prepared reader before a bank load. */
struct PresetsBefore
{
  std::vector<std::string> mNames, mSnapshots;
};

/**
 * Prepares the reader, loads the bank file into it and checks the answer; a refused file must change nothing.
 * True when the file was accepted as expected, so that the caller checks what it gave.
 */
bool LoadBank(PresetPlugin& reader, const std::string& file, bool expectAccepted, PresetsBefore& before)
{
  Prepare(reader);
  const std::string fingerprint = reader.Fingerprint();
  for (int i = 0; i < 3; ++i)
  {
    before.mNames.push_back(reader.GetPresetName(i));
    before.mSnapshots.push_back(SnapshotOf(reader, i));
  }
  const bool accepted = reader.LoadBankFromFXBData(Chunk(file));
  EXPECT_EQ(accepted, expectAccepted);
  if (accepted != expectAccepted)
    return false;
  if (!accepted)
  {
    EXPECT_EQ(reader.Fingerprint(), fingerprint) << "a refused file changes nothing";
    return false;
  }
  EXPECT_EQ(reader.mHostPresetChanges, 1);
  return true;
}

} // namespace

TEST(PresetFileForms, ProgramFilesOfOtherWriters)
{
  const std::string warm = kMarker + State("warm", kWarm);
  const int64_t L = static_cast<int64_t>(warm.size());
  const auto stateProgram = [&](int64_t byteSize, int64_t length, int64_t count = 5, const std::string& block = "") {
    return ProgramHeader(byteSize, "FPCh", count, "Warm Pad").Int(length).Raw(block.empty() ? warm : block).mBytes;
  };
  const std::vector<float> seven = {0.75f, 0.5f, 1.f, 1.f, 0.25f, 0.9f, 0.1f};

  struct Case
  {
    const char* mName;
    std::string mFile;
    bool mStateChunks; // the reader's form
    bool mAccepted;
    bool mStateForm; // accepted: the state "warm" with kWarm; else the values of kBright, named "Bright"
  };
  const std::vector<Case> cases = {
    // Accepted: the byte size, the state length and the parameter count are not read, and trailing bytes stay.
    {"state form as written here (byte size L + 60)", stateProgram(L + 60, L), true, true, true},
    {"byte size counting the bytes after it (L + 52)", stateProgram(L + 52, L), true, true, true},
    {"byte size 0", stateProgram(0, L), true, true, true},
    {"state length 0", stateProgram(L + 60, 0), true, true, true},
    {"state length beyond the file", stateProgram(L + 60, 0x7FFFFFFF), true, true, true},
    {"state length -1", stateProgram(L + 60, 0xFFFFFFFF), true, true, true},
    {"parameter count 0 in the state form", stateProgram(L + 60, L, 0), true, true, true},
    {"state block without the version marker", stateProgram(L + 52, L - 8, 5, State("warm", kWarm)), true, true, true},
    {"bytes after the state", stateProgram(L + 76, L + 16) + std::string(16, '\0'), true, true, true},
    {"another plug-in version", ProgramHeader(L + 60, "FPCh", 5, "Warm Pad", 1, "KvPt", 0).Int(L).Raw(warm).mBytes,
     true, true, true},
    {"parameter form, seven values of a later version", ParamsProgram("Bright", seven, 7), false, true, false},
    {"parameter form, seven values, read where state chunks are written", ParamsProgram("Bright", seven, 7), true,
     true, false},
    {"parameter form, count 0", ParamsProgram("Bright", kBright, 0), false, true, false},
    {"parameter form, byte size of the values after it", ParamsProgram("Bright", kBright, 5, 52 + 20), false, true,
     false},
    {"parameter form, bytes after the values", ParamsProgram("Bright", kBright) + "padding", false, true, false},
    // Refused: what cannot be read whole, and headers that are not this plug-in's.
    {"parameter form, four values", ParamsProgram("Bright", {0.75f, 0.5f, 1.f, 1.f}, 4), false, false, false},
    {"parameter form, a value that is not a number", ParamsProgram("Bright", {0.75f, 0.5f, NAN, 1.f, 0.25f}), false,
     false, false},
    {"state cut short", stateProgram(L + 60, L).substr(0, static_cast<size_t>(60 + L - 1)), true, false, false},
    {"no state at all (59 bytes)", stateProgram(L + 60, L).substr(0, 59), true, false, false},
    {"state form where no state chunks are written", stateProgram(L + 60, L), false, false, false},
    {"format version 2", ProgramHeader(L + 60, "FPCh", 5, "Warm Pad", 2).Int(L).Raw(warm).mBytes, true, false, false},
    {"another plug-in", ProgramHeader(L + 60, "FPCh", 5, "Warm Pad", 1, "KvPu").Int(L).Raw(warm).mBytes, true, false,
     false},
    {"header cut at 55 bytes", ParamsProgram("Bright", kBright).substr(0, 55), false, false, false},
  };

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    PresetPlugin reader(3, c.mStateChunks, c.mStateChunks);
    Prepare(reader);
    const std::string before = reader.Fingerprint();
    const bool accepted = reader.LoadPresetFromFXPData(Chunk(c.mFile));
    EXPECT_EQ(accepted, c.mAccepted);
    if (accepted != c.mAccepted)
      continue;
    if (!c.mAccepted)
    {
      EXPECT_EQ(reader.Fingerprint(), before) << "a refused file changes nothing";
      continue;
    }
    EXPECT_EQ(reader.mHostPresetChanges, 1);
    EXPECT_EQ(reader.GetCurrentPresetIdx(), 0);
    EXPECT_STREQ(reader.GetPresetName(0), c.mStateForm ? "Warm Pad" : "Bright");
    EXPECT_STREQ(reader.GetPresetName(1), "Other");
    if (c.mStateForm)
    {
      EXPECT_EQ(reader.mLabel, "warm");
      ExpectPlain(reader, kWarm);
    }
    else
      ExpectNormalized(reader, kBright);
  }
}

TEST(PresetFileForms, StateBanksOfOtherWritersAndOtherPresetCounts)
{
  const std::string warm = State("warm", kWarm), dark = State("dark", kDark), loud = State("loud", kLoud);
  const std::string three = Record("Warm Pad", warm) + Record("Dark", dark) + Record("Empty", "");
  const std::string two = Record("Warm Pad", warm) + Record("Dark", dark);
  const std::string four = three + Record("Loud", loud);
  const auto bank = [](const std::string& list, int64_t count, int64_t byteSize = -1, int64_t length = -1) {
    const int64_t L = static_cast<int64_t>(kMarker.size() + list.size());
    return BankHeader(byteSize < 0 ? L + 160 : byteSize, "FBCh", count, 1)
      .Int(length < 0 ? L : length)
      .Raw(kMarker + list)
      .mBytes;
  };

  struct Case
  {
    const char* mName;
    std::string mFile;
    bool mAccepted;
    int mLoaded; // the presets the file gives, from 0 on; the others keep theirs
  };
  const std::vector<Case> cases = {
    {"as written here", bank(three, 3), true, 3},
    {"byte size counting the bytes after it", bank(three, 3, static_cast<int64_t>(8 + three.size()) + 152), true, 3},
    {"byte size 0, bank length 0", bank(three, 3, 0, 0), true, 3},
    {"preset count 0", bank(three, 0), true, 3},
    {"format version 1, byte size and bank length 0", BankHeader(0, "FBCh", 3, 1, 1).Int(0).Raw(kMarker + three).mBytes,
     true, 3},
    {"two presets of a version with fewer", bank(two, 2), true, 2},
    {"four presets of a version with more: the fourth is left out", bank(four, 4), true, 3},
    {"bytes after the last preset", bank(three, 3) + std::string(12, '\0'), true, 3},
    {"a list cut inside its second record", bank(two, 2).substr(0, 160 + 8 + 4 + 8 + 1 + warm.size() + 6), false, 0},
    {"a list that ends inside a third record's name", bank(two + NativeInt(40) + "Emp", 3), false, 0},
    // A bank holds at least one record, and as many as the smaller of its count and the presets: fewer is a cut file.
    {"cut after the bank length field (160 bytes)", bank(three, 3).substr(0, 160), false, 0},
    {"cut after the version marker (168 bytes)", bank(three, 3).substr(0, 168), false, 0},
    {"count 3, cut after the first record", bank(Record("Warm Pad", warm), 3), false, 0},
    {"count 3, cut after the second record", bank(two, 3), false, 0},
    {"count 1 and no record", bank("", 1), false, 0},
    {"count 0 and no record", bank("", 0), false, 0},
    {"count 4, cut after the third record: the presets are all there", bank(three, 4), true, 3},
    {"count 1: the records after the first are bytes after the bank", bank(three, 1), true, 1},
    {"count 2: a cut third record is after the bank", bank(two + NativeInt(40) + "Emp", 2), true, 2},
    // Without a count (0 or less) a cut file cannot be told from a shorter bank: each preset needs its record.
    {"count 0, two records", bank(two, 0), false, 0},
    {"count -1, two records", bank(two, -1), false, 0},
    {"count -1, three records", bank(three, -1), true, 3},
  };

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    PresetPlugin reader;
    PresetsBefore before;
    if (!LoadBank(reader, c.mFile, c.mAccepted, before))
      continue;
    const std::vector<std::string>& names = before.mNames;
    const std::vector<std::string>& snapshots = before.mSnapshots;
    const std::vector<std::string> fileNames = {"Warm Pad", "Dark", "Empty"};
    const std::vector<std::string> fileSnapshots = {warm, dark, ""};
    for (int i = 0; i < 3; ++i)
    {
      SCOPED_TRACE(i);
      const bool loaded = i < c.mLoaded;
      EXPECT_EQ(reader.GetPresetName(i), loaded ? fileNames[static_cast<size_t>(i)] : names[static_cast<size_t>(i)]);
      const size_t n = static_cast<size_t>(i);
      EXPECT_EQ(SnapshotOf(reader, i), loaded ? fileSnapshots[n] : snapshots[n]);
    }
    // The plug-in's current preset (0) is recalled from what the bank gave it.
    EXPECT_EQ(reader.GetCurrentPresetIdx(), 0);
    EXPECT_EQ(reader.mLabel, "warm");
  }
}

TEST(PresetFileForms, ParameterBanksOfOtherWritersAndOtherPresetCounts)
{
  const auto bank = [](const std::vector<std::string>& programs, int64_t count, int64_t current, int64_t byteSize = 0) {
    FileBytes f = BankHeader(byteSize, "FxBk", count, current);
    for (const std::string& p : programs)
      f.Raw(p);
    return f.mBytes;
  };
  const std::string bright = ParamsProgram("Bright", kBright), dim = ParamsProgram("Dim", kDim),
                    flat = ParamsProgram("Flat", kFlat), full = ParamsProgram("Full", kFull);

  struct Case
  {
    const char* mName;
    std::string mFile;
    bool mAccepted;
    int mLoaded;  // the presets the file gives, from 0 on; the others keep theirs
    int mCurrent; // the current preset after the load
  };
  const std::vector<Case> cases = {
    {"as written here", bank({bright, dim, flat}, 3, 1), true, 3, 1},
    {"byte size and programs' byte sizes as other writers give them",
     bank({ParamsProgram("Bright", kBright, 5, 72), ParamsProgram("Dim", kDim, 5, 72),
           ParamsProgram("Flat", kFlat, 5, 72)},
          3, 1, 156 + 3 * 76 - 8),
     true, 3, 1},
    {"two programs of a version with fewer presets", bank({bright, dim}, 2, 1), true, 2, 1},
    {"four programs: the fourth is left out, not laid over the third", bank({bright, dim, flat, full}, 4, 2), true, 3,
     2},
    {"a current index beyond the presets leaves the last one loaded current", bank({bright, dim, flat, full}, 4, 3), true,
     3, 2},
    {"bytes after the last program", bank({bright, dim, flat}, 3, 1) + std::string(40, '\x7F'), true, 3, 1},
    {"a program of a version with more parameters",
     bank({bright, ParamsProgram("Dim", {0, 0, 0, 0, 0, 0}, 6), flat}, 3, 1), false, 0, 0},
    {"fewer programs than the count says", bank({bright, dim}, 3, 1), false, 0, 0},
    {"a negative count", bank({bright, dim, flat}, -1, 1), false, 0, 0},
    {"count 0 and no program", bank({}, 0, 0), false, 0, 0},
    {"count 0 before whole programs", bank({bright, dim, flat}, 0, 0), false, 0, 0},
    // Programs beyond the presets are not loaded, but they must still be programs of this plug-in.
    {"a fourth program of the state form",
     bank({bright, dim, flat, ParamsProgram("Full", kFull).replace(8, 4, "FPCh")}, 4, 1), false, 0, 0},
    {"a fourth program with a parameter more", bank({bright, dim, flat, ParamsProgram("Full", kFull, 6)}, 4, 1), false,
     0, 0},
  };

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    PresetPlugin reader(3, false, false);
    PresetsBefore before;
    if (!LoadBank(reader, c.mFile, c.mAccepted, before))
      continue;
    const std::vector<std::string>& names = before.mNames;
    const std::vector<std::string>& snapshots = before.mSnapshots;
    EXPECT_EQ(reader.GetCurrentPresetIdx(), c.mCurrent);
    const std::vector<std::string> fileNames = {"Bright", "Dim", "Flat"};
    const std::vector<std::vector<float>> fileValues = {kBright, kDim, kFlat};
    for (int i = 0; i < 3; ++i)
    {
      SCOPED_TRACE(i);
      if (i >= c.mLoaded)
      {
        EXPECT_EQ(reader.GetPresetName(i), names[static_cast<size_t>(i)]);
        EXPECT_EQ(SnapshotOf(reader, i), snapshots[static_cast<size_t>(i)]);
        continue;
      }
      EXPECT_EQ(reader.GetPresetName(i), fileNames[static_cast<size_t>(i)]);
      ASSERT_TRUE(reader.RestorePreset(i));
      ExpectNormalized(reader, fileValues[static_cast<size_t>(i)]);
    }
  }
}
