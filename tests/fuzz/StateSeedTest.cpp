// The state fuzzer's seed corpus replayed through the fuzzer's own check of one input, once per seed.
#include "fuzz/StateCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The error_code overload does not throw on a missing directory and yields no entries, which the
// empty check in the test then reports.
std::vector<std::filesystem::path> Seeds()
{
  std::vector<std::filesystem::path> seeds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(KVOR_FUZZ_CORPUS, error))
    if (entry.is_regular_file())
      seeds.push_back(entry.path());
  // Sorting gives a fixed replay order, so a failing seed shows up at the same place on every run.
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

} // namespace

TEST(StateFuzzerSeeds, EverySeedPassesTheFuzzersCheck)
{
  const std::vector<std::filesystem::path> seeds = Seeds();
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << KVOR_FUZZ_CORPUS;
  for (const std::filesystem::path& seed : seeds)
  {
    SCOPED_TRACE(seed.filename().string());
    std::ifstream file(seed, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << seed;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The check answers with a string. The expectation compares it to the empty string, so any
    // other answer is printed next to the seed's name.
    EXPECT_EQ(plug::fuzz::CheckStateInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
  }
}
