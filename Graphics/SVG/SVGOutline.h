// The outline of one SVG element as sub-paths of cubic Bézier points, built from path commands and basic shapes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace plug {
namespace graphics {

/** One sub-path: x, y pairs, the start point and then three per cubic segment. */
struct SVGSubpath
{
  std::vector<double> pts;
  bool closed = false;

  std::size_t PointCount() const { return pts.size() / 2; }
};

/**
 * Collects sub-paths in the element's own coordinates. Every curve kind becomes cubic segments; a sub-path
 * without a segment is dropped. Adding more points than the budget allows stops the outline (OverBudget).
 */
class SVGOutline
{
public:
  explicit SVGOutline(std::size_t pointBudget) : mBudget(pointBudget) {}

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void QuadTo(double cx, double cy, double x, double y);
  /** An elliptical arc from the current point, as SVG's A command describes it. */
  void ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double x, double y);
  /** Closes the open sub-path with a line back to its start; the current point returns there. */
  void Close();

  double CurrentX() const { return mX; }
  double CurrentY() const { return mY; }
  bool OverBudget() const { return mOverBudget; }
  /** Points in the finished and the open sub-paths. */
  std::size_t PointCount() const { return mPointCount; }

  /** Ends the open sub-path and hands over every sub-path with at least one segment. */
  std::vector<SVGSubpath> Finish();

private:
  void EndSubpath();
  bool Reserve(std::size_t points);
  void Point(double x, double y);

  std::vector<SVGSubpath> mDone;
  SVGSubpath mOpen;
  double mX = 0.0, mY = 0.0;           // current point
  double mStartX = 0.0, mStartY = 0.0; // start of the open sub-path
  std::size_t mBudget;
  std::size_t mPointCount = 0;
  bool mOverBudget = false;
};

/** A rectangle with corners rounded by rx, ry (already clamped to half the size; 0 for square corners). */
void AddSvgRect(SVGOutline& outline, double x, double y, double w, double h, double rx, double ry);
/** An ellipse (a circle when rx equals ry) as four cubic quarters. */
void AddSvgEllipse(SVGOutline& outline, double cx, double cy, double rx, double ry);

/** The exact bounds (min x, min y, max x, max y) of a cubic point list: curve extrema, not control points. */
void SvgPathBounds(const double* pts, std::size_t npts, double bounds[4]);
void SvgPathBounds(const float* pts, std::size_t npts, float bounds[4]);

/** Grows bounds (min x, min y, max x, max y) to take in more; the first bounds of a union are copied as given. */
template <typename T, typename U>
void UniteSvgBounds(T bounds[4], const U more[4], bool first)
{
  for (int k = 0; k < 4; ++k)
    bounds[k] = first ? more[k] : k < 2 ? std::min<T>(bounds[k], more[k]) : std::max<T>(bounds[k], more[k]);
}

} // namespace graphics
} // namespace plug
