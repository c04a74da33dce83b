// IKeyPress: one key event as the editor receives it (Windows virtual-key numbering, UTF-8 text).
#pragma once

#include <cstring>

namespace plug {

struct IKeyPress
{
  int VK = 0;           // virtual key, Windows numbering (8 back space, 13 return, 65..90 letters ...)
  char utf8[5] = {};    // the character the key produced, at most 4 bytes, zero-terminated
  bool S = false;       // shift
  bool C = false;       // control (the host's command key)
  bool A = false;       // alt

  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool shift = false, bool ctrl = false, bool alt = false)
  : VK(vk), S(shift), C(ctrl), A(alt)
  {
    if (text)
    {
      const size_t length = strnlen(text, sizeof(utf8) - 1);
      std::memcpy(utf8, text, length);
      utf8[length] = '\0';
    }
  }
};

} // namespace plug
