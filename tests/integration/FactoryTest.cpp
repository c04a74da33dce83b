// The bundle's entry points and class factory as a host reads them: factory and class information byte for byte,
// one shared factory object, independent instances, and nothing exported but the three entry points.
#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/integration/KvorHost.h"
#include "tools/host/HostStrings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

// Compared with memcmp against every class ID the factory reports, and passed as the class to
// create, so all sixteen bytes must match the bundle's class.
const unsigned char kClassId[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 'Q', 'l', 'v', 'n', 'K', 'V', 'R', '1'};

// A failed load records a test failure with the loader's error text but still returns null, so
// each caller must ASSERT on the result before using it.
std::unique_ptr<plug::host::Module> LoadModule()
{
  std::string error;
  auto module = plug::host::Module::Load(BundlePath(), error);
  EXPECT_NE(module, nullptr) << error;
  return module;
}

/** A fixed-size text field: the text, then nothing but zero bytes up to the field's end. */
template <size_t N>
void ExpectField(const char8 (&field)[N], const char* text)
{
  // The text must be shorter than N so that at least one zero byte follows it; strnlen keeps the
  // read inside the field even when no terminator was written.
  const size_t length = std::strlen(text);
  ASSERT_LT(length, N);
  EXPECT_EQ(std::string(field, strnlen(field, N)), text);
  for (size_t i = length; i < N; ++i)
    ASSERT_EQ(field[i], 0) << "byte " << i << " after \"" << text << "\"";
}

// Reads a reference count without changing it: addRef raises it by one and release returns the
// count after dropping it again, so a count of 3 goes to 4 and 3 is returned.
uint32 RefCount(FUnknown* object)
{
  object->addRef();
  return object->release();
}

/** The names of the defined dynamic symbols of an ELF64 shared object, read from its .dynsym section. */
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
  // Opening at the end makes tellg the file size; an unreadable file gives an empty buffer, which
  // the header-size check below turns into an empty set.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::vector<char> bytes(file ? static_cast<size_t>(file.tellg()) : 0);
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::set<std::string> names;
  if (bytes.size() < sizeof(Elf64_Ehdr))
    return names;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof(header));
  // Only 64-bit ELF is parsed, since the Elf64 structures would misread any other layout.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return names;
  // Finds each section header from e_shoff and e_shentsize; a header past the buffer's end yields
  // a zero-filled one, whose SHT_NULL type the loop skips.
  auto section = [&](size_t index) {
    Elf64_Shdr shdr{};
    const size_t at = header.e_shoff + index * header.e_shentsize;
    if (at + sizeof(shdr) <= bytes.size())
      std::memcpy(&shdr, bytes.data() + at, sizeof(shdr));
    return shdr;
  };
  for (size_t i = 0; i < header.e_shnum; ++i)
  {
    const Elf64_Shdr dynsym = section(i);
    if (dynsym.sh_type != SHT_DYNSYM)
      continue;
    // The symbol table's sh_link names the string table that holds its symbol names, and each
    // st_name is an offset into that table.
    const Elf64_Shdr strtab = section(dynsym.sh_link);
    // Steps one Elf64_Sym at a time and stops before any partial entry at the section's end.
    for (size_t at = dynsym.sh_offset; at + sizeof(Elf64_Sym) <= dynsym.sh_offset + dynsym.sh_size; at += sizeof(Elf64_Sym))
    {
      Elf64_Sym sym;
      std::memcpy(&sym, bytes.data() + at, sizeof(sym));
      const unsigned bind = ELF64_ST_BIND(sym.st_info);
      // Undefined symbols are imports, not exports, and local bindings are invisible to other
      // modules, so only defined global, weak or unique symbols count.
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
        continue;
      names.insert(std::string(bytes.data() + strtab.sh_offset + sym.st_name));
    }
  }
  return names;
}

} // namespace

TEST(Factory, InformationIsExact)
{
  auto module = LoadModule();
  ASSERT_NE(module, nullptr);
  IPluginFactory* factory = module->GetFactory();

  PFactoryInfo info;
  std::memset(static_cast<void*>(&info), 0x5A, sizeof(info)); // every byte the factory leaves alone would show
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  ExpectField(info.vendor, "Quelvane");
  // A value of 16 is the kUnicode bit alone, so together these two checks fail if any other flag
  // is set.
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  // For url and email the test only checks that the factory wrote to the field, not what it wrote.
  EXPECT_NE(info.url[0], 0x5A);
  EXPECT_NE(info.email[0], 0x5A);

  ASSERT_EQ(factory->countClasses(), 1);

  FUnknownPtr<IPluginFactory2> factory2(factory);
  ASSERT_TRUE(factory2);
  PClassInfo2 info2;
  std::memset(static_cast<void*>(&info2), 0x5A, sizeof(info2));
  ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
  EXPECT_EQ(std::memcmp(info2.cid, kClassId, 16), 0);
  // The largest int32 value, which the SDK uses to mean that a host may create any number of
  // instances.
  EXPECT_EQ(info2.cardinality, 2147483647);
  ExpectField(info2.category, "Audio Module Class");
  ExpectField(info2.name, "KVOR");
  EXPECT_EQ(info2.classFlags, 2u);
  ExpectField(info2.subCategories, "Fx|EQ");
  ExpectField(info2.vendor, "");
  ExpectField(info2.version, "4.0.0");
  ExpectField(info2.sdkVersion, "VST 3.7.6");

  // The plain form agrees with the richer one, and a class index past the one class is refused.
  PClassInfo info1;
  ASSERT_EQ(factory->getClassInfo(0, &info1), kResultOk);
  EXPECT_EQ(std::memcmp(info1.cid, kClassId, 16), 0);
  EXPECT_STREQ(info1.category, "Audio Module Class");
  EXPECT_STREQ(info1.name, "KVOR");
  // Index 1 is already past the single class, so both forms must refuse it.
  EXPECT_NE(factory->getClassInfo(1, &info1), kResultOk);
  EXPECT_NE(factory2->getClassInfo2(1, &info2), kResultOk);

  // What the host library reads through the richest form the factory answers.
  const std::vector<plug::host::ClassInfo> classes = module->GetClasses();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(std::memcmp(classes[0].mCID, kClassId, 16), 0);
  EXPECT_EQ(classes[0].mName, "KVOR");
  EXPECT_EQ(classes[0].mSubCategories, "Fx|EQ");
  EXPECT_EQ(classes[0].mVersion, "4.0.0");
  EXPECT_EQ(classes[0].mSdkVersion, "VST 3.7.6");
  EXPECT_EQ(classes[0].mCardinality, 2147483647);
  EXPECT_EQ(classes[0].mClassFlags, 2u);
}

TEST(Factory, SecondGetPluginFactoryGivesTheSameObjectWithOneMoreReference)
{
  auto module = LoadModule();
  ASSERT_NE(module, nullptr);
  // RTLD_NOLOAD returns a handle to the library the module already loaded, without loading it
  // again; the dlclose at the end drops the reference this adds.
  void* library = dlopen(module->GetLibraryPath().c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // The cast through uintptr_t turns the object pointer that dlsym returns into a function
  // pointer.
  auto getFactory = reinterpret_cast<GetFactoryProc>(reinterpret_cast<uintptr_t>(dlsym(library, "GetPluginFactory")));
  ASSERT_NE(getFactory, nullptr);

  IPluginFactory* first = module->GetFactory();
  const uint32 before = RefCount(first);
  // Calling the entry point again, as a second host would, must hand out the same factory with one
  // more reference, which this caller owns and releases below.
  IPluginFactory* second = getFactory();
  EXPECT_EQ(second, first);
  EXPECT_EQ(RefCount(first), before + 1);
  EXPECT_EQ(second->countClasses(), 1); // nothing registered twice
  second->release();
  EXPECT_EQ(RefCount(first), before);
  dlclose(library);
}

TEST(Factory, CreateInstanceMakesIndependentObjects)
{
  auto module = LoadModule();
  ASSERT_NE(module, nullptr);
  IPluginFactory* factory = module->GetFactory();
  const FIDString cid = reinterpret_cast<FIDString>(kClassId);

  IComponent* first = nullptr;
  IComponent* second = nullptr;
  ASSERT_EQ(factory->createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&first)), kResultOk);
  ASSERT_EQ(factory->createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&second)), kResultOk);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // RefCount restores the count, so 1 means the caller holds the only reference.
  EXPECT_EQ(RefCount(first), 1u); // the factory gave up its own reference
  EXPECT_EQ(first->initialize(nullptr), kResultOk);
  EXPECT_EQ(second->initialize(nullptr), kResultOk);

  // A value set in one is not seen by the other.
  FUnknownPtr<IEditController> controller1(first);
  FUnknownPtr<IEditController> controller2(second);
  ASSERT_TRUE(controller1 && controller2);
  EXPECT_EQ(controller1->setParamNormalized(kOutputTag, 0.25), kResultOk);
  EXPECT_DOUBLE_EQ(controller1->getParamNormalized(kOutputTag), 0.25);
  // An untouched second instance still reports Output at its normalised default.
  EXPECT_DOUBLE_EQ(controller2->getParamNormalized(kOutputTag), 0.5);

  // Every face the host may ask for is the same object.
  IAudioProcessor* processor = nullptr;
  ASSERT_EQ(factory->createInstance(cid, IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
  FUnknownPtr<IComponent> component(processor);
  FUnknownPtr<IAudioProcessor> processorAgain(component);
  EXPECT_EQ(static_cast<IAudioProcessor*>(processorAgain), processor);

  // An unknown class or interface is refused with no object.
  void* none = reinterpret_cast<void*>(1);
  // The bytes not listed are zero, which gives an ID different from kClassId.
  const unsigned char otherClass[16] = {1, 2, 3};
  EXPECT_NE(factory->createInstance(reinterpret_cast<FIDString>(otherClass), IComponent::iid, &none), kResultOk);
  EXPECT_EQ(none, nullptr);

  // The smart pointers drop their references first, so the explicit release calls below end the
  // references that createInstance handed out.
  controller1 = nullptr;
  controller2 = nullptr;
  component = nullptr;
  processorAgain = nullptr;
  first->terminate();
  second->terminate();
  first->release();
  second->release();
  processor->release();
}

TEST(Factory, ExportsOnlyTheThreeEntryPoints)
{
  auto module = LoadModule();
  ASSERT_NE(module, nullptr);
  const std::set<std::string> expected = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
  // Comparing sets fails on an extra export as well as on a missing one.
  EXPECT_EQ(DefinedDynamicSymbols(module->GetLibraryPath()), expected);
}

TEST(Factory, ModuleEntryAndExitNestAndTheModuleReloads)
{
  // Each round loads the bundle, calls the entry points, and unloads it, so state that survives an
  // unload shows up in a later round.
  for (int round = 0; round < 3; ++round)
  {
    auto module = LoadModule();
    ASSERT_NE(module, nullptr);
    void* library = dlopen(module->GetLibraryPath().c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using EntryFunc = bool (*)(void*);
    using ExitFunc = bool (*)();
    auto entry = reinterpret_cast<EntryFunc>(reinterpret_cast<uintptr_t>(dlsym(library, "ModuleEntry")));
    auto exitFunc = reinterpret_cast<ExitFunc>(reinterpret_cast<uintptr_t>(dlsym(library, "ModuleExit")));
    ASSERT_TRUE(entry && exitFunc);
    // Both calls must succeed, and the factory must still answer countClasses after the extra
    // handle is closed.
    EXPECT_TRUE(entry(library)); // nested inside the loader's own entry
    EXPECT_TRUE(exitFunc());
    dlclose(library);
    EXPECT_EQ(module->GetFactory()->countClasses(), 1);
  }
}
