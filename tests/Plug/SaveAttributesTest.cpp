// Saving program, bank and source files over the owner's own file keeps its access list and extended attributes.
#include "support/FileAttributes.h"
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

struct AttributeCase
{
  const char* mName;
  mode_t mMode;                       // set before the access list, which then sets its bits
  std::vector<AclEntry> mAcl = {};    // none when empty
  std::vector<std::pair<std::string, std::string>> mOthers = {}; // further attributes, set before the mode
  std::vector<AclEntry> mFolderDefault = {}; // the folder's default list, which a new file inherits
  bool mOwnerReads = true;            // false: a save that must read the old file fails
  bool mReplaced = true;              // by a new file; else written in place
};

/** Sets an attribute, or says why the test cannot run on this file system. */
::testing::AssertionResult SetAttribute(const std::string& path, const std::string& name, const std::string& value)
{
  if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0)
    return ::testing::AssertionSuccess();
  const int error = errno;
  auto failure = ::testing::AssertionFailure() << "setting " << name << " on " << path << ": " << std::strerror(error);
  if (error == ENOTSUP)
    failure << " -- the file system of the test folder takes no access lists or extended attributes; these cases "
               "need one that does (ext4, xfs, btrfs, tmpfs): point TMPDIR at a folder on one";
  return failure;
}

/** Runs read on a file that the test may read: a (non-root) owner's file without the owner's read bit has it lent
 *  for the moment, since reading its content or user attributes needs it. */
template <typename Read>
auto ReadAsOwner(const std::string& path, Read read)
{
  struct stat info = {};
  ::stat(path.c_str(), &info);
  const bool lend = !RunningAsRoot() && !(info.st_mode & S_IRUSR);
  if (lend)
    ::chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR);
  auto result = read();
  if (lend)
    ::chmod(path.c_str(), info.st_mode & 07777);
  return result;
}

std::map<std::string, std::string> AttributesOf(const std::string& path)
{
  return ReadAsOwner(path, [&path] {
    std::map<std::string, std::string> attributes;
    const int error = ReadAttributes(path, attributes);
    EXPECT_EQ(error, 0) << "reading the attributes of " << path << ": " << std::strerror(error);
    return attributes;
  });
}

std::string ContentOf(const std::string& path)
{
  return ReadAsOwner(path, [&path] { return ReadFileBytes(path); });
}

} // namespace

TEST(SaveAttributes, ASaveByTheOwnerKeepsTheFilesAccessListAndExtendedAttributes)
{
  constexpr uint32_t kDaemon = 1, kAdm = 4; // a named user and a named group for the lists
  const UnprivilegedIds saver = Unprivileged();
  std::vector<AttributeCase> cases = {
    {"group may read, a named user may write (the mask makes the mode's group bits rw)", 0600,
     {{kAclUserObj, 6, 0}, {kAclUser, 6, kDaemon}, {kAclGroupObj, 4, 0}, {kAclMask, 6, 0}, {kAclOther, 0, 0}}},
    {"a named user denied what others may", 0644,
     {{kAclUserObj, 6, 0}, {kAclUser, 0, kDaemon}, {kAclGroupObj, 4, 0}, {kAclMask, 4, 0}, {kAclOther, 4, 0}}},
    {"a user attribute", 0644, {}, {{"user.comment", "kept by every save"}}},
    {"a named group in the list, and two user attributes, one of binary bytes", 0640,
     {{kAclUserObj, 6, 0}, {kAclGroupObj, 4, 0}, {kAclGroup, 6, kAdm}, {kAclMask, 6, 0}, {kAclOther, 0, 0}},
     {{"user.comment", "kept"}, {"user.origin", std::string("\0\x01\xff\n", 4)}}},
    {"no list, in a folder whose default list would give a new file one", 0644, {}, {},
     {{kAclUserObj, 6, 0}, {kAclUser, 6, kDaemon}, {kAclGroupObj, 4, 0}, {kAclMask, 6, 0}, {kAclOther, 4, 0}}},
    {"a list like the folder's default one", 0664,
     {{kAclUserObj, 6, 0}, {kAclUser, 6, kDaemon}, {kAclGroupObj, 4, 0}, {kAclMask, 6, 0}, {kAclOther, 4, 0}}, {},
     {{kAclUserObj, 6, 0}, {kAclUser, 6, kDaemon}, {kAclGroupObj, 4, 0}, {kAclMask, 6, 0}, {kAclOther, 4, 0}}},
    // The owner cannot read the attribute (that needs read permission), so it cannot be copied to a new file.
    {"a user attribute of a file its owner may write but not read", 0200, {}, {{"user.comment", "unreadable"}}, {},
     false, false},
  };
  if (RunningAsRoot())
    // The owner cannot set an attribute of the security namespace on a new file.
    cases.push_back({"a security attribute that only root may set", 0644, {}, {{"security.kvor-test", "label"}}, {},
                     true, false});
  else
    std::cout << "As a normal user, the case of a security attribute that only root may set is not run: only root "
                 "can plant one.\n";

  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);

  for (const Saver& s : savers)
    for (const AttributeCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder folder;
      ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0); // the saver may make a new file beside the old one
      const std::string file = folder.File("target");
      std::ofstream(file, std::ios::binary) << old;
      ASSERT_EQ(::chown(file.c_str(), saver.mUid, saver.mGid), 0);
      for (const auto& [name, value] : c.mOthers)
        ASSERT_TRUE(SetAttribute(file, name, value));
      ASSERT_EQ(::chmod(file.c_str(), c.mMode), 0);
      if (!c.mAcl.empty())
      {
        ASSERT_TRUE(SetAttribute(file, kAccessListAttribute, AclValue(c.mAcl)));
      }
      if (!c.mFolderDefault.empty())
      {
        ASSERT_TRUE(SetAttribute(folder.Path(), kDefaultListAttribute, AclValue(c.mFolderDefault)));
      }
      struct stat before = {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      const std::map<std::string, std::string> attributes = AttributesOf(file);
      ASSERT_EQ(attributes.count(kAccessListAttribute), c.mAcl.empty() ? 0u : 1u) << AttributesText(attributes);
      const bool saved = c.mOwnerReads || !s.mReadsOld;

      EXPECT_EQ(RunUnprivileged([&] { return s.mSave(plug, file.c_str()); }), saved ? 1 : 0);

      EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no file made or left behind";
      EXPECT_EQ(ContentOf(file), saved ? s.mAfter(old) : old);
      struct stat after = {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      // A new file renamed over the old one where it can be made the same: a reader never sees a part of either.
      EXPECT_EQ(after.st_ino != before.st_ino, saved && c.mReplaced) << "replaced by a new file";
      EXPECT_EQ(AttributesText(AttributesOf(file)), AttributesText(attributes));
    }
}
