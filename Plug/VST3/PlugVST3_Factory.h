// The module's class factory: the factory information, the one effect class and its identifier.
#pragma once

#include "Plug/PlugConfig.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace plug {

/** What the factory tells a host about the module and its one audio-effect class. */
struct VST3ClassRegistration
{
  const char* vendor = "";
  const char* url = "";
  const char* email = "";
  const char* pluginName = "";
  const char* subCategories = "Fx";
  int32_t vendorVersion = 0;
  int32_t makerCode = 0;
  int32_t uniqueCode = 0;
  /** Makes a new plug-in object holding one reference (its audio-processor face). */
  Steinberg::FUnknown* (*create)(void* context) = nullptr;
};

/** The class identifier: the words F2AEE70D, 00DE4F4E, the maker code and the plug-in code, each most
 * significant byte first. */
Steinberg::FUID MakeVST3ClassID(int32_t makerCode, int32_t uniqueCode);

/** The process-wide factory: created and registered on the first call, then shared with one more reference
 * per call. The class information is built once per process. */
Steinberg::IPluginFactory* GetVST3Factory(const VST3ClassRegistration& registration);

} // namespace plug
