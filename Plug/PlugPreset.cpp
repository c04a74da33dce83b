// IPreset names: cut to their field without splitting a UTF-8 character.
#include "Plug/PlugPreset.h"

#include <cstring>

namespace plug {

void IPreset::SetName(const char* name)
{
  const int len = FitUTF8(name, kMaxNameLen - 1);
  if (len > 0)
    std::memmove(mName, name, static_cast<size_t>(len));
  mName[len] = '\0';
}

} // namespace plug
