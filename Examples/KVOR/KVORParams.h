// The effect's parameter indices, kept apart so that the editor layout and the artwork tool need no plug-in headers.
#pragma once

namespace kvor {

/** Parameter indices, in the order the host lists them after its bypass. */
enum EKVORParams
{
  kInputGain = 0,
  kOutputGain = 1,
  kCompression = 2,
  kLowGain = 3,
  kMidGain = 4,
  kMidFrequency = 5,
  kHighGain = 6,
  kMeter = 7,
  kEqualizerBypass = 8,
  kCompressorBypass = 9,
  kOversampling = 10,
  kNumParams
};

} // namespace kvor
