// IPreset: a named snapshot of the plug-in's state in a byte chunk.
#pragma once

#include "Plug/PlugByteChunk.h"

#include <cstring>

namespace plug {

struct IPreset
{
  static constexpr int kMaxNameLen = 256;

  bool mInitialized = false;
  char mName[kMaxNameLen] = "empty";
  IByteChunk mChunk;

  /** Sets the name, cut to what the field holds. */
  void SetName(const char* name)
  {
    std::strncpy(mName, name ? name : "", kMaxNameLen - 1);
    mName[kMaxNameLen - 1] = '\0';
  }
};

} // namespace plug
