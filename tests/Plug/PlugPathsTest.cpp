// Tests of the resource lookup: bundle folder, then the user's data folder, then the name as a path.
#include "Plug/PlugPaths.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace plug;
namespace fs = std::filesystem;

namespace {

// Checks LocateResource and its helpers against real files in a temporary folder. The fixture
// registers a bundle resources folder under a test ID and points XDG_DATA_HOME at a data folder
// beside it, then restores the variable in TearDown. Lookups try the bundle first, then the data
// folder under the given sub-path, then the name as a path. Results are compared as filesystem
// paths. A separate test registers, replaces and forgets bundle IDs without the fixture.
constexpr const char* kBundleID = "org.kvor.test.paths";

/** A bundle resources folder and a user data folder under a temporary root; XDG_DATA_HOME points at the latter. */
class PathsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Both folder trees exist before any lookup; the bundle also gets an images subfolder for the
    // nested-name test.
    mRoot = mTemp.Path();
    mBundle = mRoot / "KVOR.vst3" / "Contents" / "Resources";
    mShared = mRoot / "data" / "KVOR" / "Resources";
    fs::create_directories(mBundle / "images");
    fs::create_directories(mShared);
    RegisterBundle(kBundleID, mBundle.c_str());
    // The previous value and whether it existed are kept apart, so TearDown can unset a variable
    // that was never set instead of leaving it empty.
    const char* previous = std::getenv("XDG_DATA_HOME");
    mPreviousDataHome = previous ? previous : "";
    mHadDataHome = previous != nullptr;
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
  }

  void TearDown() override
  {
    UnregisterBundle(kBundleID);
    if (mHadDataHome)
      setenv("XDG_DATA_HOME", mPreviousDataHome.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  EResourceLocation Locate(const char* name, const char* type, const char* subPath = "KVOR")
  {
    // The result is preset before each lookup, so a test can tell a result left alone from one
    // that was cleared.
    mResult.Set("untouched");
    // The default subPath matches the folder SetUp created under the data home.
    return LocateResource(name, type, mResult, kBundleID, nullptr, subPath);
  }

  test::TempFolder mTemp;
  fs::path mRoot, mBundle, mShared;
  std::string mPreviousDataHome;
  bool mHadDataHome = false;
  StrBuf mResult;
};

} // namespace

TEST_F(PathsTest, BundleComesFirstThenTheDataFolder)
{
  // The file is first only in the data folder, then also in the bundle, which then wins.
  Touch(mShared / "BG.png");
  EXPECT_EQ(Locate("BG.png", "png"), kAbsolutePath);
  EXPECT_EQ(fs::path(mResult.Get()), mShared / "BG.png");
  Touch(mBundle / "BG.png");
  EXPECT_EQ(Locate("BG.png", "png"), kAbsolutePath);
  EXPECT_EQ(fs::path(mResult.Get()), mBundle / "BG.png");
}

TEST_F(PathsTest, ExtensionIsComparedWithoutCaseAndTheTypeNamesTheFile)
{
  Touch(mBundle / "BG.png");
  EXPECT_EQ(Locate("BG.PNG", "png"), kAbsolutePath);
  EXPECT_EQ(fs::path(mResult.Get()), mBundle / "BG.png");
  EXPECT_EQ(Locate("BG.jpg", "png"), kNotFound);
  EXPECT_STREQ(mResult.Get(), "");
}

TEST_F(PathsTest, NameWithoutExtensionIsOnlyFoundAsAPath)
{
  Touch(mBundle / "BG.png");
  EXPECT_EQ(Locate("BG", "png"), kNotFound);
  EXPECT_FALSE(GetResourcePathFromBundle("BG", "png", mResult, kBundleID));
}

TEST_F(PathsTest, FoldersInTheNameCountInTheBundleButNotInTheDataFolder)
{
  Touch(mBundle / "images" / "BG.png");
  EXPECT_TRUE(GetResourcePathFromBundle("images/BG.png", "png", mResult, kBundleID));
  EXPECT_EQ(fs::path(mResult.Get()), mBundle / "images" / "BG.png");
  Touch(mShared / "KNOB.png");
  // The data-folder lookup keeps only the file name, so the images/ prefix is dropped there.
  EXPECT_TRUE(GetResourcePathFromSharedLocation("images/KNOB.png", "png", mResult, "KVOR"));
  EXPECT_EQ(fs::path(mResult.Get()), mShared / "KNOB.png");
}

TEST_F(PathsTest, SharedSubPathRules)
{
  fs::create_directories(mRoot / "data" / "Resources");
  Touch(mRoot / "data" / "Resources" / "BY.png");
  // An empty sub-path means Resources directly under the data home, while a null one finds
  // nothing.
  EXPECT_TRUE(GetResourcePathFromSharedLocation("BY.png", "png", mResult, ""));
  EXPECT_EQ(fs::path(mResult.Get()), mRoot / "data" / "Resources" / "BY.png");
  EXPECT_FALSE(GetResourcePathFromSharedLocation("BY.png", "png", mResult, nullptr));
}

TEST_F(PathsTest, WithoutXdgDataHomeTheHomeFolderIsUsed)
{
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string previousHome = home ? home : "";
  // HOME is replaced, and put back at the end, so that ~/.local/share takes the place of the unset
  // XDG_DATA_HOME.
  setenv("HOME", mRoot.c_str(), 1);
  fs::create_directories(mRoot / ".local" / "share" / "KVOR" / "Resources");
  Touch(mRoot / ".local" / "share" / "KVOR" / "Resources" / "OVER.png");
  EXPECT_EQ(Locate("OVER.png", "png"), kAbsolutePath);
  EXPECT_EQ(fs::path(mResult.Get()), mRoot / ".local" / "share" / "KVOR" / "Resources" / "OVER.png");
  setenv("HOME", previousHome.c_str(), 1);
}

TEST_F(PathsTest, TheNameAsGivenComesLast)
{
  const fs::path elsewhere = mRoot / "elsewhere.png";
  Touch(elsewhere);
  EXPECT_EQ(Locate(elsewhere.c_str(), "png"), kAbsolutePath);
  EXPECT_EQ(fs::path(mResult.Get()), elsewhere);
  StrBuf unknownBundle;
  // Even with an unregistered bundle ID and a null sub-path, the lookup still falls through to the
  // name as a path.
  EXPECT_EQ(LocateResource(elsewhere.c_str(), "png", unknownBundle, "org.kvor.nobody", nullptr, nullptr),
            kAbsolutePath);
}

TEST_F(PathsTest, EmptyNameLeavesTheResultAlone)
{
  EXPECT_EQ(Locate("", "png"), kNotFound);
  EXPECT_STREQ(mResult.Get(), "untouched");
  EXPECT_EQ(Locate(nullptr, "png"), kNotFound);
  EXPECT_EQ(Locate("nowhere.png", "png"), kNotFound);
  EXPECT_STREQ(mResult.Get(), "");
}

TEST(BundleMap, RegistersReplacesAndForgets)
{
  // Unknown and null IDs give an empty path. Registering the same ID twice keeps the second path,
  // and an empty ID is not stored.
  EXPECT_EQ(GetBundleResourcesPath("org.kvor.test.map"), "");
  EXPECT_EQ(GetBundleResourcesPath(nullptr), "");
  RegisterBundle("org.kvor.test.map", "/a/Contents/Resources");
  RegisterBundle("org.kvor.test.map", "/b/Contents/Resources");
  EXPECT_EQ(GetBundleResourcesPath("org.kvor.test.map"), "/b/Contents/Resources");
  RegisterBundle("", "/c");
  EXPECT_EQ(GetBundleResourcesPath(""), "");
  UnregisterBundle("org.kvor.test.map");
  EXPECT_EQ(GetBundleResourcesPath("org.kvor.test.map"), "");
}
