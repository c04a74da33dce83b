// Writing a canvas as an RGBA PNG file.
#pragma once

#include "tools/artwork/Canvas.h"

#include <string>

namespace kvor::artwork {

/** Writes the canvas as an 8-bit straight-alpha RGBA PNG; false with a message in error when it cannot. */
bool WritePng(const Canvas& canvas, const std::string& path, std::string& error);

} // namespace kvor::artwork
