// A look at the whole editor: the panel with every control drawn at its place, for checking the artwork by eye.
#pragma once

#include "tools/artwork/Artwork.h"

namespace kvor::artwork {

/** The panel at a scale with each control showing a sample value (knobs spread over their travel, some switches
 *  on, the needle part way). */
Canvas RenderPreview(const Fonts& fonts, int scale);

/** Each pixel blown up to a zoom x zoom block, for looking at the 1x pixels closely. */
Canvas Magnified(const Canvas& canvas, int zoom);

} // namespace kvor::artwork
