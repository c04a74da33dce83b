// HostMessage and HostAttributeList: the message objects a host makes for plug-ins whose parts talk to each other.
#include "tools/host/HostMessage.h"

#include <algorithm>

using namespace Steinberg;

namespace plug {
namespace host {

// Both an unknown id and a stored value of another type count as absent, so getInt on an id set by
// setFloat answers kResultFalse.
const HostAttributeList::Value* HostAttributeList::Find(AttrID id, EType type) const
{
  if (!id)
    return nullptr;
  // The map is keyed by std::string, so the id text is copied and callers need not keep it alive.
  auto it = mValues.find(id);
  return it != mValues.end() && it->second.mType == type ? &it->second : nullptr;
}

tresult PLUGIN_API HostAttributeList::setInt(AttrID id, int64 value)
{
  if (!id)
    return kInvalidArgument;
  Value v;
  v.mType = EType::Int;
  v.mInt = value;
  // Setting replaces any earlier value under the same id, whatever its type.
  mValues[id] = std::move(v);
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getInt(AttrID id, int64& value)
{
  const Value* v = Find(id, EType::Int);
  if (!v)
    return kResultFalse;
  value = v->mInt;
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setFloat(AttrID id, double value)
{
  if (!id)
    return kInvalidArgument;
  Value v;
  v.mType = EType::Float;
  v.mFloat = value;
  mValues[id] = std::move(v);
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getFloat(AttrID id, double& value)
{
  const Value* v = Find(id, EType::Float);
  if (!v)
    return kResultFalse;
  value = v->mFloat;
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setString(AttrID id, const Vst::TChar* string)
{
  if (!id || !string)
    return kInvalidArgument;
  Value v;
  v.mType = EType::String;
  // Units are copied up to the terminator, which is not stored.
  for (const Vst::TChar* c = string; *c; ++c)
    v.mString += static_cast<char16_t>(*c);
  mValues[id] = std::move(v);
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
  const Value* v = Find(id, EType::String);
  if (!v || !string)
    return kResultFalse;
  // Capacity counts whole TChar units: 10 bytes of 2-byte units give 5, so at most 4 units are
  // copied and a 5th is the terminator; "hello" comes back as "hell".
  const size_t capacity = sizeInBytes / sizeof(Vst::TChar);
  if (capacity == 0)
    return kResultFalse;
  const size_t n = std::min(capacity - 1, v->mString.size());
  for (size_t i = 0; i < n; ++i)
    string[i] = static_cast<Vst::TChar>(v->mString[i]);
  string[n] = 0;
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
  // Null data is accepted only for an empty block.
  if (!id || (!data && sizeInBytes > 0))
    return kInvalidArgument;
  Value v;
  v.mType = EType::Binary;
  v.mBinary.assign(static_cast<const char*>(data), static_cast<const char*>(data) + sizeInBytes);
  mValues[id] = std::move(v);
  return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
  const Value* v = Find(id, EType::Binary);
  if (!v)
    return kResultFalse;
  // The pointer refers to storage owned by this list; it stays valid until the id is set again or
  // the list is destroyed.
  data = v->mBinary.data();
  sizeInBytes = static_cast<uint32>(v->mBinary.size());
  return kResultOk;
}

HostMessage::HostMessage()
: mAttributes(owned(new HostAttributeList()))
{
}

FIDString PLUGIN_API HostMessage::getMessageID()
{
  // The pointer stays valid only until the next setMessageID.
  return mID.c_str();
}

void PLUGIN_API HostMessage::setMessageID(FIDString id)
{
  // A null id is stored as an empty one.
  mID = id ? id : "";
}

Vst::IAttributeList* PLUGIN_API HostMessage::getAttributes()
{
  // No reference is added: the list lives as long as the message.
  return mAttributes;
}

} // namespace host
} // namespace plug
