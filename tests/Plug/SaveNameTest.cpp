// Saving program, bank and source files under the longest names and paths the file system takes, new files and old
// ones.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

/** Saves file through s as the unprivileged user, over an old file of that user's with mode 0640 when exists, and
 *  checks that the file is left alone in its folder, holding what s writes, owned by that user, the old mode kept. */
void ExpectSaved(const PresetPlugin& plug, const Saver& s, const std::string& folder, const std::string& file,
                 bool exists, const std::string& old)
{
  const UnprivilegedIds saver = Unprivileged();
  if (exists)
  {
    std::ofstream(file, std::ios::binary) << old;
    ASSERT_EQ(ReadFileBytes(file), old) << "the test folder's file system cannot hold the old file";
    ASSERT_EQ(::chown(file.c_str(), saver.mUid, saver.mGid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  }

  EXPECT_EQ(RunUnprivileged([&] { return s.mSave(plug, file.c_str()); }), 1);

  EXPECT_EQ(EntriesIn(folder), 1u) << "no file made or left behind";
  EXPECT_EQ(ReadFileBytes(file), s.mAfter(exists ? old : ""));
  struct stat after = {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0) << "no file under the name";
  EXPECT_EQ(after.st_uid, saver.mUid);
  if (exists)
  {
    EXPECT_EQ(after.st_mode & 07777, 0640u);
  }
}

} // namespace

TEST(SaveNames, AFileOfTheLongestNameIsSavedNewAndOverAnOldOne)
{
  struct NameCase
  {
    const char* mName;
    std::string mFileName;
    bool mExists;
  };
  // 255 bytes, the most a name may have on the usual file systems; also in two-byte characters and one more byte,
  // so that a name cut to fit could split a character.
  std::string twoByte;
  while (twoByte.size() < 254)
    twoByte += "\xc3\xa9"; // e with an acute accent
  twoByte += "x";
  const std::vector<NameCase> cases = {
    {"255 bytes, new", std::string(255, 'n'), false},
    {"255 bytes, old", std::string(255, 'o'), true},
    {"255 bytes of two-byte characters, new", twoByte, false},
    {"255 bytes of two-byte characters, old", twoByte, true},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);

  for (const Saver& s : savers)
    for (const NameCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      ASSERT_EQ(c.mFileName.size(), 255u);
      TempFolder folder;
      ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
      ExpectSaved(plug, s, folder.Path(), folder.File(c.mFileName), c.mExists, old);
    }
}

TEST(SaveNames, AFileAtAPathNearThePathLimitIsSavedNewAndOverAnOldOne)
{
  // A short name in folders deep enough that the path is a few bytes short of PATH_MAX, or as long as a path may
  // be: the temporary file beside it has a longer path than the limit allows, but not a longer name.
  struct PathCase
  {
    const char* mName;
    size_t mLength;
    bool mExists;
  };
  const std::vector<PathCase> cases = {
    {"4090 bytes, new", 4090, false},
    {"4090 bytes, old", 4090, true},
    {"4095 bytes, new", PATH_MAX - 1, false},
    {"4095 bytes, old", PATH_MAX - 1, true},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);
  const std::string fileName = "preset";

  for (const Saver& s : savers)
    for (const PathCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder top;
      ASSERT_EQ(::chmod(top.Path().c_str(), 0777), 0);
      // Folders of up to 200 bytes a name, the last one of the length that brings the path to mLength.
      std::string folder = top.Path();
      const size_t folderLength = c.mLength - 1 - fileName.size();
      ASSERT_LT(folder.size() + 2, folderLength);
      while (folder.size() < folderLength)
      {
        const size_t room = folderLength - folder.size() - 1;
        // Never leave room for a last folder of less than one byte.
        const size_t name = room > 200 ? std::min<size_t>(200, room - 2) : room;
        folder += "/" + std::string(name, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0) << folder.size() << " bytes: " << std::strerror(errno);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
      }
      const std::string file = folder + "/" + fileName;
      ASSERT_EQ(file.size(), c.mLength);
      ExpectSaved(plug, s, folder, file, c.mExists, old);
    }
}
