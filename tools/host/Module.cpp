// Module: loads a Linux VST3 bundle the way a DAW does and hands out its class factory.
#include "tools/host/Module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "tools/host/HostStrings.h"

using namespace Steinberg;

namespace plug {
namespace host {

namespace {

using ModuleEntryFunc = bool (*)(void*);
using ModuleExitFunc = bool (*)();

bool IsDirectory(const std::string& path)
{
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
  // Compares only the tail, so "a.vst3" ends with ".vst3" and ".vst" does not.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/** Converts a function symbol of the module; the cast through uintptr_t keeps it clean under -Wpedantic. */
template <typename F>
F SymbolAs(void* library, const char* name)
{
  void* symbol = dlsym(library, name);
  // A missing symbol becomes a null function pointer.
  return symbol ? reinterpret_cast<F>(reinterpret_cast<uintptr_t>(symbol)) : nullptr;
}

} // namespace

std::unique_ptr<Module> Module::Load(const std::string& bundlePath, std::string& error)
{
  error.clear();
  std::string bundle = bundlePath;
  // Trailing slashes are stripped, but a lone "/" is kept.
  while (bundle.size() > 1 && bundle.back() == '/')
    bundle.pop_back();

  if (!EndsWith(bundle, ".vst3"))
  {
    error = "not a VST3 bundle (the path must end in .vst3): " + bundlePath;
    return nullptr;
  }
  if (!IsDirectory(bundle))
  {
    error = IsFile(bundle) ? "not a VST3 bundle (a file, not a folder): " + bundlePath : "no such VST3 bundle: " + bundlePath;
    return nullptr;
  }

  const size_t slash = bundle.find_last_of('/');
  const std::string folder = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
  // Dropping the 5 characters of ".vst3": "/x/Foo.vst3/" gives folder "Foo.vst3", name "Foo" and
  // library "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
  const std::string name = folder.substr(0, folder.size() - 5);
  const std::string library = bundle + "/Contents/x86_64-linux/" + name + ".so";
  if (!IsFile(library))
  {
    error = "bundle has no Linux module: " + library + " is missing";
    return nullptr;
  }

  std::unique_ptr<Module> module(new Module());
  module->mName = name;
  module->mBundlePath = bundle;
  module->mLibraryPath = library;

  // Clears any earlier error so dlerror below reports this dlopen.
  dlerror();
  // RTLD_LOCAL keeps the module's symbols out of the global scope, so two loaded modules cannot
  // resolve to each other's symbols.
  module->mLibrary = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module->mLibrary)
  {
    const char* reason = dlerror();
    error = "cannot load module " + library + ": " + (reason ? reason : "unknown error");
    return nullptr;
  }

  auto entry = SymbolAs<ModuleEntryFunc>(module->mLibrary, "ModuleEntry");
  auto exitFunc = SymbolAs<ModuleExitFunc>(module->mLibrary, "ModuleExit");
  auto getFactory = SymbolAs<GetFactoryProc>(module->mLibrary, "GetPluginFactory");
  std::string missing;
  // Every missing export is collected before failing, listed as e.g. "GetPluginFactory,
  // ModuleExit".
  for (auto [present, symbol] : {std::pair<bool, const char*>{getFactory != nullptr, "GetPluginFactory"},
                                 {entry != nullptr, "ModuleEntry"},
                                 {exitFunc != nullptr, "ModuleExit"}})
  {
    if (!present)
      missing += missing.empty() ? symbol : std::string(", ") + symbol;
  }
  if (!missing.empty())
  {
    error = "module " + library + " does not export " + missing;
    return nullptr;
  }

  // On failure mEntered is still false, so the destructor only closes the library and calls no
  // ModuleExit.
  if (!entry(module->mLibrary))
  {
    error = "ModuleEntry failed for " + library;
    return nullptr;
  }
  // From here on any early return runs ModuleExit through the destructor.
  module->mEntered = true;

  IPluginFactory* factory = getFactory();
  if (!factory)
  {
    error = "GetPluginFactory of " + library + " returned no factory";
    return nullptr;
  }
  // owned() adopts the reference GetPluginFactory returned without adding another.
  module->mFactory = owned(factory);
  return module;
}

std::unique_ptr<Module> Module::FromFactory(IPluginFactory* factory, const std::string& name)
{
  if (!factory)
    return nullptr;
  std::unique_ptr<Module> module(new Module());
  module->mName = name;
  module->mFactory = owned(factory);
  return module;
}

Module::~Module()
{
  // The factory is released first because its code lives in the library that ModuleExit and
  // dlclose finish with.
  mFactory = nullptr;
  if (mEntered)
  {
    // ModuleExit is looked up again since it is not stored; Load only sets mEntered after finding
    // it.
    if (auto exitFunc = SymbolAs<ModuleExitFunc>(mLibrary, "ModuleExit"))
      exitFunc();
  }
  if (mLibrary)
    dlclose(mLibrary);
}

bool Module::GetFactoryInfo(PFactoryInfo& info) const
{
  return mFactory && mFactory->getFactoryInfo(&info) == kResultOk;
}

std::vector<ClassInfo> Module::GetClasses() const
{
  std::vector<ClassInfo> classes;
  if (!mFactory)
    return classes;
  // Both casts query the factory and stay null when it lacks the interface, so each class falls
  // back from the Unicode form to PClassInfo2 to PClassInfo.
  FUnknownPtr<IPluginFactory3> factory3(mFactory);
  FUnknownPtr<IPluginFactory2> factory2(mFactory);
  const int32 count = mFactory->countClasses();
  for (int32 i = 0; i < count; ++i)
  {
    ClassInfo entry;
    PClassInfoW infoW;
    PClassInfo2 info2;
    PClassInfo info;
    if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == kResultOk)
    {
      std::memcpy(entry.mCID, infoW.cid, sizeof(TUID));
      entry.mCardinality = infoW.cardinality;
      // Fixed char fields may lack a terminator; strnlen bounds the copy to the field size.
      entry.mCategory.assign(infoW.category, strnlen(infoW.category, sizeof(infoW.category)));
      entry.mName = Utf16ToUtf8(infoW.name, PClassInfo::kNameSize);
      entry.mClassFlags = infoW.classFlags;
      entry.mSubCategories.assign(infoW.subCategories, strnlen(infoW.subCategories, sizeof(infoW.subCategories)));
      entry.mVendor = Utf16ToUtf8(infoW.vendor, PClassInfoW::kVendorSize);
      entry.mVersion = Utf16ToUtf8(infoW.version, PClassInfoW::kVersionSize);
      entry.mSdkVersion = Utf16ToUtf8(infoW.sdkVersion, PClassInfoW::kVersionSize);
    }
    else if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
    {
      std::memcpy(entry.mCID, info2.cid, sizeof(TUID));
      entry.mCardinality = info2.cardinality;
      entry.mCategory.assign(info2.category, strnlen(info2.category, sizeof(info2.category)));
      entry.mName.assign(info2.name, strnlen(info2.name, sizeof(info2.name)));
      entry.mClassFlags = info2.classFlags;
      entry.mSubCategories.assign(info2.subCategories, strnlen(info2.subCategories, sizeof(info2.subCategories)));
      entry.mVendor.assign(info2.vendor, strnlen(info2.vendor, sizeof(info2.vendor)));
      entry.mVersion.assign(info2.version, strnlen(info2.version, sizeof(info2.version)));
      entry.mSdkVersion.assign(info2.sdkVersion, strnlen(info2.sdkVersion, sizeof(info2.sdkVersion)));
    }
    else if (mFactory->getClassInfo(i, &info) == kResultOk)
    {
      std::memcpy(entry.mCID, info.cid, sizeof(TUID));
      entry.mCardinality = info.cardinality;
      entry.mCategory.assign(info.category, strnlen(info.category, sizeof(info.category)));
      entry.mName.assign(info.name, strnlen(info.name, sizeof(info.name)));
    }
    else
    {
      // A class whose information cannot be read is left out, so later indices in the result no
      // longer match factory indices.
      continue;
    }
    classes.push_back(entry);
  }
  return classes;
}

int Module::FindClass(const char* category) const
{
  const std::vector<ClassInfo> classes = GetClasses();
  for (size_t i = 0; i < classes.size(); ++i)
  {
    // The index counts only the classes GetClasses returned, which can differ from the factory's
    // index when a class was left out.
    if (classes[i].mCategory == category)
      return static_cast<int>(i);
  }
  return -1;
}

} // namespace host
} // namespace plug
