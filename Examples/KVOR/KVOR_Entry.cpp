// The KVOR module's entry points: the class factory and the module hooks that name the bundle.
#include "Examples/KVOR/KVOR.h"

#include "Plug/VST3/PlugVST3_Factory.h"
#include "Plug/VST3/SDK/ModuleEntry.h"

using namespace Steinberg;

namespace {

FUnknown* CreateKVOR(void*)
{
  kvor::KVOR* plug = kvor::MakePlug(plug::InstanceInfo());
  return static_cast<Vst::IAudioProcessor*>(plug);
}

} // namespace

bool InitModule()
{
  plug::SetModuleBundleID("com.Quelvane.vst3.KVOR");
  return true;
}

bool DeinitModule()
{
  return true;
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
  plug::VST3ClassRegistration registration;
  registration.vendor = "Quelvane";
  registration.url = "https://quelvane.example";
  registration.email = "mailto:support@quelvane.example";
  registration.pluginName = "KVOR";
  registration.subCategories = "Fx|EQ";
  registration.vendorVersion = plug::PackVersion(4, 0, 0);
  registration.makerCode = plug::FourCC("Qlvn");
  registration.uniqueCode = plug::FourCC("KVR1");
  registration.create = CreateKVOR;
  return plug::GetVST3Factory(registration);
}
