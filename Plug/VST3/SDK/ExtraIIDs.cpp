// Interface identifiers that Debian's SDK copy declares but no SDK source defines, although its sources use them.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

// The Linux run-loop identifiers (IRunLoop, ITimerHandler, IEventHandler) are defined with the run-loop broker in
// Plug/PlugRunLoop.cpp; defining them here as well would clash wherever both are linked.
namespace Steinberg {
DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)
} // namespace Steinberg
