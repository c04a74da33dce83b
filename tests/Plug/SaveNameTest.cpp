// Saving program, bank and source files under every form of name: the longest names and paths the file system
// takes, bare names, names under "/" and under links, folders that cannot be listed; and beside files planted at
// the temporary file's name. New files and old ones.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/SaveCheck.h"
#include "support/Unprivileged.h"

#include "Plug/PlugFile.h"
#include "Plug/PlugTempName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

/** Makes folders under top of up to 200 bytes a name, the last of the length that brings the path to length bytes;
 *  the whole path. */
std::string MakeDeepFolder(const std::string& top, size_t length)
{
  std::string folder = top;
  EXPECT_LT(folder.size() + 2, length);
  while (folder.size() < length)
  {
    const size_t room = length - folder.size() - 1;
    // Never leave room for a last folder of less than one byte.
    const size_t name = room > 200 ? std::min<size_t>(200, room - 2) : room;
    folder += "/" + std::string(name, 'd');
    EXPECT_EQ(::mkdir(folder.c_str(), 0777), 0) << folder.size() << " bytes: " << std::strerror(errno);
    EXPECT_EQ(::chmod(folder.c_str(), 0777), 0);
  }
  return folder;
}

/** Makes folder the process's root: as root directly, otherwise from a user namespace of its own. */
bool EnterRoot(const std::string& folder)
{
  if (!RunningAsRoot())
  {
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    const auto put = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      return static_cast<bool>(out << text << std::flush);
    };
    if (::unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", uid + " " + uid + " 1") || !put("/proc/self/gid_map", gid + " " + gid + " 1"))
      return false;
  }
  return ::chroot(folder.c_str()) == 0 && ::chdir("/") == 0;
}

/**
 * The name that the next save of this process gives its temporary file beside name in folder: a probe saved there
 * under inotify shows the number that the process's temporary files have reached. Empty when the probe's temporary
 * file was not seen under the name expected of it (the target's name, ".tmp-", the process id, "-" and that number).
 */
std::string NextTempName(const std::string& folder, const std::string& name)
{
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0)
    return "";
  const std::string probe = "probe";
  const bool saved = ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) >= 0 &&
                     ReplaceFile((folder + "/" + probe).c_str(), "p", 1);
  ::unlink((folder + "/" + probe).c_str());
  const std::string prefix = probe + ".tmp-" + std::to_string(::getpid()) + "-";
  std::string seen;
  alignas(inotify_event) char events[8192];
  const ssize_t length = ::read(watch, events, sizeof(events));
  for (ssize_t at = 0; at < length;)
  {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0)
      seen = event->name;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  ::close(watch);
  const std::string number = seen.substr(std::min(prefix.size(), seen.size()));
  if (!saved || number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return "";
  return TempFileName(name, prefix.substr(probe.size()) + std::to_string(std::stoul(number) + 1), NAME_MAX);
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
      ExpectSaved(plug, s, {folder.Path(), c.mFileName}, folder.File(c.mFileName), c.mExists, old);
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
      const std::string folder = MakeDeepFolder(top.Path(), c.mLength - 1 - fileName.size());
      const std::string file = folder + "/" + fileName;
      ASSERT_EQ(file.size(), c.mLength);
      ExpectSaved(plug, s, {folder, fileName}, file, c.mExists, old);
    }
}

TEST(SaveNames, EveryFormOfPathIsSavedTwiceAndFilesPlantedBesideItStayAsTheyWere)
{
  enum class Form
  {
    kAbsolute,
    kBareName,          // from its folder as the working folder
    kUnderRoot,         // "/" and the name, with the folder as the root
    kUnlistedFolder,    // in a folder of mode 0333: written and searched, not listed
    kDeepBareName,      // a 255-byte name from a working folder 3984 bytes deep: more than PATH_MAX in all
    kUnderLinkToDeepOne // the same name under a short symbolic link to that folder
  };
  enum class Beside
  {
    kNothing,
    kLinkAtTheTemporaryName,     // a symbolic link to a file of the saver's, which must not be written
    kLeftoverAtTheTemporaryName, // a longer file, whose tail must not end up in the saved one
    kWriteLimit,                 // the file size limit below the save's size: the write fails
  };
  struct FormCase
  {
    const char* mName;
    Form mForm;
    Beside mBeside = Beside::kNothing;
  };
  const std::vector<FormCase> cases = {
    {"a bare name", Form::kBareName},
    {"a name directly under the root", Form::kUnderRoot},
    {"a folder that may be written and searched but not listed", Form::kUnlistedFolder},
    {"a bare 255-byte name from a folder 3984 bytes deep", Form::kDeepBareName},
    {"a 255-byte name under a short link to a folder 3984 bytes deep", Form::kUnderLinkToDeepOne},
    {"a symbolic link planted at the temporary name", Form::kAbsolute, Beside::kLinkAtTheTemporaryName},
    {"a longer leftover at the temporary name", Form::kAbsolute, Beside::kLeftoverAtTheTemporaryName},
    {"a write that fails", Form::kAbsolute, Beside::kWriteLimit},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);
  const UnprivilegedIds saver = Unprivileged();

  for (const Saver& s : savers)
    for (const FormCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder top;
      ASSERT_EQ(::chmod(top.Path().c_str(), 0777), 0);
      Place place{top.File("files"), "preset"};
      ASSERT_EQ(::mkdir(place.mFolder.c_str(), 0777), 0);
      ASSERT_EQ(::chmod(place.mFolder.c_str(), 0777), 0);
      std::string saveAs = place.mFolder + "/" + place.mName;
      std::function<bool()> prepare;
      switch (c.mForm)
      {
        case Form::kAbsolute:
        case Form::kUnlistedFolder:
          break;
        case Form::kBareName:
          saveAs = place.mName;
          prepare = [&] { return ::chdir(place.mFolder.c_str()) == 0; };
          break;
        case Form::kUnderRoot:
          saveAs = "/" + place.mName;
          prepare = [&] { return EnterRoot(place.mFolder); };
          break;
        case Form::kDeepBareName:
        case Form::kUnderLinkToDeepOne:
          place = {MakeDeepFolder(place.mFolder, 3984), std::string(255, 'n')};
          ASSERT_GT(place.mFolder.size() + 1 + place.mName.size(), static_cast<size_t>(PATH_MAX));
          saveAs = place.mName;
          prepare = [&] { return ::chdir(place.mFolder.c_str()) == 0; };
          if (c.mForm == Form::kUnderLinkToDeepOne)
          {
            ASSERT_EQ(::symlink(place.mFolder.c_str(), top.File("l").c_str()), 0);
            saveAs = top.File("l") + "/" + place.mName;
            prepare = {};
          }
          break;
      }

      // Planted files: a link to a file of the saver's, and a leftover, at the name of the save's temporary file.
      const std::string victim = top.File("victim"), victimText = "the planted link's target\n";
      if (c.mBeside == Beside::kLinkAtTheTemporaryName)
      {
        ASSERT_TRUE((Place{top.Path(), "victim"}.Write(victimText, saver, 0666)));
      }
      std::function<void()> plant;
      if (c.mBeside == Beside::kLinkAtTheTemporaryName || c.mBeside == Beside::kLeftoverAtTheTemporaryName)
        plant = [&] {
          const std::string temp = NextTempName(place.mFolder, place.mName);
          if (temp.empty())
            ::_exit(2); // the temporary file's name is not the one expected: the plant would miss
          const std::string at = place.mFolder + "/" + temp;
          if (c.mBeside == Beside::kLinkAtTheTemporaryName ? ::symlink(victim.c_str(), at.c_str()) != 0
                                                          : !(std::ofstream(at) << old))
            ::_exit(2);
        };
      if (c.mBeside == Beside::kWriteLimit)
        prepare = [] { return LimitFileSize(16); };

      const size_t beside = plant ? 1 : 0;
      const bool saved = c.mBeside != Beside::kWriteLimit;
      const mode_t folderMode = c.mForm == Form::kUnlistedFolder ? 0333 : 0;
      for (bool exists : {false, true})
      {
        SCOPED_TRACE(exists ? "over the file of the first save" : "a new file");
        if (plant)
          for (const std::string& name : NamesIn(place.mFolder))
          {
            if (name != place.mName)
            {
              ASSERT_EQ(::unlink((place.mFolder + "/" + name).c_str()), 0); // the last save's plant
            }
          }
        ExpectSaved(plug, s, place, saveAs, exists, old, {prepare, plant, beside, saved, 0640, folderMode});
        for (const std::string& name : NamesIn(place.mFolder))
        {
          if (name == place.mName)
            continue;
          const Place planted{place.mFolder, name};
          if (c.mBeside == Beside::kLinkAtTheTemporaryName)
          {
            char target[PATH_MAX] = {};
            EXPECT_GT(::readlink((place.mFolder + "/" + name).c_str(), target, sizeof(target) - 1), 0);
            EXPECT_EQ(target, victim) << "the planted link is gone or changed";
          }
          else
            EXPECT_EQ(planted.Read(), old) << "the leftover at the temporary name changed";
        }
        if (c.mBeside == Beside::kLinkAtTheTemporaryName)
        {
          EXPECT_EQ((Place{top.Path(), "victim"}.Read()), victimText) << "a file was written through the link";
        }
      }
      place.Remove(); // its path may pass PATH_MAX, beyond what the folder's removal can reach
    }
}
