// Saving over a file on a file system that takes no mode change (FAT, a share mapped through FUSE): the data is
// saved and the file keeps its mode. The mode change is wrapped at link time (--wrap=fchmod) to fail as theirs do.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/SaveCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace plug;
using namespace plug::test;

namespace {

// The error every mode change gives, or 0 for none; set in a save's child only.
std::atomic<int> sModeChangeError{0};

} // namespace

extern "C" int __real_fchmod(int fd, mode_t mode);

extern "C" int __wrap_fchmod(int fd, mode_t mode)
{
  if (const int error = sModeChangeError.load())
  {
    errno = error;
    return -1;
  }
  return __real_fchmod(fd, mode);
}

TEST(SaveModes, OverAFileWhoseFileSystemTakesNoModeChangeTheDataIsSavedAndTheModeKept)
{
  struct ModeCase
  {
    const char* mName;
    int mError;
    mode_t mMode;             // the old file's; 0600 is the one the new file beside it is made with
    bool mWriteFails = false; // the disk full as well: the save fails, the old file whole
  };
  const std::vector<ModeCase> cases = {
    {"FAT through FUSE (ENOSYS), the new file's own mode", ENOSYS, 0600},
    {"FAT through FUSE (ENOSYS), another mode", ENOSYS, 0644},
    {"a share through FUSE (ENOTSUP), the new file's own mode", ENOTSUP, 0600},
    {"a share through FUSE (ENOTSUP), another mode", ENOTSUP, 0644},
    {"a mode change refused (EPERM)", EPERM, 0640},
    {"ENOSYS, and the write fails too", ENOSYS, 0644, true},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);

  for (const Saver& s : savers)
    for (const ModeCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder folder;
      ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
      SaveRun run;
      run.mPrepare = [&] {
        sModeChangeError = c.mError;
        return !c.mWriteFails || LimitFileSize(16);
      };
      run.mSaved = !c.mWriteFails;
      run.mOldMode = c.mMode;
      ExpectSaved(plug, s, {folder.Path(), "preset"}, folder.File("preset"), true, old, run);
    }
}
