// Paints: the colour at each point of a filled shape (solid, linear and radial gradients, textures).
#pragma once

#include "tools/artwork/Color.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kvor::artwork {

/** The colour at a point, in user-interface units. */
using Paint = std::function<Color(double x, double y)>;

/** One colour of a gradient at a position in 0..1. */
struct ColorStop
{
  double at;
  Color color;
};

Paint Solid(const Color& color);
/** A gradient along the line from (x0, y0) to (x1, y1), clamped beyond its ends. */
Paint LinearGradient(double x0, double y0, double x1, double y1, std::vector<ColorStop> stops);
/** A gradient from a centre out to a radius, clamped beyond it. */
Paint RadialGradient(double cx, double cy, double radius, std::vector<ColorStop> stops);

/** A repeatable value in 0..1 for integer coordinates and a seed (textures that must come out the same on every
 *  run). */
double Noise(int32_t x, int32_t y, uint32_t seed);

} // namespace kvor::artwork
