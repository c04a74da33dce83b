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

/** A run loop that dispatches only when the test says so, so timer effects are checked without waiting. */
class ManualRunLoop : public Steinberg::Linux::IRunLoop
{
public:
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override
  {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval) override
  {
    mTimers.push_back(handler);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    for (auto it = mTimers.begin(); it != mTimers.end(); ++it)
    {
      if (*it == handler)
      {
        mTimers.erase(it);
        return Steinberg::kResultOk;
      }
    }
    return Steinberg::kResultFalse;
  }
  /** Every registered timer ticks once. */
  void Tick()
  {
    const auto timers = mTimers;
    for (const auto& timer : timers)
      timer->onTimer();
  }
  size_t GetTimerCount() const { return mTimers.size(); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Linux::IRunLoop)
    QUERY_INTERFACE(iid, obj, Steinberg::Linux::IRunLoop::iid, Steinberg::Linux::IRunLoop)
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // Lives on the test's stack for longer than any plug-in holding it.
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
  Steinberg::uint32 GetRefCount() const { return mRefs; }

private:
  std::vector<Steinberg::IPtr<Steinberg::Linux::ITimerHandler>> mTimers;
  Steinberg::uint32 mRefs = 1;
};

/** A fresh folder under the temporary directory, removed with everything in it at the end of the scope. */
class TempFolder
{
public:
  TempFolder()
  {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kvor-host-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()))
      mPath = buffer.data();
  }
  ~TempFolder()
  {
    std::error_code ignored;
    if (!mPath.empty())
      std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return mPath; }
  std::string File(const std::string& name) const { return mPath + "/" + name; }

private:
  std::string mPath;
};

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
