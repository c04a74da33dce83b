// The check of a save of the plug-in base as the unprivileged user, through a file's folder, for the save tests.
#pragma once

#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plug {
namespace test {

/** Where a saved file lies: its folder, whose own path fits PATH_MAX, and its name; the two together may not. Every
 *  look at the file goes through the open folder. */
struct Place
{
  std::string mFolder;
  std::string mName;

  /** Runs op with the folder open as a path (it may be one that cannot be listed); what op returns. */
  template <typename Op>
  auto AtFolder(Op op) const
  {
    const int folder = ::open(mFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const auto result = op(folder);
    if (folder >= 0)
      ::close(folder);
    return result;
  }

  /** The file's bytes; empty when it cannot be read. */
  std::string Read() const
  {
    return AtFolder([&](int folder) {
      std::string bytes;
      const int fd = ::openat(folder, mName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      char buffer[4096];
      ssize_t n = 0;
      while (fd >= 0 && (n = ::read(fd, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
      if (fd >= 0)
        ::close(fd);
      return bytes;
    });
  }

  bool Stat(struct stat& info) const
  {
    return AtFolder([&](int folder) { return ::fstatat(folder, mName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0; });
  }

  /** Makes the file hold bytes, owned by the saving user with the given mode. */
  bool Write(const std::string& bytes, const UnprivilegedIds& owner, mode_t mode) const
  {
    return AtFolder([&](int folder) {
      const int fd = ::openat(folder, mName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                      ::fchown(fd, owner.mUid, owner.mGid) == 0 && ::fchmod(fd, mode) == 0;
      return (fd < 0 || ::close(fd) == 0) && ok;
    });
  }

  void Remove() const
  {
    AtFolder([&](int folder) { return ::unlinkat(folder, mName.c_str(), 0); });
  }
};

/** The names in a folder, sorted. */
inline std::vector<std::string> NamesIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str()))
  {
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/** For a child's preparation: makes every write past bytes of a file fail (EFBIG) rather than end the process, as a
 *  full disk makes a write fail. */
inline bool LimitFileSize(rlim_t bytes)
{
  const rlimit limit{bytes, bytes};
  return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

/** How a save over an old file must leave it: a new file renamed over it, or the old file itself written. */
enum class Route
{
  kEither,
  kRenamed, // a new inode under the name
  kInPlace, // the old inode, written over
};

/** How a save is run and what it must do. */
struct SaveRun
{
  std::function<bool()> mPrepare;    // readies the child for the save (its root, working folder or limits)
  std::function<void()> mBeforeSave; // runs as the saving user just before the save
  size_t mBeside = 0;                // the files the folder holds beside the saved one
  bool mSaved = true;                // else the save must fail
  mode_t mOldMode = 0640;
  mode_t mFolderMode = 0; // the folder's mode during the save, when not 0
  Route mRoute = Route::kEither;
};

/**
 * Saves place through s as the unprivileged user, by the path saveAs, in a child process, over an old file of that
 * user's of mode run.mOldMode when exists; and checks that the file is left in its folder beside nothing but
 * run.mBeside other files, holding what s writes, owned by that user, the old mode kept. A save that must fail must
 * leave the old file, or none, as it was.
 */
inline void ExpectSaved(const PresetPlugin& plug, const Saver& s, const Place& place, const std::string& saveAs,
                        bool exists, const std::string& old, const SaveRun& run = {})
{
  const UnprivilegedIds saver = Unprivileged();
  struct stat before = {};
  if (exists)
  {
    ASSERT_TRUE(place.Write(old, saver, run.mOldMode)) << "the test folder's file system cannot hold the old file";
    ASSERT_EQ(place.Read(), old);
    ASSERT_TRUE(place.Stat(before));
  }

  struct stat folder = {};
  ASSERT_EQ(::stat(place.mFolder.c_str(), &folder), 0);
  if (run.mFolderMode != 0)
  {
    ASSERT_EQ(::chmod(place.mFolder.c_str(), run.mFolderMode), 0);
  }
  const int result = RunUnprivilegedInChild(run.mPrepare, [&] {
    if (run.mBeforeSave)
      run.mBeforeSave();
    return s.mSave(plug, saveAs.c_str());
  });
  // Its own mode again, so that it can be looked at.
  ASSERT_EQ(::chmod(place.mFolder.c_str(), folder.st_mode & 07777), 0);
  ASSERT_NE(result, 2) << "the child could not be readied for the save (its root, folder, limits or a planted file)";
  EXPECT_EQ(result, run.mSaved ? 1 : 0) << "(-1: the save's child did not end normally, or was out of CPU time)";

  const std::vector<std::string> names = NamesIn(place.mFolder);
  const bool named = std::find(names.begin(), names.end(), place.mName) != names.end();
  EXPECT_EQ(named, run.mSaved || exists) << "a file under the name";
  EXPECT_EQ(names.size(), run.mBeside + (named ? 1 : 0))
    << "no file made or left behind: " << ::testing::PrintToString(names);
  if (!run.mSaved)
  {
    EXPECT_EQ(place.Read(), exists ? old : "") << "a failed save leaves the old file whole";
    return;
  }
  EXPECT_EQ(place.Read(), s.mAfter(exists ? old : ""));
  struct stat after = {};
  ASSERT_TRUE(place.Stat(after)) << "no file under the name";
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(after.st_uid, saver.mUid);
  if (exists)
  {
    EXPECT_EQ(after.st_mode & 07777, run.mOldMode);
    if (run.mRoute != Route::kEither)
    {
      EXPECT_EQ(after.st_ino == before.st_ino, run.mRoute == Route::kInPlace)
        << (run.mRoute == Route::kInPlace ? "a new file was renamed over the old one, which was to be written in place"
                                          : "the old file was written in place, where a new one was to replace it");
    }
  }
}

/** ExpectSaved over an old file "preset" in a fresh folder that the saving user may add files to. */
inline void ExpectSavedOverAnOldFile(const PresetPlugin& plug, const Saver& s, const std::string& old,
                                     const SaveRun& run)
{
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  ExpectSaved(plug, s, {folder.Path(), "preset"}, folder.File("preset"), true, old, run);
}

} // namespace test
} // namespace plug
