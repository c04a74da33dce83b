// IControls: the engine's stock controls that a layout attaches: bitmap knobs, switches and displays, the value
// bubble and the corner resizer.
#pragma once

#include "Graphics/Controls/IBubbleControl.h"
#include "Graphics/Controls/ICornerResizerControl.h"
#include "Graphics/IBitmapControls.h"
