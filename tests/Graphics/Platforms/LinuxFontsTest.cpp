// Tests of the platform's fonts: files, bundle resources, bytes and installed families made into fonts or refused,
// the font data handed to the backend, and the descriptor cache with its users.
#include "Graphics/Platforms/LinuxFonts.h"
#include "Plug/PlugPaths.h"
#include "support/Programs.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

// The folder comes from the build as the KVOR_ROBOTO_DIR macro.
const std::string kRobotoDir = KVOR_ROBOTO_DIR;
const std::string kRobotoRegular = kRobotoDir + "/RobotoTTF/Roboto-Regular.ttf";
const std::string kRobotoCondensed = kRobotoDir + "/RobotoCondensed-Regular.ttf";

void WriteFile(const std::string& path, const Bytes& bytes)
{
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The static_cast holds only for fonts that LinuxFontHelpers made; the tests call FaceOf only on
// those.
const LinuxFontFace& FaceOf(const PlatformFontPtr& font)
{
  return static_cast<const LinuxFont&>(*font).GetFace();
}

// The buffer's length is narrowed to int, which is the type the loader takes for a length.
PlatformFontPtr FromMemory(const Bytes& bytes)
{
  return LinuxFontHelpers::LoadPlatformFont("Test", bytes.data(), static_cast<int>(bytes.size()));
}

/** The offset of a table of a single font, 0 when it has none. */
uint32_t TableOffset(const Bytes& font, const char* tag)
{
  uint32_t offset = 0;
  uint32_t length = 0;
  IFontInfo(font.data(), static_cast<uint32_t>(font.size()), 0).FindTable(tag, offset, length);
  return offset;
}

class LinuxFontsTest : public ::testing::Test
{
protected:
  // Without the Roboto file no test here can run, so setup stops with a message that names the
  // package.
  void SetUp() override
  {
    mRoboto = ReadBytes(kRobotoRegular);
    ASSERT_FALSE(mRoboto.empty()) << kRobotoRegular << " is missing: install fonts-roboto-unhinted (scripts/setup)";
    ASSERT_FALSE(mTemp.Path().empty());
  }

  Bytes mRoboto;
  TempFolder mTemp;
};

} // namespace

TEST_F(LinuxFontsTest, FontFilesAreLoadedOrRefused)
{
  // By the OpenType layout, cmap bytes 2 and 3 are the big-endian count of encoding records.
  // Setting both to 0xFF claims 65535 records of 8 bytes each, about 512 KiB, far beyond the
  // table.
  Bytes badCmap = mRoboto;
  const uint32_t cmap = TableOffset(badCmap, "cmap");
  ASSERT_NE(cmap, 0u);
  badCmap[cmap + 2] = 0xFF; // far more encoding records than the table holds
  badCmap[cmap + 3] = 0xFF;
  // A fixed, repeatable byte pattern that is not a font.
  Bytes garbage(4096);
  for (size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<uint8_t>(i * 7919u >> 3);

  struct Case
  {
    const char* what;
    Bytes content;
    bool loads;
  };
  const Case cases[] = {
    {"Roboto", mRoboto, true},
    {"empty file", {}, false},
    {"garbage", garbage, false},
    {"Roboto cut after 1000 bytes", Bytes(mRoboto.begin(), mRoboto.begin() + 1000), false},
    {"Roboto cut in half", Bytes(mRoboto.begin(), mRoboto.begin() + mRoboto.size() / 2), false},
    {"names and metrics but no outlines", MakeFace(u"Bare", u"Regular"), false},
    {"cmap with more records than bytes", badCmap, false},
  };
  // Every case is loaded both from a file and from memory, and both ways must agree on whether it
  // loads.
  for (const Case& c : cases)
  {
    // The same path is rewritten for each case.
    const std::string path = mTemp.File("font.ttf");
    WriteFile(path, c.content);
    const PlatformFontPtr fromFile = LinuxFontHelpers::LoadPlatformFont("Test", path.c_str(), "", nullptr);
    EXPECT_EQ(fromFile != nullptr, c.loads) << c.what << " from a file";
    EXPECT_EQ(FromMemory(c.content) != nullptr, c.loads) << c.what << " from memory";
  }

  // A missing file, a folder, a null buffer and a zero or negative length are all refused.
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", mTemp.File("missing.ttf").c_str(), "", nullptr), nullptr);
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", mTemp.Path().c_str(), "", nullptr), nullptr) << "a folder";
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", nullptr, 10), nullptr);
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", mRoboto.data(), 0), nullptr);
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", mRoboto.data(), -5), nullptr);
}

TEST_F(LinuxFontsTest, AFileFontCarriesItsFaceAndItsData)
{
  const PlatformFontPtr font =
    LinuxFontHelpers::LoadPlatformFont("Roboto-Regular", kRobotoRegular.c_str(), "", nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsSystem());
  const LinuxFontFace& face = FaceOf(font);
  EXPECT_STREQ(face.mFamily.Get(), "Roboto");
  EXPECT_STREQ(face.mStyle.Get(), "Regular");
  EXPECT_EQ(face.mPath.Get(), kRobotoRegular);
  EXPECT_EQ(face.mFaceIdx, 0);
  // The descriptor the font reports is the address of its own face.
  EXPECT_EQ(font->GetDescriptor(), &face);

  const IFontDataPtr data = font->GetFontData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsValid());
  EXPECT_EQ(data->GetFaceIdx(), 0);
  ASSERT_EQ(data->GetSize(), static_cast<int>(mRoboto.size()));
  EXPECT_TRUE(std::equal(mRoboto.begin(), mRoboto.end(), data->GetBytes()));
  // Two calls give two different buffers with the same bytes.
  EXPECT_NE(font->GetFontData()->GetBytes(), data->GetBytes()) << "every call gives the caller a copy of its own";
}

TEST_F(LinuxFontsTest, BundleResourceFont)
{
  WriteFile(mTemp.File("Roboto-Regular.ttf"), mRoboto);
  RegisterBundle("test.kvor.fonts", mTemp.Path().c_str());
  const PlatformFontPtr font =
    LinuxFontHelpers::LoadPlatformFont("Roboto-Regular", "Roboto-Regular.ttf", "test.kvor.fonts", "KVOR");
  const PlatformFontPtr missing =
    LinuxFontHelpers::LoadPlatformFont("Nope", "NoSuchFont.ttf", "test.kvor.fonts", "KVOR");
  // The bundle is unregistered before any ASSERT can end the test, so a failure cannot leave it
  // registered for later tests.
  UnregisterBundle("test.kvor.fonts");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FaceOf(font).mPath.Get(), mTemp.File("Roboto-Regular.ttf"));
  EXPECT_EQ(missing, nullptr);
}

TEST_F(LinuxFontsTest, MemoryFontsKeepACopy)
{
  Bytes bytes = mRoboto;
  const PlatformFontPtr font = FromMemory(bytes);
  ASSERT_NE(font, nullptr);
  // The caller's bytes are zeroed after loading, and the font's data is still valid, so the font
  // owns a copy. A font made from memory has an empty path.
  std::fill(bytes.begin(), bytes.end(), 0);
  EXPECT_TRUE(font->GetFontData()->IsValid());
  EXPECT_STREQ(FaceOf(font).mPath.Get(), "");
}

TEST_F(LinuxFontsTest, InstalledFamiliesByNameAndStyle)
{
  // A missing folder comes first in the list, so the search must skip it and go on.
  const std::vector<std::string> folders = {mTemp.File("missing"), kRobotoDir};
  struct Case
  {
    const char* family;
    ETextStyle style;
    const char* file; // under the Roboto folder; null: not found
  };
  // The unknown style 7 falls back to the regular file. Family names are matched with case, so
  // "roboto" is not found, and an empty family is not found either.
  const Case cases[] = {
    {"Roboto", ETextStyle::Normal, "RobotoTTF/Roboto-Regular.ttf"},
    {"Roboto", ETextStyle::Bold, "RobotoTTF/Roboto-Bold.ttf"},
    {"Roboto", ETextStyle::Italic, "RobotoTTF/Roboto-Italic.ttf"},
    {"Roboto", static_cast<ETextStyle>(7), "RobotoTTF/Roboto-Regular.ttf"},
    {"Roboto Condensed", ETextStyle::Normal, "RobotoCondensed-Regular.ttf"},
    {"roboto", ETextStyle::Normal, nullptr},
    {"No Such Family", ETextStyle::Normal, nullptr},
    {"", ETextStyle::Normal, nullptr},
  };
  for (const Case& c : cases)
  {
    const PlatformFontPtr font = LinuxFontHelpers::LoadPlatformFont("Test", c.family, c.style, folders);
    if (!c.file)
    {
      EXPECT_EQ(font, nullptr) << c.family;
      continue;
    }
    ASSERT_NE(font, nullptr) << c.family << " " << static_cast<int>(c.style);
    EXPECT_TRUE(font->IsSystem());
    EXPECT_EQ(FaceOf(font).mPath.Get(), kRobotoDir + "/" + c.file);
    EXPECT_STREQ(FaceOf(font).mStyle.Get(), LinuxFontHelpers::StyleName(c.style));
  }
  EXPECT_EQ(LinuxFontHelpers::LoadPlatformFont("Test", nullptr, ETextStyle::Normal, folders), nullptr);
}

TEST_F(LinuxFontsTest, TheMatchingFaceOfACollectionIsTheOneRegistered)
{
  // Both faces are "Regular": the style alone would pick the first, which is the other family.
  WriteFile(mTemp.File("Pair.ttc"), MakeCollection({ReadBytes(kRobotoCondensed), mRoboto}));
  // MakeCollection puts the condensed face first and Roboto second, so the right match is index 1.
  const PlatformFontPtr font = LinuxFontHelpers::LoadPlatformFont("Test", "Roboto", ETextStyle::Normal, {mTemp.Path()});
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FaceOf(font).mFaceIdx, 1);
  const IFontDataPtr data = font->GetFontData();
  ASSERT_TRUE(data->IsValid());
  EXPECT_EQ(data->GetFaceIdx(), 1);
  // The font data carries the face index and the family, so the backend reads the matching face of
  // the collection.
  EXPECT_STREQ(data->GetFamily(), "Roboto");
}

TEST_F(LinuxFontsTest, FontFoldersFollowTheDesktopVariables)
{
  struct Env
  {
    const char* name;
    std::string old;
    bool had;
  };
  // The three variables are saved, so each one can be restored or unset again afterwards.
  Env env[] = {{"HOME", "", false}, {"XDG_DATA_HOME", "", false}, {"XDG_DATA_DIRS", "", false}};
  for (Env& e : env)
    if (const char* value = std::getenv(e.name))
    {
      e.old = value;
      e.had = true;
    }

  setenv("HOME", "/home/u", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  // The empty entry between the two colons is skipped.
  setenv("XDG_DATA_DIRS", "/a::/b", 1);
  const std::vector<std::string> set = LinuxFontHelpers::InstalledFontFolders();
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  const std::vector<std::string> defaults = LinuxFontHelpers::InstalledFontFolders();

  // The environment is restored before any check, so it is back whatever the checks find.
  for (const Env& e : env)
    e.had ? setenv(e.name, e.old.c_str(), 1) : unsetenv(e.name);

  // With the variables set, the order is XDG_DATA_HOME/fonts, then ~/.fonts, then each
  // XDG_DATA_DIRS entry with /fonts added. Without them, ~/.local/share/fonts and the two usual
  // system folders take their place.
  EXPECT_EQ(set, (std::vector<std::string>{"/data/fonts", "/home/u/.fonts", "/a/fonts", "/b/fonts"}));
  EXPECT_EQ(defaults, (std::vector<std::string>{"/home/u/.local/share/fonts", "/home/u/.fonts",
                                                "/usr/local/share/fonts", "/usr/share/fonts"}));
  // Debian's Roboto is installed: the desktop's folders find it.
  const PlatformFontPtr installed = LinuxFontHelpers::LoadPlatformFont("Test", "Roboto", ETextStyle::Bold);
  ASSERT_NE(installed, nullptr);
  EXPECT_STREQ(FaceOf(installed).mStyle.Get(), "Bold");
}

TEST_F(LinuxFontsTest, DescriptorCacheKeepsTheFirstRecordOfAnIdentifier)
{
  FontDescriptorCache cache;
  const PlatformFontPtr roboto = FromMemory(mRoboto);
  const PlatformFontPtr condensed = FromMemory(ReadBytes(kRobotoCondensed));
  ASSERT_NE(roboto, nullptr);
  ASSERT_NE(condensed, nullptr);

  LinuxFontHelpers::CachePlatformFont("Roboto-Regular", roboto, cache);
  // A second record under an identifier that is already cached is ignored, so the first font is
  // kept.
  LinuxFontHelpers::CachePlatformFont("Roboto-Regular", condensed, cache);
  EXPECT_EQ(cache.NEntries(), 1);

  IText text;
  text.SetFont("Roboto-Regular");
  const LinuxFontDescriptor* record = LinuxFontHelpers::GetFontDescriptor(text, cache);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->mFace.mFamily.Get(), "Roboto");
  // 2048 / 2400 is the ratio expected for this Roboto file. The test
  // AFaceWithoutHeightHasAnEmRatioOfOne shows that a face whose hhea height is zero gets 1
  // instead.
  EXPECT_DOUBLE_EQ(record->mEMRatio, 2048.0 / 2400.0);

  text.SetFont("Never-Cached");
  EXPECT_EQ(LinuxFontHelpers::GetFontDescriptor(text, cache), nullptr);

  // A font from elsewhere has no face for the platform to keep.
  LinuxFontHelpers::CachePlatformFont("Foreign", PlatformFontPtr(new PlatformFont), cache);
  LinuxFontHelpers::CachePlatformFont("Null", nullptr, cache);
  EXPECT_EQ(cache.NEntries(), 1);
}

TEST_F(LinuxFontsTest, AFaceWithoutHeightHasAnEmRatioOfOne)
{
  Bytes flat = mRoboto;
  const uint32_t hhea = TableOffset(flat, "hhea");
  ASSERT_NE(hhea, 0u);
  std::fill(flat.begin() + hhea + 4, flat.begin() + hhea + 8, 0); // ascender and descender 0
  FontDescriptorCache cache;
  LinuxFontHelpers::CachePlatformFont("Flat", FromMemory(flat), cache);
  IText text;
  text.SetFont("Flat");
  const LinuxFontDescriptor* record = LinuxFontHelpers::GetFontDescriptor(text, cache);
  ASSERT_NE(record, nullptr);
  // With the ascender and descender both 0 there is no height to divide by, so the ratio is
  // exactly 1.
  EXPECT_EQ(record->mEMRatio, 1.0);
}

TEST_F(LinuxFontsTest, TheLastUserEmptiesTheSharedCache)
{
  FontDescriptorCache& cache = SharedFontDescriptorCache();
  // The shared cache must start with no users, or the count checks below would be off.
  ASSERT_EQ(cache.NUsers(), 0);
  {
    // Each FontDescriptorCacheUser counts as one user for as long as it lives. The entries outlive
    // any one user and are cleared only when the last user goes.
    FontDescriptorCacheUser first;
    LinuxFontHelpers::CachePlatformFont("Roboto-Regular", FromMemory(mRoboto), cache);
    {
      FontDescriptorCacheUser second;
      EXPECT_EQ(cache.NUsers(), 2);
    }
    EXPECT_EQ(cache.NEntries(), 1) << "an editor closing leaves the other's fonts";
  }
  EXPECT_EQ(cache.NUsers(), 0);
  EXPECT_EQ(cache.NEntries(), 0);
}
