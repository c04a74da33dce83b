// XvfbServer: a private X server for tests (Xvfb on a free display), started and stopped by its process id.
#pragma once

#include "support/WaitUntil.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace plug {
namespace test {

/** Xvfb picks a free display number itself (-displayfd) and tells it through a pipe, so parallel test
 *  programs never collide. The screen is 1600×1400 at 24 bits: an editor at twice its size fits on it whole. */
class XvfbServer
{
public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  /** Starts the server and waits until it takes connections; false with the reason in error. */
  bool Start(std::string& error)
  {
    if (mPid > 0)
      return true;
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0)
    {
      error = "no pipe for Xvfb's display number";
      return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string displayFd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", displayFd, "-screen", "0", "1600x1400x24", "-nolisten", "tcp",
                                  "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0)
    {
      close(fds[0]);
      error = "Xvfb is not installed or cannot be started (run scripts/setup)";
      return false;
    }
    mPid = pid;

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (number.empty() || number.back() != '\n')
    {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
        break;
      char c = 0;
      if (read(fds[0], &c, 1) != 1)
        break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n')
    {
      Stop();
      error = "Xvfb did not report a display number";
      return false;
    }
    number.pop_back();
    mDisplayName = ":" + number;

    // The number is written once the server listens; a connection still proves it.
    const auto connects = [&] {
      Display* display = XOpenDisplay(mDisplayName.c_str());
      if (display)
        XCloseDisplay(display);
      return display != nullptr;
    };
    if (WaitUntil(connects, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }))
      return true;
    Stop();
    error = "Xvfb on " + mDisplayName + " accepts no connection";
    return false;
  }

  /** Ends the server (by its process id) and waits for it. */
  void Stop()
  {
    if (mPid <= 0)
      return;
    kill(mPid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(mPid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(mPid, &status, WNOHANG) == 0)
    {
      kill(mPid, SIGKILL);
      waitpid(mPid, &status, 0);
    }
    mPid = -1;
  }

  const std::string& DisplayName() const { return mDisplayName; }
  bool IsRunning() const { return mPid > 0; }

private:
  pid_t mPid = -1;
  std::string mDisplayName;
};

/** The program's shared server, started on first use and stopped when the program ends; $DISPLAY names it
 *  from then on. Null, with the reason in error, when it cannot run. */
inline XvfbServer* SharedXvfb(std::string& error)
{
  static XvfbServer server;
  static std::string failure;
  static bool tried = false;
  if (!tried)
  {
    tried = true;
    if (server.Start(failure))
      setenv("DISPLAY", server.DisplayName().c_str(), 1);
  }
  error = failure;
  return server.IsRunning() ? &server : nullptr;
}

} // namespace test
} // namespace plug
