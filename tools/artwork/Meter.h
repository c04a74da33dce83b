// The meter's face on the panel: bezel, backlit face and the gain-reduction scale that the needle sweeps.
#pragma once

#include "tools/artwork/Artwork.h"

namespace kvor::artwork {

/** Draws the face around the needle strip whose top-left corner is at (x, y) on the panel. */
void DrawMeterFace(Painter& painter, const Fonts& fonts, double x, double y);

} // namespace kvor::artwork
