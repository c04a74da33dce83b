// UTF-8 <-> UTF-16 conversion for texts that cross into UTF-16 interfaces, and UTF-8 cut to a byte bound.
#pragma once

#include <string>

namespace plug {

/** Converts UTF-8 into dst, which holds dstUnits UTF-16 units; at most dstUnits - 1 units are written, a
 * surrogate pair is never split, and dst is always terminated. Malformed bytes become U+FFFD. */
void UTF8ToUTF16(const char* utf8, char16_t* dst, int dstUnits);

/** UTF-8 of at most maxUnits units of a zero-terminated UTF-16 text (null gives ""). Unpaired surrogates
 * become U+FFFD. */
std::string UTF16ToUTF8(const char16_t* utf16, int maxUnits);

/** The byte length of text's longest prefix of at most maxBytes bytes that does not end inside a UTF-8
 *  sequence, so that a text cut to a field stays valid text (null or maxBytes <= 0 give 0). */
int FitUTF8(const char* text, int maxBytes);

/** Appends the UTF-8 bytes of the code point cp (at most U+10FFFF) to out. */
void AppendUTF8(std::string& out, char32_t cp);

} // namespace plug
