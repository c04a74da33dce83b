// HostStrings: identifier formatting for the host's texts.
#include "tools/host/HostStrings.h"

#include <cstdio>

namespace plug {
namespace host {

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
