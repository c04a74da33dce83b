// Saving program, bank and source files over existing ones: only what the saving user may write, keeping its owner,
// group, mode and links.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

/** How the saver names the file. */
enum class Through
{
  kName,         // its own name
  kSymlink,      // a symbolic link to it
  kHardLink,     // one of its two names
  kDanglingLink, // a symbolic link to a file that does not exist
};

struct FileCase
{
  const char* mName;
  mode_t mMode;
  bool mSaversFile;  // owned by the saving user, else by another (root, when the tests run as root)
  bool mSaversGroup; // of the saving user's group, else of another
  Through mThrough;
  bool mSaved;
  mode_t mFolderMode = 0777; // 0555: the folder takes no new file, so none can be renamed over the old one
};

} // namespace

TEST(SavePermissions, OnlyFilesTheSaverMayWriteAreSavedAndTheyKeepOwnerGroupModeAndLinks)
{
  // As root the save runs as nobody in a child; any other user saves itself, and "another user's" file is then its
  // own (only root can give a file away), which the cases allow for.
  const UnprivilegedIds saver = Unprivileged();
  const uid_t otherUid = RunningAsRoot() ? 0 : saver.mUid;
  const gid_t otherGid = RunningAsRoot() ? 0 : saver.mGid;

  const std::vector<FileCase> cases = {
    {"read-only, another user's", 0444, false, false, Through::kName, false},
    {"read-only, the saver's own", 0444, true, true, Through::kName, false},
    {"writable for the saver's group, another user's", 0664, false, true, Through::kName, true},
    {"the saver's own, an unusual mode", 0604, true, true, Through::kName, true},
    {"the saver's own, of a group the saver is not in", 0664, true, false, Through::kName, true},
    {"read-only behind a symbolic link", 0444, false, false, Through::kSymlink, false},
    {"writable behind a symbolic link", 0640, true, true, Through::kSymlink, true},
    {"a symbolic link to nothing", 0644, true, true, Through::kDanglingLink, false},
    {"writable with a second name", 0664, true, true, Through::kHardLink, true},
    {"the saver's own, in a folder the saver may not write", 0644, true, true, Through::kName, true, 0555},
  };

  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  // A short old file, and one longer than every save, whose tail shows when a save written in place leaves it.
  const std::vector<std::string> olds = {"an earlier file\n", OldFileLongerThanAnySave(savers)};

  for (const Saver& s : savers)
    for (const FileCase& c : cases)
      for (const std::string& old : olds)
      {
        SCOPED_TRACE(std::string(s.mName) + ": " + c.mName + ", old file of " + std::to_string(old.size()) + " bytes");
        TempFolder folder;
        // A folder the saver may write in: replacing a file there needs no permission on the file itself.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
        struct FolderMode
        {
          const std::string& mPath;
          ~FolderMode() { ::chmod(mPath.c_str(), 0777); } // so that the folder can be removed
        } restore{folder.Path()};
        const std::string file = folder.File("target");
        std::string named = file;
        if (c.mThrough != Through::kDanglingLink)
        {
          std::ofstream(file, std::ios::binary) << old;
          const uid_t owner = c.mSaversFile ? saver.mUid : otherUid;
          ASSERT_EQ(::chown(file.c_str(), owner, c.mSaversGroup ? saver.mGid : otherGid), 0);
          ASSERT_EQ(::chmod(file.c_str(), c.mMode), 0);
        }
        if (c.mThrough == Through::kSymlink || c.mThrough == Through::kDanglingLink)
        {
          named = folder.File("link");
          std::filesystem::create_symlink(file, named);
        }
        else if (c.mThrough == Through::kHardLink)
        {
          named = folder.File("second");
          std::filesystem::create_hard_link(file, named);
        }
        struct stat before = {};
        const bool existed = ::stat(file.c_str(), &before) == 0;
        const size_t entries = EntriesIn(folder.Path());
        ASSERT_EQ(::chmod(folder.Path().c_str(), c.mFolderMode), 0);

        EXPECT_EQ(RunUnprivileged([&] { return s.mSave(plug, named.c_str()); }), c.mSaved ? 1 : 0);

        EXPECT_EQ(EntriesIn(folder.Path()), entries) << "no file made or left behind";
        const bool viaSymlink = c.mThrough == Through::kSymlink || c.mThrough == Through::kDanglingLink;
        EXPECT_EQ(std::filesystem::is_symlink(named), viaSymlink) << "a link stays a link";
        if (!existed)
        {
          EXPECT_FALSE(std::filesystem::exists(file));
          continue;
        }
        EXPECT_EQ(ReadFileBytes(file), c.mSaved ? s.mAfter(old) : old);
        struct stat after = {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(ReadFileBytes(named), ReadFileBytes(file)) << "every name still names the one file";
      }
}
