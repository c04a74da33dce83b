// Conversions behind the meter scale.
#include "tools/artwork/Style.h"

#include "tools/artwork/DetMath.h"

namespace kvor::artwork {

double ReadingForReductionDb(double db)
{
  // 10^(-dB / 20) = e^(-dB * ln(10) / 20)
  return 1.0 - Exp(-db * 0.11512925464970228);
}

} // namespace kvor::artwork
