// The SVG path data grammar (M L H V C S Q T A Z, absolute and relative, with implicit repeats).
#pragma once

#include <string_view>

namespace plug {
namespace graphics {

class SVGOutline;

/**
 * Adds the path data d to outline. Malformed data is read up to the error and the rest is ignored, as SVG
 * renders it; the answer is false then, true when the whole text was read.
 */
bool ParseSvgPathData(std::string_view d, SVGOutline& outline);

} // namespace graphics
} // namespace plug
