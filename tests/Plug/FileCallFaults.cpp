// The link-time wraps of fchmod, openat, fallocate and ftruncate, which make the faults FileCallFaults asks for.
#include "tests/Plug/FileCallFaults.h"

#include <cerrno>
#include <cstdarg>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace plug {
namespace test {

// One instance, made on first use, shared by all the wraps and the tests that set it.
FileCallFaults& Faults()
{
  static FileCallFaults faults;
  return faults;
}

} // namespace test
} // namespace plug

using plug::test::Faults;

namespace {

// Fails the way the wrapped libc calls do: errno set, -1 returned.
int Fail(int error)
{
  errno = error;
  return -1;
}

} // namespace

extern "C" {

// With --wrap, these names link to the true libc functions, so a wrap can pass a call through.
int __real_fchmod(int fd, mode_t mode);
int __real_openat(int folder, const char* name, int flags, ...);
int __real_fallocate(int fd, int mode, off_t offset, off_t length);
int __real_ftruncate(int fd, off_t length);

int __wrap_fchmod(int fd, mode_t mode)
{
  // The hook is cleared before it runs, so it fires once, and a file call made inside it is not
  // caught again.
  if (Faults().mDuringModeChange)
    std::exchange(Faults().mDuringModeChange, nullptr)();
  if (Faults().mModeChangeError != 0)
    return Fail(Faults().mModeChangeError);
  return __real_fchmod(fd, mode);
}

int __wrap_openat(int folder, const char* name, int flags, ...)
{
  mode_t mode = 0;
  // The mode argument exists only when a file may be made; O_TMPFILE is tested as a whole mask
  // because it includes the O_DIRECTORY bit.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
  {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  // Any O_CREAT open fails, whether or not the file already exists.
  if ((flags & O_CREAT) != 0 && Faults().mNewFileError != 0)
    return Fail(Faults().mNewFileError);
  if ((flags & O_ACCMODE) != O_RDONLY && (flags & O_CREAT) == 0 && Faults().mBeforeOpenToWrite)
    std::exchange(Faults().mBeforeOpenToWrite, nullptr)();
  return __real_openat(folder, name, flags, mode);
}

int __wrap_fallocate(int fd, int mode, off_t offset, off_t length)
{
  if (Faults().mReserveError != 0)
    return Fail(Faults().mReserveError);
  return __real_fallocate(fd, mode, offset, length);
}

int __wrap_ftruncate(int fd, off_t length)
{
  struct stat info;
  // A failed fstat is refused too, and equal length counts as not shrinking.
  if (Faults().mRefuseTruncateNotShrinking && (::fstat(fd, &info) != 0 || length >= info.st_size))
    return Fail(EPERM);
  return __real_ftruncate(fd, length);
}

} // extern "C"
