// PluginFactory: class registration, class information in its three forms, and instance creation.
#include "Plug/VST3/SDK/PluginFactory.h"

#include <cstring>

using namespace Steinberg;

namespace plug {

namespace {

/** Copies UTF-8 text into a UTF-16 field of capacity units, always terminated; malformed bytes become U+FFFD. */
void Utf8ToUtf16(const char8* src, char16* dst, int32 capacity)
{
  // n counts written units. capacity - 1 leaves room for the terminator. For example, "é" (C3 A9)
  // gives cp = 0x03 and then (0x03 << 6) | 0x29 = 0xE9.
  int32 n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  while (s && *s && n < capacity - 1)
  {
    uint32 cp = 0xFFFD;
    int extra = 0;
    // A lone continuation byte, or a byte from 0xF8 up, keeps 0xFFFD with no extra bytes, and only
    // that byte is used up.
    if (*s < 0x80) { cp = *s; }
    else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1Fu; extra = 1; }
    else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0Fu; extra = 2; }
    else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07u; extra = 3; }
    ++s;
    for (int i = 0; i < extra; ++i, ++s)
    {
      // The break skips the ++s of the loop, so a bad byte is not used up; it is decoded again as
      // the start of the next character. A terminating zero stops here the same way, so the outer
      // loop ends on it.
      if ((*s & 0xC0) != 0x80)
      {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (*s & 0x3Fu);
    }
    // Characters beyond the basic plane become a surrogate pair. For U+1F600, cp - 0x10000 =
    // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. When the pair would
    // not fit, the text ends instead, so a pair is never split.
    if (cp >= 0x10000 && cp <= 0x10FFFF)
    {
      if (n + 2 > capacity - 1)
        break;
      cp -= 0x10000;
      dst[n++] = static_cast<char16>(0xD800 + (cp >> 10));
      dst[n++] = static_cast<char16>(0xDC00 + (cp & 0x3FF));
    }
    else
    {
      // Four-byte sequences that decode above 0x10FFFF become U+FFFD.
      dst[n++] = static_cast<char16>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
  }
  dst[n] = 0;
}

} // namespace

PluginFactory::PluginFactory(const PFactoryInfo& info, PluginFactory** globalSlot)
: mInfo(info)
, mGlobalSlot(globalSlot)
{
}

PluginFactory::~PluginFactory()
{
  // The slot is cleared only while it still names this factory, so a newer factory stored there is
  // left alone.
  if (mGlobalSlot && *mGlobalSlot == this)
    *mGlobalSlot = nullptr;
}

bool PluginFactory::registerClass(const PClassInfo2& info, CreateFunction createFunction, void* context)
{
  // Refused without a create function, or when the 16-byte class identifier is already taken.
  if (!createFunction || FindClass(reinterpret_cast<FIDString>(info.cid)))
    return false;
  mClasses.push_back(ClassEntry{info, createFunction, context});
  return true;
}

const PluginFactory::ClassEntry* PluginFactory::FindClass(FIDString cid) const
{
  if (!cid)
    return nullptr;
  for (const ClassEntry& entry : mClasses)
  {
    if (std::memcmp(entry.mInfo.cid, cid, sizeof(TUID)) == 0)
      return &entry;
  }
  return nullptr;
}

const PluginFactory::ClassEntry* PluginFactory::ClassAt(int32 index) const
{
  if (index < 0 || index >= static_cast<int32>(mClasses.size()))
    return nullptr;
  return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj) noexcept
{
  if (!obj)
    return kInvalidArgument;
  // The first face that matches answers, with a reference added. FUnknown is served through the
  // IPluginFactory face.
  QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
  QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
  QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info) noexcept
{
  if (!info)
    return kInvalidArgument;
  *info = mInfo;
  return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses() noexcept
{
  return static_cast<int32>(mClasses.size());
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) noexcept
{
  const ClassEntry* entry = ClassAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  *info = PClassInfo(entry->mInfo.cid, entry->mInfo.cardinality, entry->mInfo.category, entry->mInfo.name);
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) noexcept
{
  const ClassEntry* entry = ClassAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  *info = entry->mInfo;
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept
{
  const ClassEntry* entry = ClassAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  const PClassInfo2& src = entry->mInfo;
  // fromAscii fills every field. The four texts below then overwrite their fields.
  info->fromAscii(src);
  // fromAscii widens byte by byte; the texts are UTF-8, so convert them properly.
  Utf8ToUtf16(src.name, info->name, PClassInfo::kNameSize);
  Utf8ToUtf16(src.vendor, info->vendor, PClassInfoW::kVendorSize);
  Utf8ToUtf16(src.version, info->version, PClassInfoW::kVersionSize);
  Utf8ToUtf16(src.sdkVersion, info->sdkVersion, PClassInfoW::kVersionSize);
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) noexcept
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  const ClassEntry* entry = FindClass(cid);
  if (!entry || !iid)
    return kNoInterface;

  // The new object arrives holding one reference, its creation reference.
  FUnknown* instance = entry->mCreate(entry->mContext);
  if (!instance)
    return kOutOfMemory;
  // The requested face takes its own reference; the creation reference goes, so the caller holds exactly one.
  const tresult result = instance->queryInterface(iid, obj);
  // If the query succeeded, the caller keeps the one reference it took. If it failed, this release
  // destroys the object.
  instance->release();
  if (result != kResultOk)
  {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::setHostContext(FUnknown* context) noexcept
{
  // The IPtr takes a reference on the new context and releases the previous one. A null context
  // just clears it.
  mHostContext = context;
  return kResultOk;
}

} // namespace plug
