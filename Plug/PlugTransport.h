// ITransportState: the host's transport for the current block, filled by the host interface before each block.
#pragma once

#include <cstdint>

namespace plug {

struct ITransportState
{
  double tempo = 120.0;          // beats per minute
  double samplePosition = -1.0;  // -1 until the host reports one
  double ppqPosition = -1.0;     // position in quarter notes
  double lastBarPosition = -1.0; // in quarter notes
  double cycleStart = -1.0;
  double cycleEnd = -1.0;
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool running = false;
  bool looping = false;
};

} // namespace plug
