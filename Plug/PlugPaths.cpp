// PlugPaths: the process-wide bundle map and the resource lookup in the bundle, the user's data folder and on disk.
#include "Plug/PlugPaths.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>

namespace plug {

namespace {

// Process-wide map from bundle identifier to its resources folder. Every read or write of
// mResources below takes mMutex first.
struct BundleRegistry
{
  std::mutex mMutex;
  std::map<std::string, std::string> mResources;
};

// A function-local static is built on its first call, and C++ makes that first construction
// thread-safe. The registry then lives until the process exits.
BundleRegistry& Registry()
{
  static BundleRegistry sRegistry;
  return sRegistry;
}

// An empty path gives false without calling stat. Any existing entry counts, so a folder of that
// name also gives true.
bool Exists(const std::string& path)
{
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

/** The text after the name's last dot (the whole name without a dot) equals type, ignoring ASCII case. */
bool ExtensionMatches(const char* name, const char* type)
{
  const char* dot = std::strrchr(name, '.');
  return strcasecmp(dot ? dot + 1 : name, type) == 0;
}

// Only a dot after the last slash starts an extension. "res.d/BG" stays unchanged, "images/BG.png"
// becomes "images/BG", and ".hidden" becomes "", which the callers then reject.
std::string WithoutExtension(const std::string& name)
{
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return name;
  return name.substr(0, dot);
}

/** Joins path components with single slashes; empty components add nothing. */
std::string JoinPath(std::initializer_list<std::string> parts)
{
  std::string path;
  for (const std::string& part : parts)
  {
    if (part.empty())
      continue;
    if (!path.empty() && path.back() != '/')
      path += '/';
    path += part;
  }
  return path;
}

} // namespace

// A variable set to the empty string is treated as unset. With HOME=/home/u and no XDG_DATA_HOME
// the result is "/home/u/.local/share".
std::string UserDataFolder()
{
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome)
    return dataHome;
  const char* home = std::getenv("HOME");
  if (home && *home)
    return JoinPath({home, ".local/share"});
  return {};
}

// A null folder is stored as "", and lookups through GetResourcePathFromBundle then fail for that
// identifier.
void RegisterBundle(const char* bundleID, const char* resourcesPath)
{
  if (!bundleID || !*bundleID)
    return;
  BundleRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mResources[bundleID] = resourcesPath ? resourcesPath : "";
}

// Only null is ignored here. An unknown or empty identifier makes erase a no-op.
void UnregisterBundle(const char* bundleID)
{
  if (!bundleID)
    return;
  BundleRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mResources.erase(bundleID);
}

// Returns a copy, so the caller keeps a valid string after the lock is released and even if the
// bundle is unregistered.
std::string GetBundleResourcesPath(const char* bundleID)
{
  if (!bundleID)
    return {};
  BundleRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  auto it = registry.mResources.find(bundleID);
  return it == registry.mResources.end() ? std::string() : it->second;
}

bool GetResourcePathFromBundle(const char* name, const char* type, StrBuf& result, const char* bundleID)
{
  result.Clear();
  // When the name has no dot, the whole name is compared. Name "png" with type "png" passes and is
  // later looked up as "png.png".
  if (!name || !type || !ExtensionMatches(name, type))
    return false;
  const std::string folder = GetBundleResourcesPath(bundleID);
  // Leading folders of the name stay: images/BG.png is looked up under the resources folder's images/.
  const std::string base = WithoutExtension(name);
  if (folder.empty() || base.empty())
    return false;
  // The extension comes from type, not from the name. Name "BG.PNG" with type "png" is looked up
  // as "<folder>/BG.png".
  const std::string candidate = folder + "/" + base + "." + type;
  if (!Exists(candidate))
    return false;
  result.Set(candidate.c_str());
  return true;
}

bool GetResourcePathFromSharedLocation(const char* name, const char* type, StrBuf& result,
                                       const char* sharedResourcesSubPath)
{
  result.Clear();
  if (!name || !type || !sharedResourcesSubPath || !ExtensionMatches(name, type))
    return false;
  // Only the file name counts here: images/BG.png is BG.png in the shared folder.
  std::string base = WithoutExtension(name);
  const size_t slash = base.find_last_of('/');
  if (slash != std::string::npos)
    base.erase(0, slash + 1);
  const std::string folder = UserDataFolder();
  if (base.empty() || folder.empty())
    return false;
  // With data folder "/home/u/.local/share" and sub-path "Sub", "images/BG.png" becomes
  // "/home/u/.local/share/Sub/Resources/BG.png". An empty sub-path drops out of the join.
  const std::string candidate = JoinPath({folder, sharedResourcesSubPath, "Resources", base + "." + type});
  if (!Exists(candidate))
    return false;
  result.Set(candidate.c_str());
  return true;
}

EResourceLocation LocateResource(const char* name, const char* type, StrBuf& result, const char* bundleID,
                                 void* pModule, const char* sharedResourcesSubPath)
{
  (void)pModule;
  // Returning here leaves result as it was, because neither helper has cleared it yet.
  if (!name || !*name)
    return kNotFound;
  if (GetResourcePathFromBundle(name, type, result, bundleID))
    return kAbsolutePath;
  if (GetResourcePathFromSharedLocation(name, type, result, sharedResourcesSubPath))
    return kAbsolutePath;
  // Last resort: the name as given, which is relative to the working directory when not absolute.
  // Its extension is not checked against type here.
  if (Exists(name))
  {
    result.Set(name);
    return kAbsolutePath;
  }
  return kNotFound;
}

} // namespace plug
