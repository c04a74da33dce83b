// A save's temporary file name, cut between whole UTF-8 characters to fit the folder's name limit.
#include "Plug/PlugTempName.h"

namespace plug {

std::string TempFileName(const std::string& name, const std::string& suffix, size_t nameMax)
{
  const size_t room = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
  if (name.size() <= room)
    return name + suffix;
  // The first byte left out must start a character: back over the continuation bytes (10xxxxxx) of the one cut.
  size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
    --cut;
  return name.substr(0, cut) + suffix;
}

} // namespace plug
