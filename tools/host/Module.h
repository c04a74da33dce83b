// Module: loads a Linux VST3 bundle the way a DAW does and hands out its class factory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

namespace plug {
namespace host {

/** One class of a module's factory, from the richest class-information form the factory answers. */
struct ClassInfo
{
  Steinberg::TUID mCID{};
  std::string mCategory;
  std::string mName;
  std::string mSubCategories;
  std::string mVendor;
  std::string mVersion;
  std::string mSdkVersion;
  Steinberg::int32 mCardinality = 0;
  Steinberg::uint32 mClassFlags = 0;
};

/** A loaded bundle: dlopen of <bundle>/Contents/x86_64-linux/<name>.so, ModuleEntry, GetPluginFactory. The
 *  destructor releases the factory, calls ModuleExit and closes the library, in that order; every object made by
 *  the factory must be released before. */
class Module
{
public:
  /** Loads the bundle at bundlePath (the .vst3 folder). On failure answers null and puts a one-line reason into
   *  error. */
  static std::unique_ptr<Module> Load(const std::string& bundlePath, std::string& error);
  /** A module whose factory is linked into this program (a fuzzer, a test): nothing is loaded or entered, and the
   *  destructor only releases the factory. Takes over the factory's reference; null for no factory. */
  static std::unique_ptr<Module> FromFactory(Steinberg::IPluginFactory* factory, const std::string& name);
  ~Module();

  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  Steinberg::IPluginFactory* GetFactory() const { return mFactory; }
  /** The bundle's name: its folder name without ".vst3". */
  const std::string& GetName() const { return mName; }
  const std::string& GetBundlePath() const { return mBundlePath; }
  const std::string& GetLibraryPath() const { return mLibraryPath; }

  bool GetFactoryInfo(Steinberg::PFactoryInfo& info) const;
  std::vector<ClassInfo> GetClasses() const;
  /** Index of the first class of category, -1 when none. */
  int FindClass(const char* category) const;

private:
  Module() = default;

  void* mLibrary = nullptr;
  bool mEntered = false;
  Steinberg::IPtr<Steinberg::IPluginFactory> mFactory;
  std::string mName;
  std::string mBundlePath;
  std::string mLibraryPath;
};

} // namespace host
} // namespace plug
