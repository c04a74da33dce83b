// The module's class factory and the class identifier built from the two four-character codes.
#include "Plug/VST3/PlugVST3_Factory.h"

#include "Plug/VST3/SDK/PluginFactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstdio>
#include <cstring>

using namespace Steinberg;

namespace plug {

namespace {

// Shared by every call; its own address goes to the PluginFactory constructor along with the new
// object.
PluginFactory* sFactory = nullptr;

template <size_t N>
void CopyText(char8 (&dst)[N], const char* src)
{
  // snprintf with "%s" cuts the text to N-1 characters and always terminates it; a null source
  // becomes an empty text.
  std::snprintf(dst, N, "%s", src ? src : "");
}

} // namespace

FUID MakeVST3ClassID(int32_t makerCode, int32_t uniqueCode)
{
  return FUID(0xF2AEE70D, 0x00DE4F4E, static_cast<uint32>(makerCode), static_cast<uint32>(uniqueCode));
}

IPluginFactory* GetVST3Factory(const VST3ClassRegistration& registration)
{
  // Later calls return the existing factory with one more reference and register nothing again.
  if (sFactory)
  {
    sFactory->addRef();
    return sFactory;
  }

  PFactoryInfo factoryInfo(registration.vendor, registration.url, registration.email, PFactoryInfo::kUnicode);
  sFactory = new PluginFactory(factoryInfo, &sFactory);

  // A static local: built from the registration of the first call that reaches here and reused for
  // the rest of the process.
  static const PClassInfo2 sClassInfo = [&registration] {
    const FUID cid = MakeVST3ClassID(registration.makerCode, registration.uniqueCode);
    TUID tuid;
    cid.toTUID(tuid);
    char version[64];
    const uint32_t v = static_cast<uint32_t>(registration.vendorVersion);
    // Packs major, minor and patch as 16, 8 and 8 bits: 0x00010203 reads "1.2.3".
    std::snprintf(version, sizeof(version), "%u.%u.%u", (v >> 16) & 0xFFFFu, (v >> 8) & 0xFFu, v & 0xFFu);
    PClassInfo2 info(tuid, PClassInfo::kManyInstances, kVstAudioEffectClass, registration.pluginName,
                     Vst::kSimpleModeSupported, registration.subCategories, nullptr, version, VST_VERSION_STRING);
    return info;
  }();
  sFactory->registerClass(sClassInfo, registration.create, nullptr);
  return sFactory;
}

} // namespace plug
