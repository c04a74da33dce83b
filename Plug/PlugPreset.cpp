// IPreset names: cut to their field without splitting a UTF-8 character.
#include "Plug/PlugPreset.h"

#include <cstring>

namespace plug {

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

void IPreset::SetName(const char* name)
{
  const int len = FitUTF8(name, kMaxNameLen - 1);
  if (len > 0)
    std::memmove(mName, name, static_cast<size_t>(len));
  mName[len] = '\0';
}

} // namespace plug
