// DemoSignal: deterministic music-like test material (a struck chord with a level change) for listening tests.
#pragma once

#include "tools/host/AudioFile.h"

namespace plug {
namespace host {

/** seconds of 48 kHz stereo: an A minor chord struck every half second (each strike a short noise transient and
 *  decaying partials, voices spread across the stereo field), 12 dB quieter in the first half than in the second.
 *  The same call always gives the same samples; the peak stays below 0 dBFS. */
AudioData MakeDemoSignal(double seconds = 4.0);

} // namespace host
} // namespace plug
