// Runs a file operation as a user without privileges, so that permission bits count also when the tests run as root.
#pragma once

#include <cerrno>
#include <cstdio>
#include <functional>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plug {
namespace test {

/** The user and group an unprivileged operation runs as: nobody and nogroup when the tests run as root, the
 *  caller otherwise. */
struct UnprivilegedIds
{
  uid_t mUid;
  gid_t mGid;
};

inline bool RunningAsRoot()
{
  return ::geteuid() == 0;
}

inline UnprivilegedIds Unprivileged()
{
  return RunningAsRoot() ? UnprivilegedIds{65534, 65534} : UnprivilegedIds{::geteuid(), ::getegid()};
}

/**
 * Runs op in a child process as Unprivileged(), after prepare (when given), which runs in the child with the
 * caller's own privileges: a change to the child's root, working folder or limits that the test itself must not
 * take. 1 when op answered true, 0 when false, 2 when prepare answered false, -1 when the child could not drop its
 * privileges or did not end normally.
 */
inline int RunUnprivilegedInChild(const std::function<bool()>& prepare, const std::function<bool()>& op)
{
  std::fflush(nullptr); // the child must not write out the parent's buffered output again
  const pid_t child = ::fork();
  if (child < 0)
    return -1;
  if (child == 0)
  {
    if (prepare && !prepare())
      ::_exit(2);
    if (RunningAsRoot())
    {
      const UnprivilegedIds ids = Unprivileged();
      if (::setgroups(0, nullptr) != 0 || ::setgid(ids.mGid) != 0 || ::setuid(ids.mUid) != 0 || ::geteuid() == 0)
        ::_exit(3);
    }
    ::_exit(op() ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) <= 2 ? WEXITSTATUS(status) : -1;
}

/**
 * Runs op as Unprivileged(): as root (which writes any file whatever its mode) in a child process that gives up
 * root and its groups first, otherwise right here. 1 when op answered true, 0 when false, -1 when the child could
 * not drop its privileges or did not end normally.
 */
inline int RunUnprivileged(const std::function<bool()>& op)
{
  return RunningAsRoot() ? RunUnprivilegedInChild({}, op) : (op() ? 1 : 0);
}

} // namespace test
} // namespace plug
