// Saving over a file on a file system that takes no mode change (FAT, a share mapped through FUSE): the data is
// saved and the file keeps its mode. The mode change is wrapped at link time (--wrap=fchmod) to fail as theirs do,
// or to give the file's name to another file in the middle of a save.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/SaveCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace plug;
using namespace plug::test;

namespace {

// The error every mode change gives, or 0 for none; set in a save's child only.
std::atomic<int> sModeChangeError{0};
// Run once by the next mode change: in a save, between the new file's write and its rename.
std::function<void()> sDuringModeChange;

} // namespace

extern "C" int __real_fchmod(int fd, mode_t mode);

extern "C" int __wrap_fchmod(int fd, mode_t mode)
{
  if (sDuringModeChange)
    std::exchange(sDuringModeChange, nullptr)();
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

TEST(SaveModes, AFileThatTakesTheNameDuringASaveIsLeftAsItIs)
{
  // Another program renames a file of its own over the saved one while the save writes the new file beside it: the
  // save must not put its file over the newcomer, which the old file's owner, mode and attributes do not describe.
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const UnprivilegedIds saver = Unprivileged();
  const std::string newcomer = "a file renamed over the saved one during the save\n";
  for (const Saver& s : savers)
  {
    SCOPED_TRACE(s.mName);
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const Place place{folder.Path(), "preset"}, other{folder.Path(), "newcomer"};
    ASSERT_TRUE(place.Write("the old file\n", saver, 0640));
    ASSERT_TRUE(other.Write(newcomer, saver, 0600));
    const int result = RunUnprivilegedInChild({}, [&] {
      sDuringModeChange = [&] { ::rename(folder.File("newcomer").c_str(), folder.File("preset").c_str()); };
      return s.mSave(plug, folder.File("preset").c_str());
    });
    EXPECT_EQ(result, 0) << "the save answers false";
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"preset"}) << "no file left behind";
    EXPECT_EQ(place.Read(), newcomer) << "the newcomer stays under the name";
  }
}
