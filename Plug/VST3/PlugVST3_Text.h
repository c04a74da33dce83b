// Text conversion between the core's UTF-8 texts and the host's UTF-16 texts, always bounded and terminated.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <string>

namespace plug {

/** Converts UTF-8 into dst, which holds dstUnits UTF-16 units; at most dstUnits - 1 units are written, a
 * surrogate pair is never split, and dst is always terminated. Malformed bytes become U+FFFD. */
void UTF8ToUTF16(const char* utf8, Steinberg::Vst::TChar* dst, int dstUnits);

/** UTF-8 of at most maxUnits units of a zero-terminated UTF-16 text (null gives ""). Unpaired surrogates
 * become U+FFFD. */
std::string UTF16ToUTF8(const Steinberg::Vst::TChar* utf16, int maxUnits);

/** The host's 128-unit text fields: 127 units and the terminator. */
inline void UTF8ToString128(const char* utf8, Steinberg::Vst::String128 dst)
{
  UTF8ToUTF16(utf8, dst, 128);
}

} // namespace plug
