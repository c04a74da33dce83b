// Tests of the bundle loader against the gain fixture: factory and class information, exported symbols, entry and
// exit counting, resource lookup through the bundle, and the error texts for bundles that cannot be loaded.
#include <dlfcn.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "tests/tools/host/HostTestSupport.h"
#include "tools/host/HostApplication.h"
#include "tools/host/HostStrings.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

using namespace Steinberg;
using namespace plug::host;
using namespace plug::host::test;

namespace {

/** The defined, global or weak symbols of an ELF shared object's dynamic symbol table. */
std::set<std::string> ExportedSymbols(const std::string& path)
{
  // The whole file is read into memory so that headers, the section table and symbol entries can
  // be copied out by offset. A path that cannot be opened gives an empty image and so an empty
  // set.
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // Anything shorter than an ELF64 file header cannot be parsed, so the empty set comes back,
  // which the test then sees as a mismatch.
  if (image.size() < sizeof(Elf64_Ehdr))
    return names;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof(header));
  // Only 64-bit ELF images are read. A file without the ELF magic bytes, or of another class,
  // gives an empty set.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return names;
  // Each section header is copied out of the byte buffer at e_shoff plus i times e_shentsize.
  // memcpy avoids reading a struct through an unaligned pointer into the vector.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i)
    std::memcpy(&sections[i], image.data() + header.e_shoff + i * header.e_shentsize, sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections)
  {
    if (section.sh_type != SHT_DYNSYM)
      continue;
    // A dynamic symbol table's sh_link is the index of the section that holds its name strings.
    const Elf64_Shdr& strings = sections[section.sh_link];
    // The loop steps over whole Elf64_Sym entries only, so a trailing partial entry is never read.
    for (size_t offset = section.sh_offset; offset + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size; offset += sizeof(Elf64_Sym))
    {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + offset, sizeof(symbol));
      const int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined entries are imports, such as C library calls, and local bindings are not visible
      // to dlsym. Only defined global, weak or GNU-unique symbols count as exports.
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
        continue;
      // st_name is an offset into the linked string section, and the name is read there as a
      // null-terminated string. The set also removes duplicates.
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

template <typename F>
F Symbol(void* library, const char* name)
{
  // dlsym answers a data pointer. Going through uintptr_t turns it into the function pointer type
  // F, which a direct cast between object and function pointers does not allow in standard C++.
  return reinterpret_cast<F>(reinterpret_cast<uintptr_t>(dlsym(library, name)));
}

std::string Field(const char* text, size_t size)
{
  // The factory info's char arrays need not be null-terminated. strnlen stops at the field size,
  // so the string never runs past the array.
  return std::string(text, strnlen(text, size));
}

} // namespace

TEST(ModuleLoader, ReportsFactoryAndClassInformation)
{
  std::string error;
  // With the trailing slash the loader must still resolve the library inside the bundle, which
  // GetLibraryPath checks below.
  auto module = Module::Load(FixtureBundle() + "/", error); // a trailing slash is accepted
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->GetName(), "GainFixture");
  EXPECT_EQ(module->GetLibraryPath(), FixtureLibrary());

  PFactoryInfo info;
  ASSERT_TRUE(module->GetFactoryInfo(info));
  EXPECT_EQ(Field(info.vendor, sizeof(info.vendor)), "KVOR Tests");
  EXPECT_EQ(Field(info.email, sizeof(info.email)), "mailto:tests@kvor.invalid");
  // Only the kUnicode bit is checked, so other flag bits may be set as well.
  EXPECT_EQ(info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);

  const std::vector<ClassInfo> classes = module->GetClasses();
  // Class 0 is the service class and class 1 the audio effect. FindClass and the getClassInfo
  // calls below rely on these indices.
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].mCategory, "KVOR Test Service");
  const ClassInfo& effect = classes[1];
  EXPECT_EQ(effect.mCategory, "Audio Module Class");
  EXPECT_EQ(effect.mName, "Gain Fixture");
  EXPECT_EQ(effect.mSubCategories, "Fx");
  EXPECT_EQ(effect.mVersion, "1.0.0");
  EXPECT_EQ(effect.mSdkVersion, "VST 3.7.6");
  EXPECT_EQ(effect.mCardinality, PClassInfo::kManyInstances);
  EXPECT_EQ(effect.mClassFlags, static_cast<uint32>(Vst::kSimpleModeSupported));
  // FormatClassID renders the 16-byte class ID as text. The two adjacent literals join into one
  // expected string.
  EXPECT_EQ(FormatClassID(effect.mCID), "4B564F524741494649585455524500" "01");
  // FindClass answers the index of the class with that category, or -1 when no class has it. The
  // fixture registers no controller class.
  EXPECT_EQ(module->FindClass("Audio Module Class"), 1);
  EXPECT_EQ(module->FindClass("Component Controller Class"), -1);

  // The three information forms agree.
  IPluginFactory* factory = module->GetFactory();
  PClassInfo plain;
  PClassInfo2 second;
  ASSERT_EQ(factory->getClassInfo(1, &plain), kResultOk);
  // The factory is asked for IPluginFactory2 through FUnknownPtr, so the PClassInfo2 form comes
  // from the same object as the plain form.
  ASSERT_EQ(FUnknownPtr<IPluginFactory2>(factory)->getClassInfo2(1, &second), kResultOk);
  EXPECT_EQ(std::memcmp(plain.cid, effect.mCID, sizeof(TUID)), 0);
  EXPECT_EQ(std::memcmp(second.cid, effect.mCID, sizeof(TUID)), 0);
  EXPECT_STREQ(second.sdkVersion, "VST 3.7.6");
  // Index 2 is one past the last class and -1 lies below the first. Both are refused with
  // kInvalidArgument, not with an out-of-range read.
  EXPECT_EQ(factory->getClassInfo(2, &plain), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(-1, &plain), kInvalidArgument);
}

TEST(ModuleLoader, CreateInstanceAnswersOnlyForKnownClassesAndInterfaces)
{
  std::string error;
  auto module = Module::Load(FixtureBundle(), error);
  ASSERT_NE(module, nullptr) << error;
  IPluginFactory* factory = module->GetFactory();
  const std::vector<ClassInfo> classes = module->GetClasses();

  const TUID unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // obj is preset to a non-null value so that the test can see a refused createInstance clearing
  // the out pointer.
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(unknown, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  // The service class exists but is no component: refused, and the made object is not leaked.
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(classes[0].mCID, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  // A created component holds exactly the caller's reference.
  ASSERT_EQ(factory->createInstance(classes[1].mCID, Vst::IComponent::iid, &obj), kResultOk);
  auto* component = static_cast<Vst::IComponent*>(obj);
  // After creation the count is 1: addRef answers 2, and two releases bring it to 0. Creation
  // therefore handed over exactly one reference, and the last release destroys the object.
  EXPECT_EQ(component->addRef(), 2u);
  EXPECT_EQ(component->release(), 1u);
  EXPECT_EQ(component->release(), 0u);
}

TEST(ModuleLoader, ExportsOnlyTheThreeEntryPoints)
{
  const std::set<std::string> expected = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
  // Comparing whole sets checks that all three entry points are present and that no other symbol
  // is exported.
  EXPECT_EQ(ExportedSymbols(FixtureLibrary()), expected);
}

TEST(ModuleLoader, BundleResourcesAreFoundThroughModuleEntry)
{
  // The fixture reads its gain units from Contents/Resources/units.txt of the bundle ModuleEntry found.
  IPtr<HostApplication> host = owned(new HostApplication());
  std::string error;
  auto module = Module::Load(FixtureBundle(), error);
  ASSERT_NE(module, nullptr) << error;
  auto instance = PluginInstance::Create(*module, static_cast<Vst::IHostApplication*>(host), error);
  ASSERT_NE(instance, nullptr) << error;
  const std::vector<ParamDesc> params = instance->GetParameters();
  ASSERT_FALSE(params.empty());
  // "dB" can only come from the bundle's resource file, so a wrong resources path would show up
  // here as different units.
  EXPECT_EQ(params[0].mUnits, "dB");
}

TEST(ModuleLoader, NestedLoadsKeepTheModuleInitialisedUntilTheLastExit)
{
  IPtr<HostApplication> host = owned(new HostApplication());
  std::string error;
  auto first = Module::Load(FixtureBundle(), error);
  ASSERT_NE(first, nullptr) << error;
  // The second Load enters the same library again, so the module's entry count becomes 2.
  auto second = Module::Load(FixtureBundle(), error);
  ASSERT_NE(second, nullptr) << error;
  first.reset(); // one ModuleExit: the module stays entered, its bundle registration with it

  // The instance is created only after one exit. Its units still come from the resource file,
  // which shows that the bundle registration survived a partial exit.
  auto instance = PluginInstance::Create(*second, static_cast<Vst::IHostApplication*>(host), error);
  ASSERT_NE(instance, nullptr) << error;
  EXPECT_EQ(instance->GetParameters().at(0).mUnits, "dB");
}

TEST(ModuleLoader, EntryAndExitCountNestedCallsAndRefuseAnUnbalancedExit)
{
  // The library is opened directly, without Module, so the test can drive the entry points by hand
  // and control how many times each is called. RTLD_LOCAL keeps its symbols out of the global
  // namespace.
  void* library = dlopen(FixtureLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = Symbol<bool (*)(void*)>(library, "ModuleEntry");
  auto exitFunc = Symbol<bool (*)()>(library, "ModuleExit");
  auto getFactory = Symbol<GetFactoryProc>(library, "GetPluginFactory");
  ASSERT_TRUE(entry && exitFunc && getFactory);

  // An exit before any entry is unbalanced and answers false.
  EXPECT_FALSE(exitFunc());
  EXPECT_TRUE(entry(library));
  // The second entry nests, which leaves the count at 2 and needs two exits below.
  EXPECT_TRUE(entry(library));

  // The last release of the factory clears the module's pointer to it, so the next call makes a new one.
  IPluginFactory* factory = getFactory();
  IPluginFactory* again = getFactory();
  // While the factory lives, every GetPluginFactory call answers the same object with one more
  // reference. The two releases below match the two calls.
  EXPECT_EQ(factory, again);
  again->release();
  factory->release();
  // A factory is made again after the last release and still lists both classes.
  IPluginFactory* fresh = getFactory();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->countClasses(), 2);
  fresh->release();

  EXPECT_TRUE(exitFunc());
  EXPECT_TRUE(exitFunc());
  // Two exits balanced the two entries, so the third is refused.
  EXPECT_FALSE(exitFunc());
  dlclose(library);
}

TEST(ModuleLoader, ExplainsWhyABundleCannotBeLoaded)
{
  TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  namespace fs = std::filesystem;
  fs::create_directories(temp.File("Empty.vst3"));
  // This bundle path names a plain file instead of a folder.
  std::ofstream(temp.File("File.vst3")) << "not a folder";
  fs::create_directories(temp.File("Garbage.vst3/Contents/x86_64-linux"));
  // The bundle has the expected layout, but its module is text, so the dynamic loader rejects it.
  std::ofstream(temp.File("Garbage.vst3/Contents/x86_64-linux/Garbage.so")) << "not an ELF file";
  // A real shared library without the entry points: the sound file library this test links.
  Dl_info info{};
  // dladdr on a function of the sound file library finds the file that function was loaded from.
  // The uintptr_t detour turns the function pointer into the void* that dladdr takes.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&sf_version_string)), &info), 0);
  fs::create_directories(temp.File("Plain.vst3/Contents/x86_64-linux"));
  // The copy is a real shared object that loads but has none of the three entry points.
  fs::copy_file(info.dli_fname, temp.File("Plain.vst3/Contents/x86_64-linux/Plain.so"));

  struct Case
  {
    std::string mPath;
    std::string mError;
  };
  // Each expected text is a prefix of the error. For Empty.vst3 it shows the module path the
  // loader derives: Contents/x86_64-linux/ plus the bundle name without .vst3, plus .so.
  const Case cases[] = {
    {temp.File("Missing.vst3"), "no such VST3 bundle: " + temp.File("Missing.vst3")},
    {temp.Path(), "not a VST3 bundle (the path must end in .vst3): " + temp.Path()},
    {temp.File("File.vst3"), "not a VST3 bundle (a file, not a folder): " + temp.File("File.vst3")},
    {temp.File("Empty.vst3"), "bundle has no Linux module: " + temp.File("Empty.vst3/Contents/x86_64-linux/Empty.so") + " is missing"},
    {temp.File("Garbage.vst3"), "cannot load module " + temp.File("Garbage.vst3/Contents/x86_64-linux/Garbage.so") + ": "},
    {temp.File("Plain.vst3"), "module " + temp.File("Plain.vst3/Contents/x86_64-linux/Plain.so") +
                                " does not export GetPluginFactory, ModuleEntry, ModuleExit"},
  };
  for (const Case& c : cases)
  {
    std::string error;
    EXPECT_EQ(Module::Load(c.mPath, error), nullptr) << c.mPath;
    // Comparing the first c.mError.size() characters checks the prefix. An error shorter than the
    // prefix gives a shorter substring and fails.
    EXPECT_EQ(error.substr(0, c.mError.size()), c.mError);
    // Prefixes that end in ": " are followed by the dynamic loader's own text, which is not fixed,
    // so the test only requires that something follows.
    if (c.mError.back() == ' ') // the loader's own reason follows
    {
      EXPECT_GT(error.size(), c.mError.size());
    }
  }
}

TEST(ModuleLoader, ReportsAModuleWhoseEntryFails)
{
  // The variable is set only around this one load and is removed at once, so later loads and tests
  // start the module normally. The third argument overwrites any earlier value.
  setenv("KVOR_GAIN_FIXTURE_REFUSE_INIT", "1", 1);
  std::string error;
  auto refused = Module::Load(FixtureBundle(), error);
  unsetenv("KVOR_GAIN_FIXTURE_REFUSE_INIT");
  EXPECT_EQ(refused, nullptr);
  // The whole message is compared, because no loader text follows in this case.
  EXPECT_EQ(error, "ModuleEntry failed for " + FixtureLibrary());

  // The refusal is not remembered: the next load starts the module normally.
  auto module = Module::Load(FixtureBundle(), error);
  EXPECT_NE(module, nullptr) << error;
}
