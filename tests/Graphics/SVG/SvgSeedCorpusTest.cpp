// Replays the SVG fuzzer's seed corpus through the parser once, checking every document it gives.
#include "Graphics/SVG/SVGDocument.h"
#include "fuzz/SvgDocumentCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads each file in the seed folder as raw bytes and adds a terminating zero, because nsvgParse
// takes a writable C string. It parses the buffer in pixels at 96 dpi and expects CheckSvgDocument
// to return an empty string for the result, even when parsing yields null. It counts files and
// non-null documents, then requires at least ten seeds and that at least half of them parse.
TEST(SvgSeedCorpus, EverySeedParsesSoundly)
{
  namespace fs = std::filesystem;
  const fs::path folder = KVOR_SVG_SEEDS_DIR;
  ASSERT_TRUE(fs::is_directory(folder)) << "seed folder missing: " << folder;
  int seeds = 0, documents = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
  {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.push_back('\0');
    NSVGimage* image = nsvgParse(text.data(), "px", 96.0f);
    EXPECT_EQ(plug::fuzz::CheckSvgDocument(image), "") << entry.path();
    documents += image ? 1 : 0;
    nsvgDelete(image);
    ++seeds;
  }
  EXPECT_GE(seeds, 10) << "the corpus should hold a seed per feature";
  // Integer division rounds down, so eleven seeds need only five documents.
  EXPECT_GE(documents, seeds / 2) << "most seeds are meant to be documents";
}
