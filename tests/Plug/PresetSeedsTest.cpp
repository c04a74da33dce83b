// Replays the preset fuzzer's seeds through its check, and pins which reader accepts each of them.
#include "fuzz/PresetReaderCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace plug::fuzz;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, because
// the stream iterator then starts at its end.
std::vector<uint8_t> ReadSeed(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const char* ReaderName(EPresetReader reader)
{
  // Used only to label failure messages. A value outside the three cases falls through to an empty
  // string.
  switch (reader)
  {
    case EPresetReader::kProgramFile:
      return "program file";
    case EPresetReader::kBankFile:
      return "bank file";
    case EPresetReader::kPresetList:
      return "preset list";
  }
  return "";
}

} // namespace

TEST(PresetFuzzSeeds, EverySeedKeepsTheInvariantsInEveryReader)
{
  // Every file in the folder is a seed, whatever its name. None is skipped, so an added seed is
  // checked here without being listed.
  const std::filesystem::path folder = KVOR_PRESET_SEEDS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing (scripts/fuzz-seeds presets writes it)";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
  {
    const std::vector<uint8_t> bytes = ReadSeed(entry.path());
    // Each seed goes through every reader in kPresetReaders, both with and without state chunks. A
    // seed written for one reader also drives the rejection paths of the others, and these must
    // also report no fault.
    for (EPresetReader reader : kPresetReaders)
      for (bool stateChunks : {true, false})
      {
        // An empty mFault means the check found no broken invariant. Acceptance is not tested
        // here, only that reading either way stays within the rules.
        const PresetReaderResult result = CheckPresetReader(reader, stateChunks, bytes.data(), bytes.size());
        EXPECT_EQ(result.mFault, "") << entry.path().filename() << " as a " << ReaderName(reader)
                                     << (stateChunks ? " with" : " without") << " state chunks";
      }
    ++seeds;
  }
  // Stops a missing or nearly empty folder from passing by checking nothing: fewer than ten seeds
  // fails.
  EXPECT_GE(seeds, 10);
}

TEST(PresetFuzzSeeds, EachSeedIsAcceptedOnlyWhereItsNameSays)
{
  const struct
  {
    const char* file;
    EPresetReader reader;
    bool withChunks;    // accepted by the plug-in that writes state chunks
    bool withoutChunks; // accepted by the one that does not
  } cases[] = {
    {"program-state.fxp", EPresetReader::kProgramFile, true, false},
    {"program-state-unmarked.fxp", EPresetReader::kProgramFile, true, false},
    {"program-params.fxp", EPresetReader::kProgramFile, true, true},
    {"program-truncated.fxp", EPresetReader::kProgramFile, false, false},
    {"bank-state.fxb", EPresetReader::kBankFile, true, false},
    {"bank-params.fxb", EPresetReader::kBankFile, true, true},
    {"bank-other-plugin.fxb", EPresetReader::kBankFile, false, false},
    {"bank-params-two-programs.fxb", EPresetReader::kBankFile, true, true},
    {"program-state-other-sizes.fxp", EPresetReader::kProgramFile, true, false},
    {"program-params-more.fxp", EPresetReader::kProgramFile, true, true},
    {"bank-state-two-presets.fxb", EPresetReader::kBankFile, true, false},
    {"bank-state-four-presets.fxb", EPresetReader::kBankFile, true, false},
    {"bank-params-four-programs.fxb", EPresetReader::kBankFile, true, true},
    {"bank-state-cut.fxb", EPresetReader::kBankFile, false, false},
    {"bank-state-empty.fxb", EPresetReader::kBankFile, false, false},
    {"bank-state-no-count.fxb", EPresetReader::kBankFile, true, false},
    {"bank-params-none.fxb", EPresetReader::kBankFile, false, false},
    {"bank-params-fourth-other-form.fxb", EPresetReader::kBankFile, false, false},
    {"list-labelled.bin", EPresetReader::kPresetList, true, false},
    {"list-plain.bin", EPresetReader::kPresetList, false, true},
  };
  for (const auto& c : cases)
  {
    // A seed missing from the folder reads as empty and stops this test, naming the file, rather
    // than passing as a rejected seed.
    const std::vector<uint8_t> bytes = ReadSeed(std::filesystem::path(KVOR_PRESET_SEEDS_DIR) / c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    // The second argument picks the plug-in that writes state chunks. For example,
    // program-params.fxp is accepted either way, while program-state.fxp is accepted only with
    // chunks.
    EXPECT_EQ(CheckPresetReader(c.reader, true, bytes.data(), bytes.size()).mAccepted, c.withChunks) << c.file;
    EXPECT_EQ(CheckPresetReader(c.reader, false, bytes.data(), bytes.size()).mAccepted, c.withoutChunks) << c.file;
  }
}
