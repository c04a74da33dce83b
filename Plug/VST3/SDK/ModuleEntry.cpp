// Module entry and exit: nested-call counting, the bundle folder of the module, and its entry in the bundle map.
#include "Plug/VST3/SDK/ModuleEntry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

struct ModuleState
{
  // Recursive: InitModule runs under it and may call SetModuleBundleID.
  std::recursive_mutex mMutex;
  int mEntryCount = 0;
  void* mHandle = nullptr;
  std::string mBundlePath;
  std::string mBundleID;
};

ModuleState& State()
{
  static ModuleState sState;
  return sState;
}

/** Any address inside this module: dladdr names the file it was loaded from. */
const char sModuleAnchor = 0;

std::string FindBundlePath()
{
  Dl_info info{};
  if (dladdr(&sModuleAnchor, &info) == 0 || !info.dli_fname)
    return {};
  char resolved[PATH_MAX];
  std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  // <bundle>/Contents/x86_64-linux/<name>.so: drop the file name and two folders.
  for (int i = 0; i < 3; ++i)
  {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
      return {};
    path.erase(slash == 0 ? 1 : slash);
  }
  return path;
}

} // namespace

__attribute__((weak)) bool InitModule()
{
  return true;
}

__attribute__((weak)) bool DeinitModule()
{
  return true;
}

extern "C" SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  if (++state.mEntryCount > 1)
    return true;

  state.mHandle = sharedLibraryHandle;
  state.mBundlePath = FindBundlePath();
  if (!InitModule())
  {
    if (!state.mBundleID.empty())
      plug::UnregisterBundle(state.mBundleID.c_str());
    state.mBundleID.clear();
    state.mBundlePath.clear();
    state.mHandle = nullptr;
    state.mEntryCount = 0;
    return false;
  }
  return true;
}

extern "C" SMTG_EXPORT_SYMBOL bool ModuleExit()
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  if (state.mEntryCount == 0)
    return false;
  if (--state.mEntryCount > 0)
    return true;

  // The host unloads the module next; a failing DeinitModule cannot change that, so exit still succeeds.
  DeinitModule();
  if (!state.mBundleID.empty())
    plug::UnregisterBundle(state.mBundleID.c_str());
  state.mBundleID.clear();
  state.mBundlePath.clear();
  state.mHandle = nullptr;
  return true;
}

namespace plug {

void SetModuleBundleID(const char* bundleID)
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  if (state.mEntryCount == 0 || !bundleID || !*bundleID)
    return;
  if (!state.mBundleID.empty() && state.mBundleID != bundleID)
    UnregisterBundle(state.mBundleID.c_str());
  state.mBundleID = bundleID;
  const std::string resources = state.mBundlePath.empty() ? std::string() : state.mBundlePath + "/Contents/Resources";
  RegisterBundle(bundleID, resources.c_str());
}

std::string GetModuleBundleID()
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  return state.mBundleID;
}

std::string GetModuleBundlePath()
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  return state.mBundlePath;
}

void* GetModuleHandle()
{
  ModuleState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mMutex);
  return state.mHandle;
}

} // namespace plug
