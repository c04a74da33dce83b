// IControls: the engine's stock controls a layout attaches: bitmap controls, value bubble, corner resizer.
#pragma once

#include "Graphics/Controls/IBubbleControl.h"
#include "Graphics/Controls/ICornerResizerControl.h"
#include "Graphics/IBitmapControls.h"
