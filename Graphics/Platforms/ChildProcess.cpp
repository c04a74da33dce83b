// ChildProcess: PATH lookup, posix_spawn with a captured standard output, and detached starts.
#include "Graphics/Platforms/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace plug {
namespace graphics {
namespace {

constexpr size_t kMaxOutput = 64 * 1024;

std::vector<char*> MakeArgv(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int WaitFor(pid_t pid)
{
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::string FindProgramOnPath(const std::string& name)
{
  const char* path = std::getenv("PATH");
  if (name.empty() || name.find('/') != std::string::npos || !path)
    return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':'))
  {
    if (folder.empty())
      continue; // an empty entry would mean the current folder, which is no place to run programs from
    const std::string candidate = folder + "/" + name;
    struct stat info{};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

int RunProgram(const std::string& path, const std::vector<std::string>& args, std::string* output)
{
  if (path.empty() || args.empty())
    return -1;
  int pipeFds[2] = {-1, -1};
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return -1;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> argv = MakeArgv(args);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0)
  {
    close(pipeFds[0]);
    return -1;
  }

  char buffer[4096];
  for (;;)
  {
    const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    // Read on past the limit so that the program never blocks on a full pipe.
    if (output && output->size() < kMaxOutput)
      output->append(buffer, std::min(static_cast<size_t>(n), kMaxOutput - output->size()));
  }
  close(pipeFds[0]);
  return WaitFor(pid);
}

bool LaunchDetached(const std::string& path, const std::vector<std::string>& args)
{
  if (path.empty() || args.empty())
    return false;
  std::vector<char*> argv = MakeArgv(args);
  // Fork twice: the middle child exits at once and is reaped here, the program is adopted by init. Between fork
  // and exec only async-signal-safe calls.
  const pid_t middle = fork();
  if (middle < 0)
    return false;
  if (middle == 0)
  {
    const pid_t program = fork();
    if (program == 0)
    {
      const int devNull = open("/dev/null", O_RDONLY);
      if (devNull >= 0)
        dup2(devNull, STDIN_FILENO);
      execve(path.c_str(), argv.data(), environ);
      _exit(127);
    }
    _exit(program < 0 ? 1 : 0);
  }
  return WaitFor(middle) == 0;
}

} // namespace graphics
} // namespace plug
