// Tests of program (fxp) and bank (fxb) files: layout, round trips, refusal of damaged files, file handling.
#include "support/PresetPlugin.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

std::string Bytes(const IByteChunk& chunk)
{
  return std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
}

IByteChunk Chunk(const std::string& bytes)
{
  IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

int32_t BigEndianAt(const std::string& bytes, size_t pos)
{
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(pos + i))); };
  return static_cast<int32_t>(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

float BigEndianFloatAt(const std::string& bytes, size_t pos)
{
  const int32_t bits = BigEndianAt(bytes, pos);
  float value = 0.f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void SetBigEndianAt(std::string& bytes, size_t pos, int32_t value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i)
    bytes.at(pos + i) = static_cast<char>(v >> (24 - 8 * i));
}

void SetBigEndianFloatAt(std::string& bytes, size_t pos, float value)
{
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  SetBigEndianAt(bytes, pos, bits);
}

std::string ReadFileText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileText(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string StateOf(const PresetPlugin& plug)
{
  IByteChunk chunk;
  plug.SerializeState(chunk);
  return Bytes(chunk);
}

std::string PresetListOf(const PresetPlugin& plug)
{
  IByteChunk chunk;
  plug.SerializePresets(chunk);
  return Bytes(chunk);
}

/** A writer with a distinct state in every preset: 0 "Bright", 1 "Dark" (current), 2 free. */
void FillPresets(PresetPlugin& plug)
{
  plug.mLabel = "bright";
  plug.SetNormalized({0.75, 0.5, 1.0, 1.0, 0.8});
  plug.ModifyCurrentPreset("Bright");
  plug.mLabel = "dark";
  plug.SetNormalized({0.25, 0.125, 0.0, 0.0, 0.2});
  plug.RestorePreset(1);
  plug.ModifyCurrentPreset("Dark");
}

const std::string kMarker("tffp\x00\x00\x01\x00", 8);

/** The seven int32 fields that every program and bank header starts with, at pos. */
void ExpectHeader(const std::string& file, size_t pos, int32_t byteSize, const char* form, int32_t formatVersion,
                  int32_t count)
{
  EXPECT_EQ(file.substr(pos, 4), "CcnK");
  EXPECT_EQ(BigEndianAt(file, pos + 4), byteSize);
  EXPECT_EQ(file.substr(pos + 8, 4), form);
  EXPECT_EQ(BigEndianAt(file, pos + 12), formatVersion);
  EXPECT_EQ(file.substr(pos + 16, 4), "KvPt");
  EXPECT_EQ(BigEndianAt(file, pos + 20), 10203);
  EXPECT_EQ(BigEndianAt(file, pos + 24), count);
}

} // namespace

// ---- Layout ----

TEST(PresetFileLayout, ProgramStateForm)
{
  PresetPlugin plug;
  plug.mLabel = "warm";
  plug.SetNormalized({0.6, 0.25, 1.0, 0.5, 0.4});
  ASSERT_TRUE(plug.ModifyCurrentPreset("Warm Pad"));
  IByteChunk data;
  ASSERT_TRUE(plug.GetFXPData(data));
  const std::string file = Bytes(data);
  const std::string state = kMarker + StateOf(plug);
  const int32_t length = static_cast<int32_t>(state.size());

  ASSERT_EQ(file.size(), 60 + state.size());
  ExpectHeader(file, 0, length + 60, "FPCh", 1, kNumPresetParams);
  EXPECT_EQ(file.substr(28, 28), std::string("Warm Pad") + std::string(20, '\0'));
  EXPECT_EQ(BigEndianAt(file, 56), length);
  EXPECT_EQ(file.substr(60), state);
}

TEST(PresetFileLayout, ProgramParameterForm)
{
  PresetPlugin plug(3, false);
  plug.SetNormalized({0.6, 0.25, 1.0, 0.5, 0.4});
  IByteChunk data;
  ASSERT_TRUE(plug.GetFXPData(data));
  const std::string file = Bytes(data);

  ASSERT_EQ(file.size(), 56u + 4 * kNumPresetParams);
  ExpectHeader(file, 0, 0, "FxCk", 1, kNumPresetParams);
  EXPECT_EQ(file.substr(28, 28), std::string("empty") + std::string(23, '\0'));
  for (int i = 0; i < kNumPresetParams; ++i)
    EXPECT_EQ(BigEndianFloatAt(file, 56 + 4 * static_cast<size_t>(i)), static_cast<float>(plug.GetParam(i)->GetNormalized()))
      << i;
}

TEST(PresetFileLayout, BankStateForm)
{
  PresetPlugin plug;
  FillPresets(plug);
  IByteChunk data;
  ASSERT_TRUE(plug.GetFXBData(data));
  const std::string file = Bytes(data);
  const std::string bank = kMarker + PresetListOf(plug);
  const int32_t length = static_cast<int32_t>(bank.size());

  ASSERT_EQ(file.size(), 160 + bank.size());
  ExpectHeader(file, 0, length + 160, "FBCh", 2, 3);
  EXPECT_EQ(BigEndianAt(file, 28), 1);
  EXPECT_EQ(file.substr(32, 124), std::string(124, '\0'));
  EXPECT_EQ(BigEndianAt(file, 156), length);
  EXPECT_EQ(file.substr(160), bank);
}

TEST(PresetFileLayout, BankParameterFormFromThePresetsSnapshots)
{
  PresetPlugin plug(3, false, false);
  ASSERT_TRUE(plug.MakePreset("First", 12.0, 4, true, 2, 20000.0));
  ASSERT_TRUE(plug.MakePreset("Second", -24.0, 0, false, 0, 20.0));
  IByteChunk data;
  ASSERT_TRUE(plug.GetFXBData(data));
  const std::string file = Bytes(data);
  const size_t programLen = 56 + 4 * kNumPresetParams;

  ASSERT_EQ(file.size(), 156 + 3 * programLen);
  ExpectHeader(file, 0, 0, "FxBk", 2, 3);
  EXPECT_EQ(BigEndianAt(file, 28), 0);
  const std::vector<std::vector<float>> normalized = {{0.75f, 0.5f, 1, 1, 1}, {0, 0, 0, 0, 0}, {}};
  const char* names[] = {"First", "Second", "empty"};
  for (size_t p = 0; p < 3; ++p)
  {
    const size_t pos = 156 + p * programLen;
    ExpectHeader(file, pos, 0, "FxCk", 1, kNumPresetParams);
    EXPECT_STREQ(file.substr(pos + 28, 28).c_str(), names[p]);
    for (int i = 0; i < kNumPresetParams; ++i)
    {
      // A free preset's empty snapshot reads as 0.0 for every parameter.
      const float expected = p < 2 ? normalized[p][static_cast<size_t>(i)]
                                   : static_cast<float>(plug.GetParam(i)->ToNormalized(0.0));
      EXPECT_FLOAT_EQ(BigEndianFloatAt(file, pos + 56 + 4 * static_cast<size_t>(i)), expected) << p << "/" << i;
    }
  }
}

TEST(PresetFileLayout, ALongProgramNameIsCutToTwentySevenBytesOnACharacterBoundary)
{
  PresetPlugin plug;
  ASSERT_TRUE(plug.ModifyCurrentPreset((std::string(26, 'n') + "\xC3\xA9" + "more").c_str()));
  IByteChunk data;
  ASSERT_TRUE(plug.GetFXPData(data));
  EXPECT_EQ(Bytes(data).substr(28, 28), std::string(26, 'n') + std::string(2, '\0'));

  PresetPlugin reader;
  ASSERT_TRUE(reader.LoadPresetFromFXPData(data));
  EXPECT_EQ(std::string(reader.GetPresetName(0)), std::string(26, 'n'));
}

// ---- Round trips ----

TEST(PresetFileRoundTrip, ProgramInBothForms)
{
  for (bool stateChunks : {true, false})
  {
    SCOPED_TRACE(stateChunks ? "state form" : "parameter form");
    TempFolder folder;
    const std::string path = folder.File("warm.fxp");
    PresetPlugin writer(3, stateChunks);
    writer.mLabel = "warm";
    writer.SetNormalized({0.6, 0.25, 1.0, 0.5, 0.4});
    ASSERT_TRUE(writer.ModifyCurrentPreset("Warm Pad"));
    ASSERT_TRUE(writer.SavePresetAsFXP(path.c_str()));

    PresetPlugin reader(3, stateChunks);
    ASSERT_TRUE(reader.LoadPresetFromFXP(path.c_str()));
    if (stateChunks)
    {
      EXPECT_EQ(StateOf(reader), StateOf(writer));
    }
    for (int i = 0; i < kNumPresetParams; ++i)
      EXPECT_NEAR(reader.GetParam(i)->GetNormalized(), writer.GetParam(i)->GetNormalized(), 1e-6) << i;
    // The current preset holds the loaded program under its name and is recalled as itself.
    EXPECT_STREQ(reader.GetPresetName(0), "Warm Pad");
    EXPECT_TRUE(reader.GetPreset(0)->mInitialized);
    EXPECT_EQ(reader.mHostPresetChanges, 1);
    EXPECT_GE(reader.mParamChanges, kNumPresetParams);
    EXPECT_EQ(reader.mLastSource, kPresetRecall);
    EXPECT_GE(reader.mEditorUpdates, 1);
  }
}

TEST(PresetFileRoundTrip, AParameterFormProgramIsAcceptedWhenThePluginWritesStateChunks)
{
  PresetPlugin writer(3, false);
  writer.SetNormalized({0.1, 0.875, 1.0, 1.0, 0.9});
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXPData(data));
  PresetPlugin reader(3, true);
  ASSERT_TRUE(reader.LoadPresetFromFXPData(data));
  for (int i = 0; i < kNumPresetParams; ++i)
    EXPECT_NEAR(reader.GetParam(i)->GetNormalized(), writer.GetParam(i)->GetNormalized(), 1e-6) << i;
}

TEST(PresetFileRoundTrip, AStateBlockWithoutTheVersionMarkerIsReadFromItsStart)
{
  PresetPlugin writer;
  writer.mLabel = "unmarked";
  writer.SetNormalized({0.2, 0.5, 0.0, 1.0, 0.3});
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXPData(data));
  std::string file = Bytes(data);
  file.erase(60, 8);
  SetBigEndianAt(file, 4, BigEndianAt(file, 4) - 8);
  SetBigEndianAt(file, 56, BigEndianAt(file, 56) - 8);

  PresetPlugin reader;
  ASSERT_TRUE(reader.LoadPresetFromFXPData(Chunk(file)));
  EXPECT_EQ(StateOf(reader), StateOf(writer));
}

TEST(PresetFileRoundTrip, BankInBothForms)
{
  for (bool stateChunks : {true, false})
  {
    SCOPED_TRACE(stateChunks ? "state form" : "parameter form");
    TempFolder folder;
    const std::string path = folder.File("set.fxb");
    PresetPlugin writer(3, stateChunks, stateChunks);
    FillPresets(writer);
    ASSERT_TRUE(writer.SaveBankAsFXB(path.c_str()));

    PresetPlugin reader(3, stateChunks, stateChunks);
    ASSERT_TRUE(reader.LoadBankFromFXB(path.c_str()));
    EXPECT_EQ(reader.mHostPresetChanges, 1);
    EXPECT_STREQ(reader.GetPresetName(0), "Bright");
    EXPECT_STREQ(reader.GetPresetName(1), "Dark");
    if (stateChunks)
    {
      EXPECT_EQ(PresetListOf(reader), PresetListOf(writer));
      EXPECT_EQ(reader.GetCurrentPresetIdx(), 0) << "the state form keeps the plug-in's current preset";
      EXPECT_EQ(reader.mLabel, "bright");
    }
    else
    {
      EXPECT_EQ(reader.GetCurrentPresetIdx(), 1) << "the parameter form recalls the file's current preset";
      for (int i = 0; i < kNumPresetParams; ++i)
        EXPECT_NEAR(reader.GetParam(i)->GetNormalized(), writer.GetParam(i)->GetNormalized(), 1e-6) << i;
    }
  }
}

TEST(PresetFileRoundTrip, AProgramLoadWithNoPresetLeftStillRunsTheHandlers)
{
  PresetPlugin writer(1, false);
  writer.SetNormalized({1.0, 1.0, 1.0, 1.0, 1.0});
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXPData(data));

  PresetPlugin reader(2, false);
  reader.PruneUninitializedPresets();
  ASSERT_EQ(reader.NPresets(), 0);
  ASSERT_TRUE(reader.LoadPresetFromFXPData(data));
  EXPECT_DOUBLE_EQ(reader.GetParam(kPresetGain)->Value(), 24.0);
  EXPECT_EQ(reader.mParamChanges, kNumPresetParams);
  EXPECT_EQ(reader.mEditorUpdates, 1);
}

TEST(PresetFileRoundTrip, ABankIsRefusedByAPlugInWithNoPresetToLoadItInto)
{
  for (bool stateChunks : {true, false})
  {
    SCOPED_TRACE(stateChunks ? "state form" : "parameter form");
    PresetPlugin writer(3, stateChunks, stateChunks);
    FillPresets(writer);
    IByteChunk data;
    ASSERT_TRUE(writer.GetFXBData(data));

    PresetPlugin reader(2, stateChunks, stateChunks);
    reader.PruneUninitializedPresets();
    ASSERT_EQ(reader.NPresets(), 0);
    reader.SetNormalized({0.3, 0.75, 1.0, 0.0, 0.6});
    const std::string before = reader.Fingerprint();
    EXPECT_FALSE(reader.LoadBankFromFXBData(data));
    EXPECT_EQ(reader.Fingerprint(), before);
  }
}

// ---- Refusal ----

namespace {

using Damage = std::function<void(std::string&)>;

struct DamageCase
{
  const char* what;
  Damage damage;
};

/** Every cut of file and every case of damage: refused, with nothing changed. */
void ExpectRefused(bool bank, const std::string& file, const std::vector<DamageCase>& cases, PresetPlugin& reader)
{
  const auto load = [&](const std::string& bytes) {
    const IByteChunk chunk = Chunk(bytes);
    return bank ? reader.LoadBankFromFXBData(chunk) : reader.LoadPresetFromFXPData(chunk);
  };
  const std::string before = reader.Fingerprint();
  for (size_t size = 0; size < file.size(); ++size)
    EXPECT_FALSE(load(file.substr(0, size))) << "cut at " << size;
  for (const DamageCase& c : cases)
  {
    std::string damaged = file;
    c.damage(damaged);
    EXPECT_FALSE(load(damaged)) << c.what;
  }
  EXPECT_EQ(reader.Fingerprint(), before);
}

/** A reader that holds presets and a state of its own. */
void PrepareReader(PresetPlugin& reader)
{
  reader.mLabel = "reader";
  reader.SetNormalized({0.5, 0.5, 0.0, 0.5, 0.5});
  reader.RestorePreset(0);
  reader.SetNormalized({0.3, 0.75, 1.0, 0.0, 0.6});
}

DamageCase SetInt(const char* what, size_t pos, int32_t value)
{
  return {what, [pos, value](std::string& f) { SetBigEndianAt(f, pos, value); }};
}

DamageCase AddToInt(const char* what, size_t pos, int32_t delta)
{
  return {what, [pos, delta](std::string& f) { SetBigEndianAt(f, pos, BigEndianAt(f, pos) + delta); }};
}

DamageCase SetFloat(const char* what, size_t pos, float value)
{
  return {what, [pos, value](std::string& f) { SetBigEndianFloatAt(f, pos, value); }};
}

std::vector<DamageCase> HeaderDamage()
{
  return {{"not CcnK", [](std::string& f) { f[0] = 'X'; }},
          {"unknown form", [](std::string& f) { f.replace(8, 4, "XXXX"); }},
          AddToInt("another plug-in", 16, 1)};
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(PresetFileRefusal, DamagedProgramFilesInTheStateForm)
{
  PresetPlugin writer;
  writer.SetNormalized({0.6, 0.25, 1.0, 0.5, 0.4});
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXPData(data));
  const std::string file = Bytes(data);
  std::vector<DamageCase> cases = HeaderDamage();
  cases.push_back(SetInt("format version 2", 12, 2));
  cases.push_back({"a value that is not a number", [](std::string& f) {
                     const double nan = std::numeric_limits<double>::quiet_NaN();
                     f.replace(f.size() - 8, 8, reinterpret_cast<const char*>(&nan), 8);
                   }});

  PresetPlugin reader;
  PrepareReader(reader);
  ExpectRefused(false, file, cases, reader);

  // A state the plug-in's own check refuses, and a state form for a plug-in that does not write state chunks.
  PresetPlugin longLabel;
  longLabel.mLabel = std::string(kMaxPresetLabelLen + 1, 'L');
  IByteChunk refused;
  ASSERT_TRUE(longLabel.GetFXPData(refused));
  ExpectRefused(false, Bytes(refused), {}, reader);
  PresetPlugin noChunks(3, false);
  PrepareReader(noChunks);
  ExpectRefused(false, file, {}, noChunks);
}

TEST(PresetFileRefusal, DamagedProgramFilesInTheParameterForm)
{
  PresetPlugin writer(3, false);
  writer.SetNormalized({0.6, 0.25, 1.0, 0.5, 0.4});
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXPData(data));
  std::vector<DamageCase> cases = HeaderDamage();
  cases.push_back(SetInt("format version 0", 12, 0));
  cases.push_back(SetFloat("not a number", 56 + 4 * 3, kNaN));
  cases.push_back(SetFloat("infinite", 56 + 4 * 4, kInf));
  for (bool stateChunks : {false, true})
  {
    PresetPlugin reader(3, stateChunks);
    PrepareReader(reader);
    ExpectRefused(false, Bytes(data), cases, reader);
  }
}

TEST(PresetFileRefusal, DamagedBankFilesInTheStateForm)
{
  PresetPlugin writer;
  FillPresets(writer);
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXBData(data));
  std::vector<DamageCase> cases = HeaderDamage();
  // The first record's name length, pointing past the list.
  cases.push_back({"name length past the end", [](std::string& f) { f[168] = '\x7f'; }});

  // The bank counts three presets, so every cut is refused, also those after the header, the marker or a record.
  PresetPlugin reader;
  PrepareReader(reader);
  ExpectRefused(true, Bytes(data), cases, reader);

  // A bank whose last snapshot the plug-in's check refuses: the presets before it must not be loaded either.
  PresetPlugin longLabel;
  FillPresets(longLabel);
  longLabel.mLabel = std::string(kMaxPresetLabelLen + 1, 'L');
  longLabel.RestorePreset(2);
  IByteChunk refused;
  ASSERT_TRUE(longLabel.GetFXBData(refused));
  ExpectRefused(true, Bytes(refused), {}, reader);
}

TEST(PresetFileRefusal, DamagedBankFilesInTheParameterForm)
{
  PresetPlugin writer(3, false, false);
  FillPresets(writer);
  IByteChunk data;
  ASSERT_TRUE(writer.GetFXBData(data));
  const size_t second = 156 + 56 + 4 * kNumPresetParams;
  const size_t third = second + 56 + 4 * kNumPresetParams;
  std::vector<DamageCase> cases = HeaderDamage();
  cases.push_back(AddToInt("one preset more than there are programs", 24, 1));
  cases.push_back({"second program not CcnK", [=](std::string& f) { f[second] = 'c'; }});
  cases.push_back({"second program of another form", [=](std::string& f) { f.replace(second + 8, 4, "FPCh"); }});
  cases.push_back(SetInt("second program of format version 2", second + 12, 2));
  cases.push_back(AddToInt("third program with a parameter more", third + 24, 1));
  cases.push_back(SetFloat("last value of the third program not a number", third + 56 + 4 * 4, kNaN));

  PresetPlugin reader(3, false, false);
  PrepareReader(reader);
  ExpectRefused(true, Bytes(data), cases, reader);
}

// ---- Files ----

TEST(PresetFileIO, PathsThatCannotBeReadAreRefused)
{
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Larger than any program or bank may be (sparse, so it costs no disk).
  const std::string huge = folder.File("huge.fxb");
  {
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (64 << 20) + 1), 0);
    ::close(fd);
  }
  PresetPlugin plug;
  PrepareReader(plug);
  const std::string before = plug.Fingerprint();
  const std::string missing = folder.File("missing.fxp");
  for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str(), folder.Path().c_str(), fifo.c_str(),
                           huge.c_str()})
  {
    EXPECT_FALSE(plug.LoadPresetFromFXP(path)) << (path ? path : "null");
    EXPECT_FALSE(plug.LoadBankFromFXB(path)) << (path ? path : "null");
  }
  EXPECT_EQ(plug.Fingerprint(), before);
}

TEST(PresetFileIO, SavingWhereNoFileCanBeWrittenFailsAndLeavesNothingBehind)
{
  TempFolder folder;
  const std::string inMissingFolder = folder.File("missing/preset.fxp");
  const std::string subfolder = folder.File("sub");
  std::filesystem::create_directory(subfolder);
  PresetPlugin plug;
  for (const char* path : {static_cast<const char*>(nullptr), "", inMissingFolder.c_str(), subfolder.c_str()})
  {
    EXPECT_FALSE(plug.SavePresetAsFXP(path)) << (path ? path : "null");
    EXPECT_FALSE(plug.SaveBankAsFXB(path)) << (path ? path : "null");
  }
  EXPECT_TRUE(std::filesystem::is_empty(subfolder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "only the subfolder";
}

TEST(PresetFileIO, SavingReplacesTheWholeFileKeepingItsPermissionsAndLinks)
{
  TempFolder folder;
  const std::string path = folder.File("kept.fxp");
  WriteFileText(path, std::string(4096, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string link = folder.File("link.fxp");
  std::filesystem::create_symlink(path, link);

  PresetPlugin plug;
  IByteChunk expected;
  ASSERT_TRUE(plug.GetFXPData(expected));
  ASSERT_TRUE(plug.SavePresetAsFXP(link.c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileText(path), Bytes(expected));
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "no temporary file left";
}
