// The component state stream: the plug-in's state chunk followed by the 32-bit host bypass flag.
#pragma once

#include "pluginterfaces/base/ibstream.h"

namespace plug {

class PlugVST3;

namespace PlugVST3State {

/** Writes the state and the bypass flag; false when the plug-in cannot serialise or the stream refuses a write. */
bool GetState(PlugVST3& plug, Steinberg::IBStream* stream);

/** Reads the whole stream, checks that it holds a complete, usable state and only then applies it; a stream
 * that is empty, short, unreadable or holds values that are not numbers changes nothing and answers false. */
bool SetState(PlugVST3& plug, Steinberg::IBStream* stream);

} // namespace PlugVST3State
} // namespace plug
