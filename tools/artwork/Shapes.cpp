// Distance functions of the artwork's shapes.
#include "tools/artwork/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvor::artwork {

namespace {

double Length(double x, double y)
{
  return std::sqrt(x * x + y * y);
}

// Box around segment ab grown by margin, so a stroke of half-width margin fits inside.
Bounds Around(Vec2 a, Vec2 b, double margin)
{
  return Bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.Inflated(margin);
}

// Common part of two boxes; when they do not meet, left ends up greater than right or top greater
// than bottom.
Bounds Overlap(const Bounds& a, const Bounds& b)
{
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

/** Signed distance to the half plane on the clockwise side of the ray from the centre at an angle. */
double ClockwiseSide(double px, double py, double degrees)
{
  const Vec2 u = Heading(degrees);
  // The negated cross product of u with the point: its sign tells which side of the line through
  // the centre along u the point is on, which is what Sector combines.
  return -(px * -u.y + py * u.x);
}

} // namespace

Vec2 Polar(double cx, double cy, double radius, double degrees)
{
  const Vec2 u = Heading(degrees);
  return {cx + u.x * radius, cy + u.y * radius};
}

Shape Circle(double cx, double cy, double radius)
{
  return {[=](double x, double y) { return Length(x - cx, y - cy) - radius; },
          {cx - radius, cy - radius, cx + radius, cy + radius}};
}

Shape Ring(double cx, double cy, double radius, double width)
{
  const double outer = radius + width * 0.5;
  // Distance to the middle circle less half the width: with radius 20 and width 4, a point 21 out
  // gives -1 and one 23 out gives 1.
  return {[=](double x, double y) { return std::fabs(Length(x - cx, y - cy) - radius) - width * 0.5; },
          {cx - outer, cy - outer, cx + outer, cy + outer}};
}

Shape Rect(double left, double top, double right, double bottom)
{
  return RoundedRect(left, top, right, bottom, 0.0);
}

Shape RoundedRect(double left, double top, double right, double bottom, double cornerRadius)
{
  const double cx = (left + right) * 0.5;
  const double cy = (top + bottom) * 0.5;
  const double hx = (right - left) * 0.5;
  const double hy = (bottom - top) * 0.5;
  // The corner radius is capped at the half sizes: a 20 by 10 box asked for 8 gets 5, so its short
  // ends become half circles.
  const double r = std::min({cornerRadius, hx, hy});
  return {[=](double x, double y) {
            const double qx = std::fabs(x - cx) - (hx - r);
            const double qy = std::fabs(y - cy) - (hy - r);
            // q is the offset past the box shrunk by r; outside it counts the length of q's
            // positive parts, inside its larger negative part, and less r rounds the corners.
            return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
          },
          {left, top, right, bottom}};
}

Shape Line(Vec2 a, Vec2 b, double width)
{
  return TaperedLine(a, b, width, width);
}

Shape TaperedLine(Vec2 a, Vec2 b, double widthA, double widthB)
{
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  return {[=](double x, double y) {
            const double px = x - a.x;
            const double py = y - a.y;
            // t places the nearest point on the segment, 0 at a and 1 at b; when a equals b it
            // stays 0, leaving a disc of width widthA.
            const double t = lengthSquared > 0.0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
            // From (0, 0) to (10, 0) with widths 4 and 2, the point (5, 3) has t = 0.5, distance 3
            // and half-width 1.5, giving 1.5.
            return Length(px - dx * t, py - dy * t) - (widthA + (widthB - widthA) * t) * 0.5;
          },
          Around(a, b, std::max(widthA, widthB) * 0.5)};
}

Shape Bar(Vec2 a, Vec2 b, double width)
{
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = Length(dx, dy);
  // When a equals b the direction falls back to the x axis, so no division by zero happens.
  const double ux = length > 0.0 ? dx / length : 1.0;
  const double uy = length > 0.0 ? dy / length : 0.0;
  const double cx = (a.x + b.x) * 0.5;
  const double cy = (a.y + b.y) * 0.5;
  return {[=](double x, double y) {
            const double px = x - cx;
            const double py = y - cy;
            const double along = std::fabs(px * ux + py * uy) - length * 0.5;
            const double across = std::fabs(-px * uy + py * ux) - width * 0.5;
            // along and across are distances past the half length and half width in the bar's own
            // frame, combined as in RoundedRect with no rounding.
            return Length(std::max(along, 0.0), std::max(across, 0.0)) + std::min(std::max(along, across), 0.0);
          },
          Around(a, b, width * 0.5)};
}

Shape Sector(double cx, double cy, double radius, double fromDegrees, double toDegrees)
{
  // Angles are taken as given: from -135 to 135 the span is 270, so the slice is the union of the
  // two half planes.
  const double span = toDegrees - fromDegrees;
  Shape wedge{[=](double x, double y) {
                const double start = ClockwiseSide(x - cx, y - cy, fromDegrees);
                const double end = -ClockwiseSide(x - cx, y - cy, toDegrees);
                // Up to a half turn the slice is where both half planes meet; beyond it, where either holds.
                return span <= 180.0 ? std::max(start, end) : std::min(start, end);
              },
              {cx - radius, cy - radius, cx + radius, cy + radius}};
  // The half planes are unbounded; the circle limits the slice to the radius.
  return Intersect(std::move(wedge), Circle(cx, cy, radius));
}

Shape Arc(double cx, double cy, double radius, double width, double fromDegrees, double toDegrees)
{
  // The sector reaches radius + width, past the ring's outer edge at radius + width / 2, so it
  // trims only the ends.
  return Intersect(Sector(cx, cy, radius + width, fromDegrees, toDegrees), Ring(cx, cy, radius, width));
}

Shape Spoke(double cx, double cy, double degrees, double r0, double r1, double width, bool roundCaps)
{
  const Vec2 a = Polar(cx, cy, r0, degrees);
  const Vec2 b = Polar(cx, cy, r1, degrees);
  // Round caps reach width / 2 beyond r0 and r1; a Bar ends flush with them.
  return roundCaps ? Line(a, b, width) : Bar(a, b, width);
}

Shape Intersect(Shape a, Shape b)
{
  const Bounds bounds = Overlap(a.bounds, b.bounds);
  return {[a = std::move(a.distance), b = std::move(b.distance)](double x, double y) {
            return std::max(a(x, y), b(x, y));
          },
          bounds};
}

Shape Subtract(Shape a, Shape b)
{
  const Bounds bounds = a.bounds;
  return {[a = std::move(a.distance), b = std::move(b.distance)](double x, double y) {
            // Negating b turns its inside to outside; the box stays a's since the result lies
            // within a.
            return std::max(a(x, y), -b(x, y));
          },
          bounds};
}

Shape Translated(Shape a, double dx, double dy)
{
  const Bounds bounds{a.bounds.left + dx, a.bounds.top + dy, a.bounds.right + dx, a.bounds.bottom + dy};
  // Shifting the point back before asking moves the shape forward by (dx, dy).
  return {[d = std::move(a.distance), dx, dy](double x, double y) { return d(x - dx, y - dy); }, bounds};
}

} // namespace kvor::artwork
