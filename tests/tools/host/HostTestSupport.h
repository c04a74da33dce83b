// Shared helpers of the VST3 host tests: fixture paths, a hand-driven run loop, temporary folders, command runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/base/smartpointer.h"
#include "support/FakeRunLoop.h"
#include "support/TempFolder.h"

namespace plug {
namespace host {
namespace test {

inline std::string FixtureBundle()
{
  return KVOR_GAIN_FIXTURE_BUNDLE;
}

inline std::string FixtureLibrary()
{
  return FixtureBundle() + "/Contents/x86_64-linux/GainFixture.so";
}

/** A run loop that dispatches only when the test says so (FireTimers), so timer effects are checked without
 *  waiting. */
using ManualRunLoop = ::plug::test::FakeRunLoop;

using ::plug::test::TempFolder;

struct CommandResult
{
  int mExitCode = -1;
  std::string mOutput; // stdout and stderr together
};

/** Runs a shell command line (the test's own paths, quoted by the caller) and collects what it prints. */
inline CommandResult RunCommand(const std::string& command)
{
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    result.mOutput.append(buffer, got);
  const int status = pclose(pipe);
  result.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

} // namespace test
} // namespace host
} // namespace plug
