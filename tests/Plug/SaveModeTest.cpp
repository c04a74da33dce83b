// Saving over a file on a file system that takes no mode change (FAT, a share mapped through FUSE): the data is
// saved and the file keeps its mode. And what another program puts under the name in the middle of a save stays.
// The file calls fail, or the name changes, through the test program's wraps of them (FileCallFaults.h).
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/SaveCheck.h"
#include "tests/Plug/FileCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

TEST(SaveModes, OverAFileWhoseFileSystemTakesNoModeChangeTheDataIsSavedAndTheModeKept)
{
  struct ModeCase
  {
    const char* mName;
    int mError;
    mode_t mMode; // the old file's; 0600 is the one the new file beside it is made with
    // The new file, which has the old one's mode already, replaces it; one that cannot take it leaves the old file
    // to be written in place.
    Route mRoute;
    bool mWriteFails = false; // the disk full as well: the save fails, the old file whole
  };
  const std::vector<ModeCase> cases = {
    {"FAT through FUSE (ENOSYS), the new file's own mode", ENOSYS, 0600, Route::kRenamed},
    {"FAT through FUSE (ENOSYS), another mode", ENOSYS, 0644, Route::kInPlace},
    {"a share through FUSE (ENOTSUP), the new file's own mode", ENOTSUP, 0600, Route::kRenamed},
    {"a share through FUSE (ENOTSUP), another mode", ENOTSUP, 0644, Route::kInPlace},
    {"a mode change refused (EPERM)", EPERM, 0640, Route::kInPlace},
    {"a mode change refused (EPERM), the new file's own mode", EPERM, 0600, Route::kRenamed},
    {"ENOSYS, and the write fails too", ENOSYS, 0644, Route::kEither, true},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);

  for (const Saver& s : savers)
    for (const ModeCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      SaveRun run;
      run.mPrepare = [&] {
        Faults().mModeChangeError = c.mError;
        return !c.mWriteFails || LimitFileSize(16);
      };
      run.mSaved = !c.mWriteFails;
      run.mOldMode = c.mMode;
      run.mRoute = c.mRoute;
      ExpectSavedOverAnOldFile(plug, s, old, run);
    }
}

TEST(SaveModes, WhatTakesTheNameDuringASaveIsLeftAsItIs)
{
  // Another program changes what the name names while the save runs: the save must neither put its file over what
  // now has the name, which the old file's owner, mode and attributes do not describe, nor write through a link
  // put there. It answers false and leaves every file as it found it.
  enum class Change
  {
    kFileRenamedOver,   // a file of its own renamed over the name while the new file is written
    kLinkToTheOldFile,  // the old file moved aside and a link to it put under the name meanwhile
    kLinkBeforeTheOpen, // the old file moved aside and a link to another file put under the name, once the save has
                        // found the file and before it opens it
  };
  struct ChangeCase
  {
    const char* mName;
    Change mChange;
  };
  const std::vector<ChangeCase> cases = {
    {"a file renamed over the saved one while the new file is written", Change::kFileRenamedOver},
    {"a link to the old file put under the name while the new file is written", Change::kLinkToTheOldFile},
    {"a link to a file of two names put under the name before the file is opened", Change::kLinkBeforeTheOpen},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const UnprivilegedIds saver = Unprivileged();
  const std::string oldText = "the old file\n", newcomerText = "a file renamed over the saved one during the save\n",
                    otherText = "a file of two names, which a save through a link put under the name would write\n";
  for (const Saver& s : savers)
    for (const ChangeCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder folder;
      ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
      const auto at = [&](const char* name) { return Place{folder.Path(), name}; };
      ASSERT_TRUE(at("preset").Write(oldText, saver, 0640));
      ASSERT_TRUE(at("newcomer").Write(newcomerText, saver, 0600));
      // Two names, so that a save that opened it through the link would write it in place.
      ASSERT_TRUE(at("other").Write(otherText, saver, 0640));
      ASSERT_EQ(::link(folder.File("other").c_str(), folder.File("other2").c_str()), 0);

      const auto moveAsideAndLinkTo = [&](const char* target) {
        return ::rename(folder.File("preset").c_str(), folder.File("moved").c_str()) == 0 &&
               ::symlink(target, folder.File("preset").c_str()) == 0;
      };
      const int result = RunUnprivilegedInChild({}, [&] {
        switch (c.mChange)
        {
          case Change::kFileRenamedOver:
            Faults().mDuringModeChange = [&] {
              ::rename(folder.File("newcomer").c_str(), folder.File("preset").c_str());
            };
            break;
          case Change::kLinkToTheOldFile:
            Faults().mDuringModeChange = [&] { moveAsideAndLinkTo("moved"); };
            break;
          case Change::kLinkBeforeTheOpen:
            Faults().mBeforeOpenToWrite = [&] { moveAsideAndLinkTo("other"); };
            break;
        }
        return s.mSave(plug, folder.File("preset").c_str());
      });
      EXPECT_EQ(result, 0) << "the save answers false";

      std::vector<std::string> names = {"newcomer", "other", "other2", "preset"};
      if (c.mChange == Change::kFileRenamedOver)
      {
        names.erase(names.begin());
        EXPECT_EQ(at("preset").Read(), newcomerText) << "the newcomer stays under the name";
      }
      else
      {
        names.insert(names.begin(), "moved");
        char target[64] = {};
        EXPECT_GT(::readlink(folder.File("preset").c_str(), target, sizeof(target) - 1), 0) << "the link stays";
        EXPECT_STREQ(target, c.mChange == Change::kLinkToTheOldFile ? "moved" : "other");
        EXPECT_EQ(at("moved").Read(), oldText);
        EXPECT_EQ(at("other").Read(), otherText) << "a file was written through the link";
      }
      EXPECT_EQ(NamesIn(folder.Path()), names) << "no file left behind";
    }
}
