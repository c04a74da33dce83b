// HostMessage and HostAttributeList: the message objects a host makes for plug-ins whose parts talk to each other.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace plug {
namespace host {

/** IAttributeList over a map: integers, floats, UTF-16 strings and binary blocks under text identifiers. */
class HostAttributeList : public Steinberg::FObject, public Steinberg::Vst::IAttributeList
{
public:
  using tresult = Steinberg::tresult;
  using AttrID = Steinberg::Vst::IAttributeList::AttrID;

  tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) SMTG_OVERRIDE;
  tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) SMTG_OVERRIDE;
  tresult PLUGIN_API setFloat(AttrID id, double value) SMTG_OVERRIDE;
  tresult PLUGIN_API getFloat(AttrID id, double& value) SMTG_OVERRIDE;
  tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) SMTG_OVERRIDE;
  tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) SMTG_OVERRIDE;
  tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) SMTG_OVERRIDE;
  tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) SMTG_OVERRIDE;

  OBJ_METHODS(HostAttributeList, FObject)
  FUNKNOWN_METHODS(Steinberg::Vst::IAttributeList, FObject)

private:
  enum class EType { Int, Float, String, Binary };
  struct Value
  {
    EType mType = EType::Int;
    Steinberg::int64 mInt = 0;
    double mFloat = 0.0;
    std::u16string mString;
    std::vector<char> mBinary;
  };
  const Value* Find(AttrID id, EType type) const;

  std::map<std::string, Value> mValues;
};

/** IMessage: an identifier and an attribute list. */
class HostMessage : public Steinberg::FObject, public Steinberg::Vst::IMessage
{
public:
  HostMessage();
  Steinberg::FIDString PLUGIN_API getMessageID() SMTG_OVERRIDE;
  void PLUGIN_API setMessageID(Steinberg::FIDString id) SMTG_OVERRIDE;
  Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() SMTG_OVERRIDE;

  OBJ_METHODS(HostMessage, FObject)
  FUNKNOWN_METHODS(Steinberg::Vst::IMessage, FObject)

private:
  std::string mID;
  Steinberg::IPtr<HostAttributeList> mAttributes;
};

} // namespace host
} // namespace plug
