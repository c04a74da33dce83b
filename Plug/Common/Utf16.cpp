// UTF-8 <-> UTF-16 conversion, bounded at both ends, and UTF-8 cut to a byte bound.
#include "Plug/Common/Utf16.h"

#include <cstdint>
#include <cstring>

namespace plug {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/** Decodes one code point at s (advancing it); malformed input yields U+FFFD and skips one byte. */
char32_t DecodeUTF8(const unsigned char*& s)
{
  const unsigned char lead = *s++;
  if (lead < 0x80)
    return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0)
  {
    extra = 1;
    cp = lead & 0x1F;
    min = 0x80;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    extra = 2;
    cp = lead & 0x0F;
    min = 0x800;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    extra = 3;
    cp = lead & 0x07;
    min = 0x10000;
  }
  else
    return kReplacement;

  for (int i = 0; i < extra; ++i)
  {
    if ((s[i] & 0xC0) != 0x80)
      return kReplacement; // s stays after the lead byte: the next byte is decoded afresh
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  s += extra;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacement;
  return cp;
}

} // namespace

void AppendUTF8(std::string& out, char32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void UTF8ToUTF16(const char* utf8, char16_t* dst, int dstUnits)
{
  if (!dst || dstUnits <= 0)
    return;
  int n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
  while (*s)
  {
    const char32_t cp = DecodeUTF8(s);
    if (cp >= 0x10000)
    {
      if (n + 2 > dstUnits - 1)
        break;
      const char32_t v = cp - 0x10000;
      dst[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      dst[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
    else
    {
      if (n + 1 > dstUnits - 1)
        break;
      dst[n++] = static_cast<char16_t>(cp);
    }
  }
  dst[n] = 0;
}

std::string UTF16ToUTF8(const char16_t* utf16, int maxUnits)
{
  std::string out;
  if (!utf16)
    return out;
  for (int i = 0; i < maxUnits && utf16[i] != 0; ++i)
  {
    const char32_t unit = static_cast<char16_t>(utf16[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits)
    {
      const char32_t low = static_cast<char16_t>(utf16[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF)
      {
        AppendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUTF8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
  }
  return out;
}

int FitUTF8(const char* text, int maxBytes)
{
  if (!text || maxBytes <= 0)
    return 0;
  int len = static_cast<int>(strnlen(text, static_cast<size_t>(maxBytes) + 1));
  if (len <= maxBytes)
    return len;
  len = maxBytes;
  // Find where the sequence holding the last kept byte starts (at most three continuation bytes back); drop
  // that sequence when the cut leaves it incomplete.
  int start = len - 1;
  for (int back = 0; start > 0 && back < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++back)
    --start;
  const unsigned char lead = static_cast<unsigned char>(text[start]);
  const int seqLen = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return (seqLen > 1 && start + seqLen > len) ? start : len;
}

} // namespace plug
