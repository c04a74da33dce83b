// Whole-file reads and writes through POSIX calls: file names are used as given, never through a shell.
#include "Plug/PlugFile.h"

#include "Plug/PlugByteChunk.h"
#include "Plug/PlugFileAttributes.h"
#include "Plug/PlugTempName.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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

/**
 * A path's folder, open for the calls that take a name relative to it, and the path's last name. A temporary file
 * made, renamed and removed by name in the open folder is bound by the name limit only, not by the path limit,
 * which a path within a few bytes of it would pass with the temporary file's longer name; and every step works in
 * the folder that was opened.
 */
struct Folder
{
  explicit Folder(const std::string& path)
  : mFd(-1)
  {
    Open(AT_FDCWD, path);
  }

  /** Opens the folder of path, which is taken relative to the folder at (unless it starts with "/"), and takes
   *  path's last name. False when the folder cannot be opened. */
  bool Open(int at, const std::string& path)
  {
    const size_t slash = path.rfind('/');
    mName = path.substr(slash + 1); // npos + 1 is 0: the whole path
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // O_PATH: a folder that may be searched and written but not listed serves as well.
    const int fd = ::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mFd.mFd >= 0)
      ::close(mFd.mFd); // only now, as at may be this folder
    mFd.mFd = fd;
    return fd >= 0;
  }

  bool Ok() const { return mFd.mFd >= 0; }

  FileDescriptor mFd;
  std::string mName;
};

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

enum class Found
{
  kFile,    // the name found is something other than a symbolic link
  kNothing, // the folder holds no such name as the one asked for
  kFailed,  // a link to nothing, one that cannot be read or followed, or too many of them
};

/**
 * Follows the symbolic links at the folder's name, each relative to the folder that holds it, until the name is no
 * link: the file's folder and name are found without its absolute path, which can be longer than PATH_MAX when the
 * path is relative or goes through a link. info receives what the name is.
 */
Found FollowLinks(Folder& folder, struct stat& info)
{
  for (int links = 0;; ++links)
  {
    if (::fstatat(folder.mFd.mFd, folder.mName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT && links == 0 ? Found::kNothing : Found::kFailed;
    if (!S_ISLNK(info.st_mode))
      return Found::kFile;
    if (links == kMaxLinks)
    {
      errno = ELOOP;
      return Found::kFailed;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder.mFd.mFd, folder.mName.c_str(), target, sizeof(target));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(target))
      return Found::kFailed;
    if (!folder.Open(folder.mFd.mFd, std::string(target, static_cast<size_t>(length))))
      return Found::kFailed;
  }
}

/** Opens a new file of our own beside the folder's name, under a name that no other file has: O_EXCL refuses one
 *  that exists (a leftover, or a link planted there). -1 with errno set when none can be made. */
int MakeTempFile(const Folder& folder, mode_t mode, std::string& temp)
{
  const long folderMax = ::fpathconf(folder.mFd.mFd, _PC_NAME_MAX);
  const size_t nameMax = folderMax > 0 ? static_cast<size_t>(folderMax) : NAME_MAX;
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    temp = TempFileName(folder.mName, ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sTempCounter++),
                        nameMax);
    const int fd = ::openat(folder.mFd.mFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

/** Removes the temporary file when it goes out of scope, unless it was renamed. */
struct RemoveUnlessRenamed
{
  const Folder& mFolder;
  const std::string& mTemp;
  bool mRenamed = false;
  ~RemoveUnlessRenamed()
  {
    if (!mRenamed)
      ::unlinkat(mFolder.mFd.mFd, mTemp.c_str(), 0);
  }
};

/** Gives the folder's name to the file from, unless the name has come to exist meanwhile. */
bool RenameToFreeName(const Folder& folder, const std::string& from)
{
  const int fd = folder.mFd.mFd;
  if (::renameat2(fd, from.c_str(), fd, folder.mName.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system without the exclusive rename: a plain one, after a last look.
  struct stat info;
  return ::fstatat(fd, folder.mName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
         ::renameat(fd, from.c_str(), fd, folder.mName.c_str()) == 0;
}

/** Makes the folder's name, which names nothing, a file of data: written whole beside it first, so that a failure
 *  leaves no part of it under its name. */
bool WriteNewFile(const Folder& folder, const uint8_t* data, size_t size)
{
  std::string temp;
  FileDescriptor file(MakeTempFile(folder, 0666, temp));
  if (file.mFd < 0)
    return false;
  RemoveUnlessRenamed remove{folder, temp};
  bool ok = WriteAll(file.mFd, data, size) && ::fsync(file.mFd) == 0;
  ok = file.Close() && ok;
  remove.mRenamed = ok && RenameToFreeName(folder, temp);
  return remove.mRenamed;
}

enum class Replaced
{
  kDone,
  kFailed,       // nothing changed
  kWriteInPlace, // a new file cannot take all the old one has (owner, group, mode, attributes), or cannot be made
};

/** True for a failed mode change that says the file system keeps no mode of a file's own (FAT, a share that maps
 *  every file to one mode), rather than that the change went wrong. */
bool ModeUnsupported(int error)
{
  return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

/** True when the open file has the owner, group and permissions of existing. */
bool SameOwnerAndMode(int fd, const struct stat& existing)
{
  struct stat info;
  return ::fstat(fd, &info) == 0 && info.st_uid == existing.st_uid && info.st_gid == existing.st_gid &&
         (info.st_mode & 07777) == (existing.st_mode & 07777);
}

/** True while the folder's name still names the file existing describes: no other file has taken its place. */
bool StillNames(const Folder& folder, const struct stat& existing)
{
  struct stat now;
  return ::fstatat(folder.mFd.mFd, folder.mName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == existing.st_dev && now.st_ino == existing.st_ino;
}

/**
 * Writes data to a new file beside the folder's name, the open file targetFd, gives it the target's owner, group,
 * permissions and extended attributes (its access list among them) and renames it over the target, so that a reader
 * sees the old file or the new one and never a part of either. When the new file cannot be made exactly like the
 * target, the target is to be written in place.
 */
Replaced ReplaceByRename(const Folder& folder, int targetFd, const struct stat& existing, const uint8_t* data,
                         size_t size)
{
  std::string temp;
  FileDescriptor file(MakeTempFile(folder, 0600, temp));
  // A folder that may not take a new file, or has no room for one (no free inode, a full folder table, a quota
  // reached), leaves the file itself, whose room the in-place write reserves before it changes a byte.
  if (file.mFd < 0)
    return errno == EACCES || errno == EPERM || errno == ENOSPC || errno == EDQUOT ? Replaced::kWriteInPlace
                                                                                   : Replaced::kFailed;
  RemoveUnlessRenamed remove{folder, temp};

  struct stat made;
  const bool sameOwner = ::fstat(file.mFd, &made) == 0 &&
                         ((made.st_uid == existing.st_uid && made.st_gid == existing.st_gid) ||
                          ::fchown(file.mFd, existing.st_uid, existing.st_gid) == 0);
  if (!sameOwner)
    return Replaced::kWriteInPlace;
  // The data first, since a write clears set-id bits; then the mode (the one given to open was cut by the umask),
  // after the owner, whose change clears them too; then the attributes, as an access list sets the mode's group
  // bits to its mask. What comes out must equal target, else it is written in place, which keeps everything; so
  // does a file system that takes no mode change, unless the new file has the old one's mode already.
  if (!WriteAll(file.mFd, data, size) ||
      (::fchmod(file.mFd, existing.st_mode & 07777) != 0 && !ModeUnsupported(errno)))
    return Replaced::kFailed;
  if (!CopyExtendedAttributes(targetFd, file.mFd) || !SameOwnerAndMode(file.mFd, existing))
    return Replaced::kWriteInPlace;
  bool ok = ::fsync(file.mFd) == 0;
  ok = file.Close() && ok;
  remove.mRenamed = ok && StillNames(folder, existing) &&
                    ::renameat(folder.mFd.mFd, temp.c_str(), folder.mFd.mFd, folder.mName.c_str()) == 0;
  return remove.mRenamed ? Replaced::kDone : Replaced::kFailed;
}

/**
 * Overwrites the open file with data, for a file that a new one could not stand in for. Its room is reserved first,
 * so that a full disk refuses the save before any byte changes; a write error after that can leave a mixed file.
 * The file is cut only when it is longer than data: some file systems (FAT through FUSE) refuse a truncate that does
 * not shrink the file, even to the length it already has.
 */
bool WriteInPlace(int fd, const uint8_t* data, size_t size)
{
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return false;
  for (size_t done = 0; done < size;)
  {
    const ssize_t written = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    done += static_cast<size_t>(written);
  }
  struct stat info;
  if (::fstat(fd, &info) != 0)
    return false;
  const off_t length = static_cast<off_t>(size);
  return (info.st_size == length || (info.st_size > length && ::ftruncate(fd, length) == 0)) && ::fsync(fd) == 0;
}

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

  Folder folder(path);
  if (!folder.Ok() || folder.mName.empty())
    return false;

  // A symbolic link is followed to the file it names, which is the one written; a link to nothing is refused
  // rather than replaced by a file of its own.
  struct stat named;
  const Found found = FollowLinks(folder, named);
  if (found == Found::kNothing)
    return WriteNewFile(folder, static_cast<const uint8_t*>(data), size);
  if (found != Found::kFile || !S_ISREG(named.st_mode))
    return false;

  // Only a file that the caller may open for writing is written over, whatever its folder allows: the kernel
  // decides as for any write (user, groups, access lists, read-only mounts). Opening truncates nothing; a link put
  // in the file's place meanwhile is not followed.
  FileDescriptor file(
    ::openat(folder.mFd.mFd, folder.mName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  struct stat opened;
  if (file.mFd < 0 || ::fstat(file.mFd, &opened) != 0 || !S_ISREG(opened.st_mode))
    return false;

  // A file with other names would lose them to a rename.
  if (opened.st_nlink == 1)
  {
    const Replaced replaced = ReplaceByRename(folder, file.mFd, opened, static_cast<const uint8_t*>(data), size);
    if (replaced != Replaced::kWriteInPlace)
      return replaced == Replaced::kDone;
  }
  return WriteInPlace(file.mFd, static_cast<const uint8_t*>(data), size) && file.Close();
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
