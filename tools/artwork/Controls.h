// The control bitmaps' frames: knobs, lamp switches and the meter needle, each drawn into one frame's canvas.
#pragma once

#include "tools/artwork/Painter.h"
#include "tools/artwork/Style.h"

namespace kvor::artwork {

/** A knob turned to a value 0..1 (0 fully counter-clockwise), on a transparent frame. */
void DrawKnob(Painter& painter, const KnobGeometry& knob, double value);

/** A lamp push button filling a width x height frame, its lamp lit when on. */
void DrawLampSwitch(Painter& painter, double width, double height, bool on);

/** The meter needle at a reading 0..1 (0 at rest on the left), on a transparent frame. */
void DrawNeedle(Painter& painter, double reading);

} // namespace kvor::artwork
