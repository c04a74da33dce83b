// The outline of one SVG element as sub-paths of cubic Bézier points, built from path commands and basic shapes.
#include "Graphics/SVG/SVGOutline.h"

#include "Graphics/SVG/SVGNumber.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Control-point distance that makes a cubic quarter of a unit circle.
constexpr double kKappa = 0.5522847498307936;

/** Extends [lo, hi] by the extrema of one coordinate of a cubic segment. */
void CubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
  lo = std::min(lo, p3);
  hi = std::max(hi, p3);
  // The derivative over 3 is a·t² + b·t + c.
  const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  const double b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double c = p1 - p0;
  double roots[2];
  int n = 0;
  if (std::fabs(a) < 1e-12)
  {
    if (std::fabs(b) > 1e-12)
      roots[n++] = -c / b;
  }
  else
  {
    const double disc = b * b - 4.0 * a * c;
    if (disc >= 0.0)
    {
      const double s = std::sqrt(disc);
      roots[n++] = (-b + s) / (2.0 * a);
      roots[n++] = (-b - s) / (2.0 * a);
    }
  }
  for (int i = 0; i < n; ++i)
  {
    const double t = roots[i];
    if (t > 0.0 && t < 1.0)
    {
      const double u = 1.0 - t;
      const double v = u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
}

double Narrow(double v, const double*) { return v; }
float Narrow(double v, const float*) { return SvgToFloat(v); }

template <typename T>
void PathBounds(const T* pts, std::size_t npts, T bounds[4])
{
  if (npts == 0)
  {
    std::fill(bounds, bounds + 4, T(0));
    return;
  }
  double minX = pts[0], maxX = pts[0], minY = pts[1], maxY = pts[1];
  for (std::size_t i = 0; i + 3 < npts; i += 3)
  {
    const T* p = &pts[i * 2];
    CubicExtent(p[0], p[2], p[4], p[6], minX, maxX);
    CubicExtent(p[1], p[3], p[5], p[7], minY, maxY);
  }
  bounds[0] = Narrow(minX, pts);
  bounds[1] = Narrow(minY, pts);
  bounds[2] = Narrow(maxX, pts);
  bounds[3] = Narrow(maxY, pts);
}

} // namespace

bool SVGOutline::Reserve(std::size_t points)
{
  if (mOverBudget || mPointCount + points > mBudget)
  {
    mOverBudget = true;
    return false;
  }
  mPointCount += points;
  return true;
}

void SVGOutline::Point(double x, double y)
{
  mOpen.pts.push_back(x);
  mOpen.pts.push_back(y);
}

void SVGOutline::EndSubpath()
{
  if (mOpen.PointCount() >= 4)
    mDone.push_back(std::move(mOpen));
  else
    mPointCount -= mOpen.PointCount(); // nothing to draw: give its points back
  mOpen = SVGSubpath();
}

void SVGOutline::MoveTo(double x, double y)
{
  EndSubpath();
  mX = mStartX = x;
  mY = mStartY = y;
}

void SVGOutline::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
  const bool starting = mOpen.pts.empty();
  if (!Reserve(starting ? 4 : 3))
    return;
  if (starting)
  {
    // A segment after a close (or without a move) starts where the pen is.
    mStartX = mX;
    mStartY = mY;
    Point(mX, mY);
  }
  Point(c1x, c1y);
  Point(c2x, c2y);
  Point(x, y);
  mX = x;
  mY = y;
}

void SVGOutline::LineTo(double x, double y)
{
  const double dx = x - mX, dy = y - mY;
  CubicTo(mX + dx / 3.0, mY + dy / 3.0, x - dx / 3.0, y - dy / 3.0, x, y);
}

void SVGOutline::QuadTo(double cx, double cy, double x, double y)
{
  // Degree elevation: the cubic's control points lie two thirds of the way to the quadratic's.
  CubicTo(mX + 2.0 / 3.0 * (cx - mX), mY + 2.0 / 3.0 * (cy - mY), x + 2.0 / 3.0 * (cx - x),
          y + 2.0 / 3.0 * (cy - y), x, y);
}

void SVGOutline::ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double x, double y)
{
  // Endpoint to centre parameterisation as the SVG implementation notes give it.
  const double x1 = mX, y1 = mY;
  if (x1 == x && y1 == y)
    return; // an arc to its own start is left out
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0.0 || ry == 0.0)
  {
    LineTo(x, y);
    return;
  }
  const double phi = rotationDegrees * kPi / 180.0;
  const double cs = std::cos(phi), sn = std::sin(phi);
  const double hx = (x1 - x) * 0.5, hy = (y1 - y) * 0.5;
  const double x1p = cs * hx + sn * hy;
  const double y1p = -sn * hx + cs * hy;
  // Radii too small to reach the end point grow until they just do.
  const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  if (lambda > 1.0)
  {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
  const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
  double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  if (largeArc == sweep)
    coef = -coef;
  const double cxp = coef * rx * y1p / ry;
  const double cyp = -coef * ry * x1p / rx;
  const double cx = cs * cxp - sn * cyp + (x1 + x) * 0.5;
  const double cy = sn * cxp + cs * cyp + (y1 + y) * 0.5;
  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  const double theta1 = std::atan2(uy, ux);
  double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  if (!sweep && delta > 0.0)
    delta -= 2.0 * kPi;
  else if (sweep && delta < 0.0)
    delta += 2.0 * kPi;
  if (!std::isfinite(theta1) || !std::isfinite(delta))
  {
    LineTo(x, y);
    return;
  }

  // At most a quarter turn per cubic keeps the error far below a pixel.
  const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(delta) / (kPi * 0.5) - 1e-9)), 1, 4);
  const double step = delta / segments;
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  double t0 = theta1;
  for (int i = 0; i < segments; ++i)
  {
    const double t1 = t0 + step;
    const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
    // Points and tangents of the unrotated ellipse, then rotated by phi about the centre.
    const double p0x = rx * c0, p0y = ry * s0, d0x = -rx * s0, d0y = ry * c0;
    const double p1x = rx * c1, p1y = ry * s1, d1x = -rx * s1, d1y = ry * c1;
    const double q1x = p0x + k * d0x, q1y = p0y + k * d0y;
    const double q2x = p1x - k * d1x, q2y = p1y - k * d1y;
    const bool last = i == segments - 1;
    CubicTo(cx + cs * q1x - sn * q1y, cy + sn * q1x + cs * q1y, cx + cs * q2x - sn * q2y,
            cy + sn * q2x + cs * q2y, last ? x : cx + cs * p1x - sn * p1y, last ? y : cy + sn * p1x + cs * p1y);
    t0 = t1;
  }
}

void SVGOutline::Close()
{
  if (mOpen.PointCount() < 4)
  {
    mX = mStartX;
    mY = mStartY;
    return;
  }
  if (mX != mStartX || mY != mStartY)
    LineTo(mStartX, mStartY);
  mOpen.closed = true;
  EndSubpath();
  mX = mStartX;
  mY = mStartY;
}

std::vector<SVGSubpath> SVGOutline::Finish()
{
  EndSubpath();
  return std::move(mDone);
}

void AddSvgRect(SVGOutline& o, double x, double y, double w, double h, double rx, double ry)
{
  if (rx <= 0.0 || ry <= 0.0)
  {
    o.MoveTo(x, y);
    o.LineTo(x + w, y);
    o.LineTo(x + w, y + h);
    o.LineTo(x, y + h);
    o.Close();
    return;
  }
  const double kx = rx * (1.0 - kKappa), ky = ry * (1.0 - kKappa);
  const double r = x + w, b = y + h;
  o.MoveTo(x + rx, y);
  o.LineTo(r - rx, y);
  o.CubicTo(r - kx, y, r, y + ky, r, y + ry);
  o.LineTo(r, b - ry);
  o.CubicTo(r, b - ky, r - kx, b, r - rx, b);
  o.LineTo(x + rx, b);
  o.CubicTo(x + kx, b, x, b - ky, x, b - ry);
  o.LineTo(x, y + ry);
  o.CubicTo(x, y + ky, x + kx, y, x + rx, y);
  o.Close();
}

void AddSvgEllipse(SVGOutline& o, double cx, double cy, double rx, double ry)
{
  const double kx = rx * kKappa, ky = ry * kKappa;
  o.MoveTo(cx + rx, cy);
  o.CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  o.CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  o.CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  o.CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  o.Close();
}

void SvgPathBounds(const double* pts, std::size_t npts, double bounds[4]) { PathBounds(pts, npts, bounds); }

void SvgPathBounds(const float* pts, std::size_t npts, float bounds[4]) { PathBounds(pts, npts, bounds); }

} // namespace graphics
} // namespace plug
