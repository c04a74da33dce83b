// Gradients and the integer hash behind the textures.
#include "tools/artwork/Paint.h"

#include <cmath>
#include <utility>

namespace kvor::artwork {

namespace {

/** The colour of a stop list at t, stops sorted by position. */
Color Sample(const std::vector<ColorStop>& stops, double t)
{
  if (stops.empty())
    return {};
  if (t <= stops.front().at)
    return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i)
  {
    if (t <= stops[i].at)
    {
      const double span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].color, stops[i].color, span > 0.0 ? (t - stops[i - 1].at) / span : 1.0);
    }
  }
  return stops.back().color;
}

} // namespace

Paint Solid(const Color& color)
{
  return [color](double, double) { return color; };
}

Paint LinearGradient(double x0, double y0, double x1, double y1, std::vector<ColorStop> stops)
{
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  return [=, stops = std::move(stops)](double x, double y) {
    const double t = lengthSquared > 0.0 ? ((x - x0) * dx + (y - y0) * dy) / lengthSquared : 0.0;
    return Sample(stops, t);
  };
}

Paint RadialGradient(double cx, double cy, double radius, std::vector<ColorStop> stops)
{
  return [=, stops = std::move(stops)](double x, double y) {
    const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return Sample(stops, radius > 0.0 ? d / radius : 1.0);
  };
}

double Noise(int32_t x, int32_t y, uint32_t seed)
{
  // A 32-bit integer mix (lowbias32) of the coordinates: no floating point until the last step.
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<double>(h) / 4294967296.0;
}

} // namespace kvor::artwork
