// The KVOR module's entry points: the class factory and the module hooks that name the bundle.
#include "Examples/KVOR/KVOR.h"
#include "Examples/KVOR/KVORIdentity.h"

#include "Plug/VST3/PlugVST3_Factory.h"
#include "Plug/VST3/SDK/ModuleEntry.h"

using namespace Steinberg;

namespace {

FUnknown* CreateKVOR(void*)
{
  // Uses a default InstanceInfo; the object is handed back as the FUnknown the factory expects,
  // through its IAudioProcessor base.
  kvor::KVOR* plug = kvor::MakePlug(plug::InstanceInfo());
  return static_cast<Vst::IAudioProcessor*>(plug);
}

} // namespace

bool InitModule()
{
  // Registers the bundle ID, so that code looking up the bundle, such as the editor's bitmap and
  // font loading, finds this module's bundle.
  plug::SetModuleBundleID(kvor::identity::kBundleID);
  return true;
}

bool DeinitModule()
{
  return true;
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
  using namespace kvor::identity;
  // Every field the host lists comes from the identity constants that MakeConfig also uses, so the
  // host and the plug-in report the same name, codes and version.
  plug::VST3ClassRegistration registration;
  registration.vendor = kVendor;
  registration.url = kUrl;
  registration.email = kEmail;
  registration.pluginName = kName;
  registration.subCategories = kSubCategories;
  registration.vendorVersion = kVersion;
  registration.makerCode = kMakerCode;
  registration.uniqueCode = kUniqueCode;
  registration.create = CreateKVOR;
  return plug::GetVST3Factory(registration);
}
