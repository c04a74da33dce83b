// The painting properties of SVG elements: presentation attributes, the style attribute, and inheritance.
#pragma once

#include "Graphics/SVG/SVGColor.h"
#include "Graphics/SVG/SVGNumber.h"
#include "Graphics/SVG/SVGTransform.h"

#include <string>
#include <string_view>

namespace plug {
namespace graphics {

/** A fill or stroke value as written: none, a colour, currentColor, or url(#id) with an optional fallback. */
struct SVGPaintSpec
{
  enum class EKind
  {
    None,
    Color,
    CurrentColor,
    Url
  };

  EKind kind = EKind::None;
  SVGColor color;
  std::string url;                     // the referenced id, without '#'
  EKind fallbackKind = EKind::None;    // used when url names no gradient: None, Color or CurrentColor
  SVGColor fallbackColor;
};

/** "none", a colour, "currentColor" or "url(#id) [fallback]"; false for anything else. */
bool ParseSvgPaint(std::string_view text, SVGPaintSpec& paint);

/**
 * The properties in force on one element. A child starts as a copy of its parent's (BeginChild), which gives
 * inheritance; opacity, display and the stop properties are the element's own and start afresh.
 */
struct SVGStyle
{
  SVGMatrix ctm; // the element's user space to the root's
  SVGPaintSpec fill{SVGPaintSpec::EKind::Color, SVGColor{}, {}, SVGPaintSpec::EKind::None, SVGColor{}};
  SVGPaintSpec stroke;
  SVGColor currentColor;
  double fillOpacity = 1.0;
  double strokeOpacity = 1.0;
  double opacity = 1.0;      // this element's own
  double groupOpacity = 1.0; // the ancestors' opacities multiplied (this element's not yet included)
  double strokeWidth = 1.0;
  double dashOffset = 0.0;
  double dashes[8] = {};
  int dashCount = 0;
  signed char lineJoin = 0; // NSVG_JOIN_*
  signed char lineCap = 0;  // NSVG_CAP_*
  double miterLimit = 4.0;
  signed char fillRule = 0; // NSVG_FILLRULE_*
  bool visible = true;      // the visibility property
  bool displayNone = false; // this element or an ancestor has display none
  double fontSize = 16.0;
  SVGColor stopColor;
  bool stopCurrentColor = false;
  double stopOpacity = 1.0;

  /** The style a child element starts from. */
  SVGStyle BeginChild() const;
  /** The opacity that applies to shapes of this element: the ancestors' and its own. */
  double EffectiveOpacity() const { return groupOpacity * opacity; }
};

/**
 * Sets one property from a presentation attribute or a style declaration. Unknown names, "inherit" and values
 * that do not parse leave the style as it was (the inherited value stays in force). False when not applied.
 */
bool ApplySvgProperty(SVGStyle& style, std::string_view name, std::string_view value, const SVGUnitContext& units);

/** Applies each "name: value" declaration of a style attribute in order. */
void ApplySvgStyleAttribute(SVGStyle& style, std::string_view css, const SVGUnitContext& units);

} // namespace graphics
} // namespace plug
