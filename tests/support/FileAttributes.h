// Extended attributes and POSIX access lists of test files, through the xattr calls (no ACL library or tools).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace plug {
namespace test {

constexpr const char* kAccessListAttribute = "system.posix_acl_access";
constexpr const char* kDefaultListAttribute = "system.posix_acl_default";

/** Entry kinds of an access list as the kernel stores them. */
enum AclTag : uint16_t
{
  kAclUserObj = 0x01,
  kAclUser = 0x02,
  kAclGroupObj = 0x04,
  kAclGroup = 0x08,
  kAclMask = 0x10,
  kAclOther = 0x20,
};

struct AclEntry
{
  uint16_t mTag;
  uint16_t mPerm; // 4 read, 2 write, 1 execute
  uint32_t mId;   // the user or group of kAclUser and kAclGroup; ignored for the others
};

/** The attribute value of an access list: version 2, then one 8-byte little-endian entry each, in the order the
 *  kernel requires (owner, named users by id, owning group, named groups by id, mask, others). */
inline std::string AclValue(const std::vector<AclEntry>& entries)
{
  std::string value;
  const auto put = [&value](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      value += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(2, 4);
  for (const AclEntry& e : entries)
  {
    put(e.mTag, 2);
    put(e.mPerm, 2);
    put(e.mTag == kAclUser || e.mTag == kAclGroup ? e.mId : 0xffffffffu, 4);
  }
  return value;
}

/** An access list value as getfacl would show it ("user::rw-,user:1:rw-,..."), for failure messages. */
inline std::string AclText(const std::string& value)
{
  const auto get = [&value](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(value[at + static_cast<size_t>(i)]);
    return v;
  };
  if (value.size() < 4 || (value.size() - 4) % 8 != 0)
    return "(not an access list: " + std::to_string(value.size()) + " bytes)";
  std::string text;
  for (size_t at = 4; at < value.size(); at += 8)
  {
    const uint32_t tag = get(at, 2), perm = get(at + 2, 2), id = get(at + 4, 4);
    const char* kind = tag == kAclUserObj || tag == kAclUser ? "user"
                       : tag == kAclGroupObj || tag == kAclGroup ? "group"
                       : tag == kAclMask                         ? "mask"
                                                                 : "other";
    text += std::string(text.empty() ? "" : ",") + kind + ":" +
            (tag == kAclUser || tag == kAclGroup ? std::to_string(id) : "") + ":" + (perm & 4 ? "r" : "-") +
            (perm & 2 ? "w" : "-") + (perm & 1 ? "x" : "-");
  }
  return text;
}

/** Every extended attribute of the file that the caller can see, by name; the error number when they cannot be
 *  read (ENOTSUP: the file system has none; an empty map is no error). */
inline int ReadAttributes(const std::string& path, std::map<std::string, std::string>& attributes)
{
  attributes.clear();
  const ssize_t listSize = ::listxattr(path.c_str(), nullptr, 0);
  if (listSize < 0)
    return errno;
  std::vector<char> names(static_cast<size_t>(listSize) + 1, 0);
  const ssize_t listed = ::listxattr(path.c_str(), names.data(), names.size() - 1);
  if (listed < 0)
    return errno;
  for (size_t at = 0; at < static_cast<size_t>(listed); at += std::strlen(names.data() + at) + 1)
  {
    const char* name = names.data() + at;
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0)
      return errno;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got < 0)
      return errno;
    value.resize(static_cast<size_t>(got));
    attributes[name] = value;
  }
  return 0;
}

/** The attributes as text, access lists decoded, for failure messages. */
inline std::string AttributesText(const std::map<std::string, std::string>& attributes)
{
  std::string text;
  for (const auto& [name, value] : attributes)
  {
    const bool list = name == kAccessListAttribute || name == kDefaultListAttribute;
    text += (text.empty() ? "" : "; ") + name + "=" + (list ? AclText(value) : "\"" + value + "\"");
  }
  return text.empty() ? "(none)" : text;
}

} // namespace test
} // namespace plug
