// Faults in the file calls a save makes, through link-time wraps (--wrap) of the core test program: file systems
// that take no mode change, folders without room for a new entry, truncates refused, names changed mid-save.
#pragma once

#include <functional>

namespace plug {
namespace test {

/** What the wrapped calls do. Set only in a save's child process, so that the test's own file calls pass through. */
struct FileCallFaults
{
  int mModeChangeError = 0; // every fchmod fails with it
  // Run once by the next fchmod: in a save, between the new file's write and its rename.
  std::function<void()> mDuringModeChange;
  int mNewFileError = 0; // every openat that makes a file (O_CREAT) fails with it
  // Run once by the next openat for writing that makes no file: in a save, between finding the file and opening it.
  std::function<void()> mBeforeOpenToWrite;
  int mReserveError = 0; // every fallocate fails with it
  // ftruncate to a length that does not shrink the file fails with EPERM, as FAT through FUSE does.
  bool mRefuseTruncateNotShrinking = false;
};

/** The faults the wrapped calls follow; none until a test sets them. */
FileCallFaults& Faults();

} // namespace test
} // namespace plug
