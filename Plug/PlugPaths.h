// PlugPaths: where the plug-in's resource files are: the bundle map and the resource lookup.
#pragma once

#include "Plug/Common/StrBuf.h"

#include <cstdint>
#include <string>

namespace plug {

/** Where a resource was found. */
enum EResourceLocation : int32_t
{
  kNotFound = 0,
  kAbsolutePath = 1,
  kPreloadedTexture = 3
};

/** Makes bundleID known with the folder of its resources (process-wide, thread-safe). Re-registering an
 * identifier replaces its folder; an empty or null identifier is ignored. */
void RegisterBundle(const char* bundleID, const char* resourcesPath);
void UnregisterBundle(const char* bundleID);
/** The resources folder registered for bundleID; empty when the identifier is unknown. */
std::string GetBundleResourcesPath(const char* bundleID);

/** The file of a resource: the bundle's resources folder, then the user's data folder
 * ($XDG_DATA_HOME, else ~/.local/share) under <sharedResourcesSubPath>/Resources, then the name itself as a path.
 * Gives kAbsolutePath with the path in result, or kNotFound (result empty; untouched for an empty name). The
 * module handle is not used on this platform. */
EResourceLocation LocateResource(const char* name, const char* type, StrBuf& result, const char* bundleID,
                                 void* pModule, const char* sharedResourcesSubPath);

/** <bundle resources>/<name without extension>.<type>, when the name's extension matches type (ignoring case)
 * and the file exists. */
bool GetResourcePathFromBundle(const char* name, const char* type, StrBuf& result, const char* bundleID);

/** <data folder>/<sub-path>/Resources/<last part of name, without extension>.<type>, under the same conditions;
 * a null sub-path fails. */
bool GetResourcePathFromSharedLocation(const char* name, const char* type, StrBuf& result,
                                       const char* sharedResourcesSubPath);

/** The user's data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither can be known. */
std::string UserDataFolder();

} // namespace plug
