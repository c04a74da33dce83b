// The memory behind one parsed SVG document: every shape, path, point list and gradient its lists point into.
#pragma once

#include "Graphics/SVG/SVGDocument.h"

#include <deque>
#include <vector>

namespace plug {
namespace graphics {

/** Deques keep their elements in place as they grow, so the document's pointers stay valid. */
struct SVGImageStorage
{
  std::deque<NSVGshape> shapes;
  std::deque<NSVGpath> paths;
  std::deque<std::vector<float>> points;
  std::deque<NSVGgradient> gradients;
  std::deque<std::vector<NSVGgradientStop>> stops;
};

} // namespace graphics
} // namespace plug
