// HostStrings: UTF-8/UTF-16 conversions and identifier formatting for the host's texts.
#include "tools/host/HostStrings.h"

#include <cstdio>

namespace plug {
namespace host {

namespace {

void AppendUtf8(std::string& out, uint32_t cp)
{
  if (cp < 0x80)
  {
    out += static_cast<char>(cp);
  }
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

} // namespace

std::string Utf16ToUtf8(const Steinberg::char16* text, int maxUnits)
{
  std::string out;
  if (!text)
    return out;
  for (int i = 0; i < maxUnits && text[i]; ++i)
  {
    uint32_t cp = static_cast<uint16_t>(text[i]);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
    {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    else if (cp >= 0xD800 && cp < 0xE000)
    {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

void Utf8ToUtf16(const std::string& text, Steinberg::char16* dst, int capacity)
{
  if (!dst || capacity <= 0)
    return;
  int n = 0;
  size_t i = 0;
  while (i < text.size())
  {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
    ++i;
    if (extra < 0)
    {
      cp = 0xFFFD;
      extra = 0;
    }
    for (int k = 0; k < extra; ++k, ++i)
    {
      if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
      cp = 0xFFFD;
    const int units = cp >= 0x10000 ? 2 : 1;
    if (n + units > capacity - 1)
      break;
    if (units == 2)
    {
      cp -= 0x10000;
      dst[n++] = static_cast<Steinberg::char16>(0xD800 + (cp >> 10));
      dst[n++] = static_cast<Steinberg::char16>(0xDC00 + (cp & 0x3FF));
    }
    else
    {
      dst[n++] = static_cast<Steinberg::char16>(cp);
    }
  }
  dst[n] = 0;
}

std::string FormatClassID(const Steinberg::TUID cid)
{
  std::string out;
  char hex[3];
  for (int i = 0; i < 16; ++i)
  {
    std::snprintf(hex, sizeof(hex), "%02X", static_cast<unsigned>(static_cast<unsigned char>(cid[i])));
    out += hex;
  }
  return out;
}

} // namespace host
} // namespace plug
