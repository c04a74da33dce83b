// Saving over a file whose folder has no room for a new entry (no free inode, a quota reached, a full FAT folder),
// where the file is written in place; and in place on a file system that refuses a truncate that does not shrink the
// file (FAT through FUSE). The file calls fail through the test program's wraps of them (FileCallFaults.h).
#include "support/PresetPlugin.h"
#include "support/PresetSavers.h"
#include "support/SaveCheck.h"
#include "tests/Plug/FileCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::test;

TEST(SaveRoom, OverAFileWhoseFolderTakesNoNewEntryTheFileIsWrittenInPlaceWhenItsRoomCanBeReserved)
{
  struct RoomCase
  {
    const char* mName;
    int mNewFileError;
    int mReserveError = 0; // the data does not fit where the old file was either: the save fails, the old file whole
  };
  const std::vector<RoomCase> cases = {
    {"no free inode (ENOSPC)", ENOSPC},
    {"the user's quota of files reached (EDQUOT)", EDQUOT},
    {"no free inode, nor room for the data (ENOSPC)", ENOSPC, ENOSPC},
    {"the quota reached for files and for blocks (EDQUOT)", EDQUOT, EDQUOT},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));
  const std::string old = OldFileLongerThanAnySave(savers);

  for (const Saver& s : savers)
    for (const RoomCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      SaveRun run;
      run.mPrepare = [&] {
        Faults().mNewFileError = c.mNewFileError;
        Faults().mReserveError = c.mReserveError;
        return true;
      };
      run.mSaved = c.mReserveError == 0;
      run.mOldMode = 0644; // not the new file's own mode, which a mistaken rename would show
      run.mRoute = Route::kInPlace;
      ExpectSavedOverAnOldFile(plug, s, old, run);
    }
}

TEST(SaveRoom, InPlaceWhereATruncateThatDoesNotShrinkIsRefusedTheFileHoldsExactlyTheData)
{
  // FAT through FUSE: a full folder refuses the new file (EPERM), so the file is written in place, and any truncate
  // that does not shrink the file is refused (EPERM), even one to the length the file has.
  enum class Old
  {
    kLonger,  // than what the save writes
    kSame,    // length as what the save writes (a dump appends, so its file grows)
    kShorter, // than what the save writes
  };
  struct TruncateCase
  {
    const char* mName;
    Old mOld;
  };
  const std::vector<TruncateCase> cases = {
    {"an old file longer than the data", Old::kLonger},
    {"an old file as long as the data", Old::kSame},
    {"an old file shorter than the data", Old::kShorter},
  };
  PresetPlugin plug;
  const std::vector<Saver> savers = PresetSavers(plug);
  ASSERT_TRUE(SaversReady(savers));

  for (const Saver& s : savers)
    for (const TruncateCase& c : cases)
    {
      SCOPED_TRACE(std::string(s.mName) + ": " + c.mName);
      const std::string old = c.mOld == Old::kLonger ? OldFileLongerThanAnySave(savers)
                              : c.mOld == Old::kSame ? std::string(s.mAfter("").size(), 'o')
                                                     : std::string("old\n");
      SaveRun run;
      run.mPrepare = [&] {
        Faults().mNewFileError = EPERM;
        Faults().mRefuseTruncateNotShrinking = true;
        return true;
      };
      run.mRoute = Route::kInPlace;
      ExpectSavedOverAnOldFile(plug, s, old, run);
    }
}
