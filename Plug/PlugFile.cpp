// Whole-file reads and writes through POSIX calls: file names are used as given, never through a shell.
#include "Plug/PlugFile.h"

#include "Plug/PlugByteChunk.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plug {

namespace {

/** Closes a descriptor when it goes out of scope. */
struct FileDescriptor
{
  explicit FileDescriptor(int fd) : mFd(fd) {}
  ~FileDescriptor()
  {
    if (mFd >= 0)
      ::close(mFd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  /** Closes now; false when the close reports an error (a write that did not reach the file). */
  bool Close()
  {
    const int fd = mFd;
    mFd = -1;
    return ::close(fd) == 0;
  }
  int mFd;
};

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
  while (size > 0)
  {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

/** Reads the open file into data; false when it holds more than maxBytes bytes or a read fails. */
bool ReadAll(int fd, IByteChunk& data, int maxBytes)
{
  IByteChunk read;
  uint8_t buffer[16384];
  for (;;)
  {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    if (static_cast<int64_t>(read.Size()) + n > maxBytes || read.PutBytes(buffer, static_cast<int>(n)) == 0)
      return false;
  }
  data = std::move(read);
  return true;
}

std::atomic<unsigned> sTempCounter{0};

} // namespace

bool ReadWholeFile(const char* path, IByteChunk& data, int maxBytes)
{
  if (!path || !*path || maxBytes < 0)
    return false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer (it is then refused as not a regular file).
  FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info;
  if (file.mFd < 0 || ::fstat(file.mFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
    return false;
  return ReadAll(file.mFd, data, maxBytes);
}

bool ReplaceFile(const char* path, const void* data, size_t size)
{
  if (!path || !*path || (size > 0 && !data))
    return false;

  // The new file goes beside the one it replaces (a rename does not cross file systems); through a symbolic
  // link, beside the link's target.
  std::string target = path;
  struct stat existing;
  const bool exists = ::stat(path, &existing) == 0;
  if (exists)
  {
    if (!S_ISREG(existing.st_mode))
      return false;
    char* resolved = ::realpath(path, nullptr);
    if (!resolved)
      return false;
    target = resolved;
    std::free(resolved);
  }

  // A name of our own that no other file has: O_EXCL refuses one that exists (a leftover, or a link planted there).
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
  {
    temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sTempCounter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (existing.st_mode & 07777) : 0666);
    if (fd < 0 && errno != EEXIST)
      return false;
  }
  FileDescriptor file(fd);
  if (file.mFd < 0)
    return false;

  bool ok = WriteAll(file.mFd, static_cast<const uint8_t*>(data), size);
  // The mode given to open is cut by the umask; an existing file keeps exactly the permissions it had.
  if (ok && exists)
    ok = ::fchmod(file.mFd, existing.st_mode & 07777) == 0;
  ok = ok && ::fsync(file.mFd) == 0;
  ok = file.Close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

bool AppendToFile(const char* path, const void* data, size_t size, int maxBytes)
{
  if (!path || !*path || (size > 0 && !data) || size > static_cast<size_t>(std::numeric_limits<int>::max()))
    return false;
  IByteChunk contents;
  struct stat info;
  if (::stat(path, &info) == 0)
  {
    if (!ReadWholeFile(path, contents, maxBytes))
      return false;
  }
  else if (errno != ENOENT)
    return false;
  if (size > 0 && contents.PutBytes(data, static_cast<int>(size)) == 0)
    return false;
  return ReplaceFile(path, contents.GetData(), static_cast<size_t>(contents.Size()));
}

} // namespace plug
