// HostStrings: UTF-8/UTF-16 conversions and identifier formatting for the host's texts.
#pragma once

#include <string>

#include "Plug/Common/Utf16.h"
#include "pluginterfaces/base/funknown.h"

namespace plug {
namespace host {

/** UTF-16 text (null-terminated, at most maxUnits units read) as UTF-8; unpaired surrogates become U+FFFD. */
inline std::string Utf16ToUtf8(const Steinberg::char16* text, int maxUnits = 1 << 20)
{
  return UTF16ToUTF8(text, maxUnits);
}
/** UTF-8 text into a UTF-16 field of capacity units, always terminated, cut at a whole character. */
inline void Utf8ToUtf16(const std::string& text, Steinberg::char16* dst, int capacity)
{
  UTF8ToUTF16(text.c_str(), dst, capacity);
}
/** The 16 identifier bytes as 32 upper-case hex digits, in memory order. */
std::string FormatClassID(const Steinberg::TUID cid);

} // namespace host
} // namespace plug
