// Gradient definitions of an SVG document: collected while reading, resolved into paints for each shape.
#pragma once

#include "Graphics/SVG/SVGColor.h"
#include "Graphics/SVG/SVGDocument.h"
#include "Graphics/SVG/SVGNumber.h"
#include "Graphics/SVG/SVGTransform.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plug {
namespace graphics {

struct SVGGradientStop
{
  double offset = 0.0;
  SVGColor color;
  double alpha = 1.0; // the colour's own alpha times stop-opacity
};

/** The attributes of a linearGradient or radialGradient element as written; those left out come from href. */
struct SVGGradientAttributes
{
  bool radial = false;
  std::string href; // id of the gradient it inherits from, without '#'
  std::optional<SVGLength> x1, y1, x2, y2, cx, cy, r, fx, fy;
  std::optional<bool> userSpace; // gradientUnits="userSpaceOnUse"
  std::optional<SVGMatrix> transform;
  std::optional<signed char> spread; // NSVG_SPREAD_*

  /** Reads one of the element's attributes (geometry, units, transform, spread, href); others are ignored. */
  void ReadAttribute(std::string_view name, std::string_view value);
};

/** One gradient element: its attributes and its own stops. */
struct SVGGradientDef
{
  SVGGradientAttributes attributes;
  std::vector<SVGGradientStop> stops;
};

/** A paint made from a gradient for one shape: a gradient, a solid colour, or none. */
struct SVGGradientPaint
{
  signed char type = NSVG_PAINT_NONE;
  std::uint32_t color = 0; // NSVG_PAINT_COLOR
  float xform[6] = {1, 0, 0, 1, 0, 0};
  signed char spread = NSVG_SPREAD_PAD;
  float fx = 0.0f, fy = 0.0f;
  std::vector<NSVGgradientStop> stops;
};

/** Every gradient of a document by id. */
class SVGGradientTable
{
public:
  /** Adds a definition (with an empty id it can only be a target of nothing); null when the table is full. */
  SVGGradientDef* Add(std::string_view id, bool radial);

  /**
   * The paint of gradient id on a shape. userToImage maps the shape's user space to image coordinates, bbox is
   * the shape's bounds in its user space, paintAlpha the fill or stroke opacity. Missing attributes follow the
   * href chain and then SVG's defaults. A gradient without stops paints nothing, one with a single stop or a
   * degenerate vector or radius paints a solid colour, one in bounding-box units on a shape without width or
   * height paints nothing. Answers false when no gradient has that id.
   */
  bool MakePaint(const std::string& id, const SVGMatrix& userToImage, const double bbox[4], double paintAlpha,
                 const SVGUnitContext& units, SVGGradientPaint& paint) const;

private:
  const SVGGradientDef* Find(const std::string& id) const;
  /** The attributes with those left out taken along the href chain, and the stops in force. */
  SVGGradientAttributes Resolve(const SVGGradientDef& def, const std::vector<SVGGradientStop>*& stops) const;

  std::deque<SVGGradientDef> mDefs;
  std::unordered_map<std::string, const SVGGradientDef*> mById;
};

} // namespace graphics
} // namespace plug
