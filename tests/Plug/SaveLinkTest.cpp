// Saving through symbolic links with relative targets, from a working folder that holds files of the targets' names:
// each link is followed from the folder that holds it, chains as long as the kernel follows, loops and the longest
// target a link may have.
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/Programs.h"
#include "support/SaveCheck.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plug;
using namespace plug::test;

namespace {

/** A symbolic link: where it lies and what it holds. */
struct Link
{
  std::string mPath;
  std::string mTarget;
};

/**
 * A chain of count links from folder/preset to the file folder/t. The links lie by turns in folder and in
 * folder/sub, each with a target relative to its own folder; their names' lengths alternate, so that a target read
 * past its length shows.
 */
std::vector<Link> Chain(const std::string& folder, int count)
{
  const auto name = [](int i) {
    return i == 1 ? std::string("preset") : "c" + std::to_string(i) + std::string(i % 2 != 0 ? 60 : 0, 'x');
  };
  const auto inSub = [](int i) { return i % 2 == 0; };
  std::vector<Link> links;
  for (int i = 1; i <= count; ++i)
  {
    const bool last = i == count, nextInSub = !last && inSub(i + 1);
    const std::string next = last ? "t" : name(i + 1);
    const std::string target = inSub(i) == nextInSub ? next : inSub(i) ? "../" + next : "sub/" + next;
    links.push_back({folder + (inSub(i) ? "/sub/" : "/") + name(i), target});
  }
  return links;
}

/** "t" behind as many "./" as bring the target to 4095 bytes, the most a link may hold. */
std::string LongestTarget()
{
  std::string target;
  while (target.size() + 1 < PATH_MAX - 1)
    target += "./";
  return target + "t";
}

/** True when the kernel's own open of path gets through its links to a file. */
bool KernelOpens(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0)
    ::close(fd);
  return fd >= 0;
}

} // namespace

TEST(SaveLinks, ALinkOfEveryFormIsFollowedFromTheFolderThatHoldsIt)
{
  // Under a top folder: the links' folder l (with l/sub), a folder x beside it, and the working folder w/w, which
  // holds files of the names the targets give (t, sub/t, and ../x/t from it: w/x/t) that no save may touch. The
  // file is saved as "../../l/preset" from the working folder.
  enum class Form
  {
    kTarget, // preset -> the row's target
    kChain,  // Chain(l, the row's count)
    kLoop,   // preset -> loop -> preset
  };
  struct LinkCase
  {
    const char* mName;
    Form mForm;
    std::string mTarget; // kTarget
    int mLinks;          // kChain
    const char* mFileIn; // the folder of the file t the links lead to (or, where they lead nowhere, beside them)
    bool mSaved;         // what the kernel's own open does with the same links
  };
  const std::vector<LinkCase> cases = {
    {"a target in the link's folder", Form::kTarget, "t", 0, "l", true},
    {"a target in a folder below the link's", Form::kTarget, "sub/t", 0, "l/sub", true},
    {"a target in a folder beside the link's", Form::kTarget, "../x/t", 0, "x", true},
    {"a target of 4095 bytes, the longest a link holds", Form::kTarget, LongestTarget(), 0, "l", true},
    {"a chain of 40 links across two folders, as many as the kernel follows", Form::kChain, "", 40, "l", true},
    {"a chain of 41 links across two folders, one more than the kernel follows", Form::kChain, "", 41, "l", false},
    {"a loop of two links", Form::kLoop, "", 0, "l", false},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);
  const UnprivilegedIds saver = Unprivileged();
  const std::string decoyText = "a file of a target's name in the working folder\n";

  for (const Saver& s : savers)
    for (const LinkCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      TempFolder top;
      ASSERT_EQ(::chmod(top.Path().c_str(), 0777), 0);
      for (const char* folder : {"l", "l/sub", "x", "w", "w/w", "w/w/sub", "w/x"})
      {
        ASSERT_EQ(::mkdir(top.File(folder).c_str(), 0777), 0);
        ASSERT_EQ(::chmod(top.File(folder).c_str(), 0777), 0);
      }
      const std::string links = top.File("l"), work = top.File("w/w");
      const std::vector<Place> decoys = {{work, "t"}, {work + "/sub", "t"}, {top.File("w/x"), "t"}};
      for (const Place& decoy : decoys)
        ASSERT_TRUE(decoy.Write(decoyText, saver, 0640));
      std::vector<Link> made;
      switch (c.mForm)
      {
        case Form::kTarget:
          made = {{links + "/preset", c.mTarget}};
          break;
        case Form::kChain:
          made = Chain(links, c.mLinks);
          break;
        case Form::kLoop:
          made = {{links + "/preset", "loop"}, {links + "/loop", "preset"}};
          break;
      }
      for (const Link& link : made)
        ASSERT_EQ(::symlink(link.mTarget.c_str(), link.mPath.c_str()), 0) << link.mPath;
      const Place place{top.File(c.mFileIn), "t"};
      ASSERT_TRUE(place.Write(old, saver, 0640));
      ASSERT_EQ(KernelOpens(links + "/preset"), c.mSaved) << "the kernel follows these links otherwise";

      SaveRun run;
      run.mPrepare = [&] {
        // A save that never stops following links ends here, rather than holding up the test.
        const rlimit cpu{10, 10};
        return ::chdir(work.c_str()) == 0 && ::setrlimit(RLIMIT_CPU, &cpu) == 0;
      };
      run.mBeside = NamesIn(place.mFolder).size() - 1;
      run.mSaved = c.mSaved;
      ExpectSaved(plug, s, place, "../../l/preset", true, old, run);

      for (const Link& link : made)
      {
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(link.mPath.c_str(), &target[0], target.size());
        target.resize(length > 0 ? static_cast<size_t>(length) : 0);
        EXPECT_EQ(target, link.mTarget) << "a link is gone or changed: " << link.mPath;
      }
      for (const Place& decoy : decoys)
        EXPECT_EQ(decoy.Read(), decoyText) << "a file in the working folder was written: " << decoy.mFolder;
    }
}
