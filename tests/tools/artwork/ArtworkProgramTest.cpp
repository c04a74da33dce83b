// The kvor-artwork program as scripts/make-artwork runs it: byte-exact output, previews, refusals with a message.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Programs.h"
#include "tests/tools/artwork/ExpectedBitmaps.h"
#include "support/PngImage.h"

using plug::test::CommandResult;
using plug::test::RunCommand;
using plug::test::TempFolder;

namespace {

// The program path from KVOR_ARTWORK_PROGRAM is single-quoted so it stays one shell word. The
// arguments are appended as given, so the caller quotes them.
CommandResult Artwork(const std::string& arguments)
{
  return RunCommand(std::string("'") + KVOR_ARTWORK_PROGRAM + "' " + arguments);
}

// Wraps a path in single quotes for the shell command line that Artwork builds.
std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

// Returns the whole file as bytes, or an empty vector when the file cannot be opened.
std::vector<char> Bytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Returns file names only, sorted so the listing compares equal to an expected list whatever order
// the directory gives.
std::vector<std::string> FilesIn(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

// The program writes into a fresh folder. It must produce exactly the expected names, with none
// extra, and each file must match the committed copy byte for byte.
TEST(ArtworkProgram, RemakesTheCommittedFilesByteForByte)
{
  TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  const CommandResult result = Artwork(Quoted(temp.Path()));
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;

  std::vector<std::string> expected = kvor::test::ExpectedFileNames();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(temp.Path()), expected);
  for (const std::string& name : expected)
  {
    const std::vector<char> made = Bytes(temp.File(name));
    const std::vector<char> committed = Bytes(std::string(KVOR_RESOURCES_DIR) + "/" + name);
    // Emptiness is checked on its own, so a missing output cannot pass as equal to a missing
    // committed file.
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == committed) << name << " differs from the committed file (" << made.size() << " against "
                                   << committed.size() << " bytes); if the artwork was changed on purpose, run "
                                   << "scripts/make-artwork and commit resources/";
  }
}

TEST(ArtworkProgram, PreviewShowsTheWholePanelAtTheAskedScale)
{
  TempFolder temp;
  const std::string preview = temp.File("preview.png");
  // Each pair is a scale and a zoom, and the image size multiplies both. For example, scale 2 with
  // zoom 1 gives 342 by 1192.
  for (const auto& [scale, zoom] : {std::pair{1, 1}, {2, 1}, {1, 2}})
  {
    const CommandResult result = Artwork("--preview " + Quoted(preview) + " --preview-scale " +
                                         std::to_string(scale) + " --preview-zoom " + std::to_string(zoom));
    ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
    const kvor::test::PngImage image = kvor::test::ReadPng(preview);
    EXPECT_EQ(image.width, 171 * scale * zoom);
    EXPECT_EQ(image.height, 596 * scale * zoom);
  }
  EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"preview.png"}) << "a preview alone writes no bitmaps";
}

TEST(ArtworkProgram, RefusesWhatItCannotDoWithAMessage)
{
  TempFolder temp;
  // Each case gives the arguments, the expected exit code (2 with a usage message, 1 for the other
  // refusals) and text the output must contain.
  const struct
  {
    std::string arguments;
    int exitCode;
    const char* message;
  } cases[] = {
    {"", 2, "usage:"},
    {"--preview-scale 9 --preview " + Quoted(temp.File("p.png")), 2, "usage:"},
    {"--fonts", 2, "usage:"},
    {Quoted(temp.Path()) + " " + Quoted(temp.Path()), 2, "usage:"},
    {"--fonts " + Quoted(temp.File("no-fonts")) + " " + Quoted(temp.Path()), 1, "fonts-roboto-unhinted"},
    {Quoted(temp.File("no/such/folder")), 1, "cannot write"},
  };
  for (const auto& c : cases)
  {
    const CommandResult result = Artwork(c.arguments);
    EXPECT_EQ(result.mExitCode, c.exitCode) << c.arguments << "\n" << result.mOutput;
    EXPECT_NE(result.mOutput.find(c.message), std::string::npos) << c.arguments << "\n" << result.mOutput;
  }
  // This is checked once, after all cases, because they share the temp folder. No case, including
  // the one naming a folder that does not exist, may leave a file behind.
  EXPECT_TRUE(FilesIn(temp.Path()).empty()) << "a refused run writes nothing";
}
