// KVORIdentity: the effect's identity, read by the plug-in class, the class factory and the build.
#pragma once

#include "Plug/PlugConfig.h"

// The build passes the version of its project() line; the name below also names the bundle.
#if !defined(KVOR_VERSION_MAJOR) || !defined(KVOR_VERSION_MINOR) || !defined(KVOR_VERSION_PATCH)
#error "KVOR_VERSION_MAJOR/MINOR/PATCH come from the build (link the kvor_identity target)"
#endif

namespace kvor::identity {

constexpr const char* kName = "KVOR";
constexpr const char* kVendor = "Quelvane";
constexpr const char* kUrl = "https://quelvane.example";
constexpr const char* kEmail = "mailto:support@quelvane.example";
constexpr const char* kSubCategories = "Fx|EQ";
constexpr const char* kBundleID = "com.Quelvane.vst3.KVOR";
constexpr int32_t kUniqueCode = plug::FourCC("KVR1");
constexpr int32_t kMakerCode = plug::FourCC("Qlvn");
constexpr int32_t kVersion = plug::PackVersion(KVOR_VERSION_MAJOR, KVOR_VERSION_MINOR, KVOR_VERSION_PATCH);

} // namespace kvor::identity
