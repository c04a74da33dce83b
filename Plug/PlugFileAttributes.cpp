// Extended attributes copied through the xattr calls, which carry the access list (system.posix_acl_access) too.
#include "Plug/PlugFileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/xattr.h>

namespace plug {

namespace {

// A list or value that keeps growing between the size query and the read is given up on after this many tries.
constexpr int kReadTries = 8;

/** The names of the open file's extended attributes that the caller may see; none on a file system without them.
 *  False when they cannot be listed. */
bool ListNames(int fd, std::vector<std::string>& names)
{
  names.clear();
  for (int attempt = 0; attempt < kReadTries; ++attempt)
  {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0)
      return errno == ENOTSUP;
    if (size == 0)
      return true;
    std::vector<char> buffer(static_cast<size_t>(size));
    const ssize_t listed = ::flistxattr(fd, buffer.data(), buffer.size());
    if (listed < 0 && errno == ERANGE)
      continue; // an attribute came meanwhile
    if (listed < 0)
      return false;
    for (size_t at = 0; at < static_cast<size_t>(listed);)
    {
      const size_t length = ::strnlen(buffer.data() + at, static_cast<size_t>(listed) - at);
      names.emplace_back(buffer.data() + at, length);
      at += length + 1;
    }
    return true;
  }
  return false;
}

/** Reads one attribute's value; 0, or the error number (ENODATA: the file has no such attribute). */
int ReadValue(int fd, const std::string& name, std::string& value)
{
  for (int attempt = 0; attempt < kReadTries; ++attempt)
  {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0)
      return errno;
    value.resize(static_cast<size_t>(size));
    const ssize_t read = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (read < 0 && errno == ERANGE)
      continue;
    if (read < 0)
      return errno;
    value.resize(static_cast<size_t>(read));
    return 0;
  }
  return ERANGE;
}

} // namespace

bool CopyExtendedAttributes(int from, int to)
{
  std::vector<std::string> wanted, held;
  if (!ListNames(from, wanted) || !ListNames(to, held))
    return false;
  for (const std::string& name : held)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0 &&
        errno != ENODATA)
      return false;
  std::string value, present;
  for (const std::string& name : wanted)
  {
    if (ReadValue(from, name, value) != 0)
      return false;
    // Set only what differs: an attribute the caller may not set can still be there already (a security label
    // that the new file got from its folder).
    if (ReadValue(to, name, present) == 0 && present == value)
      continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
  }
  return true;
}

} // namespace plug
