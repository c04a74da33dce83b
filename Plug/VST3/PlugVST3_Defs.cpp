// The speaker arrangement of a channel count.
#include "Plug/VST3/PlugVST3_Defs.h"

namespace plug {

Steinberg::Vst::SpeakerArrangement GetAPIBusTypeForChannelIOConfig(int nChans)
{
  using Steinberg::Vst::SpeakerArrangement;
  switch (nChans)
  {
    case 1: return 0x80000;               // mono (M)
    case 2: return 0x3;                   // L R
    case 3: return 0x7;                   // L R C
    case 4: return 0xF00000;              // first-order ambisonics
    case 5: return 0x37;                  // L R C Ls Rs
    case 6: return 0x3F;                  // 5.1
    case 7: return 0xF7;                  // L R C Ls Rs Lc Rc
    case 8: return 0x63F;                 // 7.1
    case 9: return 0x7C000F00000;         // second-order ambisonics
    case 10: return 0x300063F;            // 7.1 with two top surrounds
    case 16: return 0x3FFC000F00000;      // third-order ambisonics
    default: return 0;
  }
}

} // namespace plug
