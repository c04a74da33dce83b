// Shapes as signed distance functions in user-interface units (negative inside), with their boolean combinations.
#pragma once

#include "tools/artwork/DetMath.h"

#include <functional>

namespace kvor::artwork {

/** An axis-aligned box in user-interface units. */
struct Bounds
{
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  Bounds Inflated(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

/** A region: the signed distance of a point to its edge, and a box that holds every point inside. */
struct Shape
{
  std::function<double(double x, double y)> distance;
  Bounds bounds;
};

Shape Circle(double cx, double cy, double radius);
/** A band of the given width centred on a circle. */
Shape Ring(double cx, double cy, double radius, double width);
Shape Rect(double left, double top, double right, double bottom);
Shape RoundedRect(double left, double top, double right, double bottom, double cornerRadius);
/** A stroke from a to b with round caps. */
Shape Line(Vec2 a, Vec2 b, double width);
/** A stroke from a to b with square-cut ends. */
Shape Bar(Vec2 a, Vec2 b, double width);
/** A stroke whose width runs from widthA at a to widthB at b, round at both ends (a needle). */
Shape TaperedLine(Vec2 a, Vec2 b, double widthA, double widthB);
/** The pie slice of a circle from one angle to another, clockwise from twelve o'clock. */
Shape Sector(double cx, double cy, double radius, double fromDegrees, double toDegrees);
/** A band on a circle between two angles, cut square at both ends. */
Shape Arc(double cx, double cy, double radius, double width, double fromDegrees, double toDegrees);
/** A radial stroke at an angle from radius r0 to r1 around a centre (ticks, pointers). */
Shape Spoke(double cx, double cy, double degrees, double r0, double r1, double width, bool roundCaps);

Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Translated(Shape a, double dx, double dy);

/** Point at a radius and angle around a centre. */
Vec2 Polar(double cx, double cy, double radius, double degrees);

} // namespace kvor::artwork
