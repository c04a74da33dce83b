// Gradient definitions of an SVG document: collected while reading, resolved into paints for each shape.
#include "Graphics/SVG/SVGGradients.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

/** How far an href chain is followed; longer chains (and cycles) stop there. */
constexpr int kMaxHrefChain = 16;

SVGLength Percent(double v) { return SVGLength{v, ESvgUnit::Percent}; }

template <typename T>
void Inherit(std::optional<T>& field, const std::optional<T>& from)
{
  if (!field && from)
    field = from;
}

/** The geometry attributes, by name. */
struct Geometry
{
  std::string_view name;
  std::optional<SVGLength> SVGGradientAttributes::*field;
};
using A = SVGGradientAttributes;
constexpr Geometry kGeometry[] = {{"x1", &A::x1}, {"y1", &A::y1}, {"x2", &A::x2}, {"y2", &A::y2}, {"cx", &A::cx},
                                  {"cy", &A::cy}, {"r", &A::r},   {"fx", &A::fx}, {"fy", &A::fy}};

} // namespace

void SVGGradientAttributes::ReadAttribute(std::string_view name, std::string_view value)
{
  for (const Geometry& g : kGeometry)
  {
    if (name == g.name)
    {
      SVGLength length;
      if (ParseSvgLength(value, length))
        this->*g.field = length;
      return;
    }
  }
  if (name == "gradientUnits")
  {
    if (value == "userSpaceOnUse")
      userSpace = true;
    else if (value == "objectBoundingBox")
      userSpace = false;
  }
  else if (name == "gradientTransform")
  {
    SVGMatrix m;
    if (ParseSvgTransform(value, m))
      transform = m;
  }
  else if (name == "spreadMethod")
  {
    if (value == "pad")
      spread = NSVG_SPREAD_PAD;
    else if (value == "reflect")
      spread = NSVG_SPREAD_REFLECT;
    else if (value == "repeat")
      spread = NSVG_SPREAD_REPEAT;
  }
  else if ((name == "xlink:href" || name == "href") && value.size() > 1 && value.front() == '#')
    href = std::string(value.substr(1));
}

SVGGradientDef* SVGGradientTable::Add(std::string_view id, bool radial)
{
  if (mDefs.size() >= kSvgMaxGradients)
    return nullptr;
  mDefs.emplace_back();
  SVGGradientDef* def = &mDefs.back();
  def->attributes.radial = radial;
  if (!id.empty())
    mById.emplace(std::string(id), def); // the first of duplicate ids wins
  return def;
}

const SVGGradientDef* SVGGradientTable::Find(const std::string& id) const
{
  const auto it = mById.find(id);
  return it == mById.end() ? nullptr : it->second;
}

SVGGradientAttributes SVGGradientTable::Resolve(const SVGGradientDef& def,
                                                const std::vector<SVGGradientStop>*& stops) const
{
  SVGGradientAttributes d = def.attributes;
  stops = &def.stops;
  const SVGGradientDef* from = &def;
  for (int hop = 0; hop < kMaxHrefChain && !from->attributes.href.empty(); ++hop)
  {
    from = Find(from->attributes.href);
    if (!from)
      break;
    const SVGGradientAttributes& f = from->attributes;
    // Geometry only carries over between gradients of the same kind.
    if (f.radial == d.radial)
    {
      for (const Geometry& g : kGeometry)
        Inherit(d.*g.field, f.*g.field);
    }
    Inherit(d.userSpace, f.userSpace);
    Inherit(d.transform, f.transform);
    Inherit(d.spread, f.spread);
    if (stops->empty())
      stops = &from->stops;
  }
  return d;
}

bool SVGGradientTable::MakePaint(const std::string& id, const SVGMatrix& userToImage, const double bbox[4],
                                 double paintAlpha, const SVGUnitContext& units, SVGGradientPaint& paint) const
{
  const SVGGradientDef* found = Find(id);
  if (!found)
    return false;
  const std::vector<SVGGradientStop>* stopList = nullptr;
  const SVGGradientAttributes g = Resolve(*found, stopList);
  const std::vector<SVGGradientStop>& stops = *stopList;
  paint = SVGGradientPaint();
  if (stops.empty())
    return true; // no stops: as if none were given

  const auto solid = [&](const SVGGradientStop& stop) {
    paint.type = NSVG_PAINT_COLOR;
    paint.color = PackSvgColor(stop.color, stop.alpha * paintAlpha);
    return true;
  };
  if (stops.size() == 1)
    return solid(stops.front());

  const bool userSpace = g.userSpace.value_or(false);
  const double bw = bbox[2] - bbox[0], bh = bbox[3] - bbox[1];
  if (!userSpace && (bw <= 0.0 || bh <= 0.0))
    return true; // a bounding box without area gives no gradient space
  // In bounding-box units numbers are fractions of the box; in user space percentages refer to the viewport.
  const auto coordinate = [&](const SVGLength& l, ESvgAxis axis) {
    if (userSpace)
      return SvgLengthToPixels(l, units, axis);
    return l.unit == ESvgUnit::Percent ? l.value / 100.0 : SvgLengthToPixels(l, units, 1.0);
  };

  SVGMatrix align;
  if (g.radial)
  {
    const double cx = coordinate(g.cx.value_or(Percent(50)), ESvgAxis::X);
    const double cy = coordinate(g.cy.value_or(Percent(50)), ESvgAxis::Y);
    const double radius = coordinate(g.r.value_or(Percent(50)), ESvgAxis::Other);
    if (!(radius > 0.0))
      return solid(stops.back());
    const double fx = g.fx ? coordinate(*g.fx, ESvgAxis::X) : cx;
    const double fy = g.fy ? coordinate(*g.fy, ESvgAxis::Y) : cy;
    align = SVGMatrix{radius, 0, 0, radius, cx, cy};
    // The focal point in unit space, kept inside the circle as SVG asks.
    double ux = (fx - cx) / radius, uy = (fy - cy) / radius;
    const double length = std::hypot(ux, uy);
    if (length > 1.0)
    {
      ux /= length;
      uy /= length;
    }
    paint.fx = SvgToFloat(ux);
    paint.fy = SvgToFloat(uy);
  }
  else
  {
    const double x1 = coordinate(g.x1.value_or(Percent(0)), ESvgAxis::X);
    const double y1 = coordinate(g.y1.value_or(Percent(0)), ESvgAxis::Y);
    const double x2 = coordinate(g.x2.value_or(Percent(100)), ESvgAxis::X);
    const double y2 = coordinate(g.y2.value_or(Percent(0)), ESvgAxis::Y);
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0 && dy == 0.0)
      return solid(stops.back());
    // Unit y runs from (x1, y1) to (x2, y2); unit x is perpendicular, of the same length.
    align = SVGMatrix{dy, -dx, dx, dy, x1, y1};
  }

  const SVGMatrix box = userSpace ? SVGMatrix() : SVGMatrix{bw, 0, 0, bh, bbox[0], bbox[1]};
  const SVGMatrix unitToImage = userToImage * box * g.transform.value_or(SVGMatrix()) * align;
  SVGMatrix imageToUnit;
  if (!unitToImage.Invert(imageToUnit))
  {
    paint = SVGGradientPaint();
    return true; // a collapsed gradient space paints nothing
  }
  const double m[6] = {imageToUnit.a, imageToUnit.b, imageToUnit.c, imageToUnit.d, imageToUnit.e, imageToUnit.f};
  for (int i = 0; i < 6; ++i)
    paint.xform[i] = SvgToFloat(m[i]);
  if (!std::all_of(paint.xform, paint.xform + 6, [](float v) { return std::isfinite(v); }))
  {
    paint = SVGGradientPaint();
    return true;
  }
  paint.type = g.radial ? NSVG_PAINT_RADIAL_GRADIENT : NSVG_PAINT_LINEAR_GRADIENT;
  paint.spread = g.spread.value_or(static_cast<signed char>(NSVG_SPREAD_PAD));
  paint.stops.reserve(stops.size());
  double previous = 0.0;
  for (const SVGGradientStop& stop : stops)
  {
    // Offsets lie in 0..1 and never go back (SVG's rule for out-of-order stops).
    previous = std::max(previous, std::clamp(stop.offset, 0.0, 1.0));
    paint.stops.push_back({PackSvgColor(stop.color, stop.alpha * paintAlpha), SvgToFloat(previous)});
  }
  return true;
}

} // namespace graphics
} // namespace plug
