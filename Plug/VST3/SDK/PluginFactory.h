// PluginFactory: the module's VST3 class factory (IPluginFactory3), which lists its classes and creates instances.
#pragma once

#include <vector>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "Plug/VST3/SDK/RefCounted.h"

namespace plug {

/** The SDK version every class reports. Debian's SDK copy says "VST 3.7.2", but the interfaces this plug-in
 *  implements and its class information follow 3.7.6. */
constexpr const char* VST_VERSION_STRING = "VST 3.7.6";

/** The class factory a module hands out from GetPluginFactory. It starts with one reference (the caller's) and
 *  deletes itself at the last release; if it was given a global slot (the module's "current factory" pointer that
 *  GetPluginFactory consults), it clears that slot then, so the next GetPluginFactory builds a fresh factory. */
class PluginFactory : public RefCounted<Steinberg::IPluginFactory3>
{
public:
  /** Makes an object of a registered class holding one reference, or null. */
  using CreateFunction = Steinberg::FUnknown* (*)(void* context);

  explicit PluginFactory(const Steinberg::PFactoryInfo& info, PluginFactory** globalSlot = nullptr);

  PluginFactory(const PluginFactory&) = delete;
  PluginFactory& operator=(const PluginFactory&) = delete;

  /** Adds a class; refused (false) without a create function or when the class identifier is already taken. */
  bool registerClass(const Steinberg::PClassInfo2& info, CreateFunction createFunction, void* context = nullptr);
  /** The host context given through setHostContext, or null. */
  Steinberg::FUnknown* GetHostContext() const { return mHostContext; }

  //--- FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) noexcept SMTG_OVERRIDE;

  //--- IPluginFactory
  Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) noexcept SMTG_OVERRIDE;
  Steinberg::int32 PLUGIN_API countClasses() noexcept SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) noexcept SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj) noexcept SMTG_OVERRIDE;

  //--- IPluginFactory2
  Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) noexcept SMTG_OVERRIDE;

  //--- IPluginFactory3
  Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) noexcept SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) noexcept SMTG_OVERRIDE;

private:
  struct ClassEntry
  {
    Steinberg::PClassInfo2 mInfo;
    CreateFunction mCreate;
    void* mContext;
  };

  ~PluginFactory() override;

  const ClassEntry* FindClass(Steinberg::FIDString cid) const;
  const ClassEntry* ClassAt(Steinberg::int32 index) const;

  Steinberg::PFactoryInfo mInfo;
  std::vector<ClassEntry> mClasses;
  Steinberg::IPtr<Steinberg::FUnknown> mHostContext;
  PluginFactory** mGlobalSlot;
};

} // namespace plug
