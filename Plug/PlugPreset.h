// IPreset: a named snapshot of the plug-in's state in a byte chunk.
#pragma once

#include "Plug/PlugByteChunk.h"

namespace plug {

/** The byte length of text's longest prefix of at most maxBytes bytes that does not end inside a UTF-8
 *  sequence, so that a name cut to a field stays valid text. */
int FitUTF8(const char* text, int maxBytes);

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
