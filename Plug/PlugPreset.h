// IPreset: a named snapshot of the plug-in's state in a byte chunk.
#pragma once

#include "Plug/Common/Utf16.h"
#include "Plug/PlugByteChunk.h"

namespace plug {

struct IPreset
{
  /** Bytes of the name field, the terminating zero included. */
  static constexpr int kMaxNameLen = 256;

  /** True when the preset holds a snapshot; a free preset's chunk is empty. */
  bool mInitialized = false;
  char mName[kMaxNameLen] = "empty";
  IByteChunk mChunk;

  /** Sets the name, cut to what the field holds; null is the empty name. */
  void SetName(const char* name);
};

} // namespace plug
