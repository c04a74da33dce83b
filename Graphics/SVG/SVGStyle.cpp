// The painting properties of SVG elements: presentation attributes, the style attribute, and inheritance.
#include "Graphics/SVG/SVGStyle.h"

#include "Graphics/SVG/SVGDocument.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

/** An opacity: a number or a percentage, clamped to 0..1. */
bool ParseOpacity(std::string_view text, double& out)
{
  // Values outside the range are clamped, not rejected: 1.5 becomes 1 and -0.2 becomes 0.
  double v = 0.0;
  if (!ParseSvgFraction(text, v))
    return false;
  out = std::clamp(v, 0.0, 1.0);
  return true;
}

// Negative or non-finite lengths are rejected, and out keeps its value then.
bool ParseNonNegativeLength(std::string_view text, const SVGUnitContext& units, double& out)
{
  SVGLength length;
  if (!ParseSvgLength(text, length))
    return false;
  const double v = SvgLengthToPixels(length, units, ESvgAxis::Other);
  if (!std::isfinite(v) || v < 0.0)
    return false;
  out = v;
  return true;
}

/** "none" or a list of non-negative lengths. An odd list is repeated to make it even (SVG's rule); an all-zero
 * list is solid. Lists longer than the document's eight entries keep their first eight. */
bool ParseDashArray(std::string_view text, const SVGUnitContext& units, SVGStyle& style)
{
  text = TrimSvgSpace(text);
  if (text == "none")
  {
    style.dashCount = 0;
    return true;
  }
  // Up to 16 values are kept; later ones are still parsed and checked but then dropped.
  constexpr int kMaxRead = 16;
  double values[kMaxRead] = {};
  int count = 0;
  SVGScanner scan(text);
  while (!scan.AtEnd())
  {
    double v = 0.0;
    if (!scan.Number(v))
      return false;
    // The unit is the run of characters after the number up to a space or comma; it must parse as
    // a unit, and the scanner is then moved past it.
    const std::string_view rest = scan.Rest();
    std::size_t unitLength = 0;
    while (unitLength < rest.size() && !IsSvgSpace(rest[unitLength]) && rest[unitLength] != ',')
      ++unitLength;
    SVGLength length{v, ESvgUnit::User};
    if (!ParseSvgUnit(rest.substr(0, unitLength), length.unit))
      return false;
    for (std::size_t i = 0; i < unitLength; ++i)
      scan.Advance();
    const double px = SvgLengthToPixels(length, units, ESvgAxis::Other);
    // A single negative or non-finite entry rejects the whole list, and the style keeps its
    // previous dashes.
    if (!std::isfinite(px) || px < 0.0)
      return false;
    if (count < kMaxRead)
      values[count++] = px;
    scan.SkipSeparator();
  }
  double sum = 0.0;
  for (int i = 0; i < count; ++i)
    sum += values[i];
  // An empty list or one that sums to zero is drawn as a solid stroke.
  if (count == 0 || sum <= 0.0)
  {
    style.dashCount = 0;
    return true;
  }
  // "5 3 2" becomes "5 3 2 5 3 2", count 6. With more than eight values only the first eight are
  // repeated, and the cut to eight below then leaves just those.
  if (count % 2 == 1)
  {
    const int n = std::min(count, kMaxRead / 2);
    for (int i = 0; i < n; ++i)
      values[n + i] = values[i];
    count = n * 2;
  }
  style.dashCount = std::min(count, 8);
  std::copy(values, values + style.dashCount, style.dashes);
  return true;
}

// Looks for an exact, case-sensitive match of the trimmed text; out is left unchanged when no
// entry matches.
template <typename T, std::size_t N>
bool ParseKeyword(std::string_view text, const std::pair<std::string_view, T> (&table)[N], T& out)
{
  text = TrimSvgSpace(text);
  for (const auto& [name, value] : table)
  {
    if (name == text)
    {
      out = value;
      return true;
    }
  }
  return false;
}

// "currentColor" sets only the flag and leaves color as it was; the flag is cleared only when a
// colour parses.
bool ParseColorOrCurrent(std::string_view text, SVGColor& color, bool& current)
{
  if (TrimSvgSpace(text) == "currentColor")
  {
    current = true;
    return true;
  }
  if (!ParseSvgColor(text, color))
    return false;
  current = false;
  return true;
}

} // namespace

// Everything is built in a local spec, so paint changes only when the whole value is accepted.
bool ParseSvgPaint(std::string_view text, SVGPaintSpec& paint)
{
  text = TrimSvgSpace(text);
  SVGPaintSpec p;
  if (text == "none")
    p.kind = SVGPaintSpec::EKind::None;
  else if (text == "currentColor")
    p.kind = SVGPaintSpec::EKind::CurrentColor;
  else if (text.substr(0, 4) == "url(")
  {
    // The first ')' ends the reference; whatever follows it is read as the fallback.
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos)
      return false;
    std::string_view ref = TrimSvgSpace(text.substr(4, close - 4));
    // One pair of matching quotes around the reference is removed.
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
      ref = ref.substr(1, ref.size() - 2);
    // The reference needs '#' and at least one more character.
    if (ref.size() < 2 || ref.front() != '#')
      return false; // only references into this document
    p.kind = SVGPaintSpec::EKind::Url;
    p.url = std::string(ref.substr(1));
    const std::string_view fallback = TrimSvgSpace(text.substr(close + 1));
    if (!fallback.empty())
    {
      SVGPaintSpec f;
      // The fallback is parsed recursively and may be none, a colour or currentColor, but not
      // another url.
      if (!ParseSvgPaint(fallback, f) || f.kind == SVGPaintSpec::EKind::Url)
        return false;
      p.fallbackKind = f.kind;
      p.fallbackColor = f.color;
    }
  }
  else
  {
    if (!ParseSvgColor(text, p.color))
      return false;
    p.kind = SVGPaintSpec::EKind::Color;
  }
  paint = std::move(p);
  return true;
}

SVGStyle SVGStyle::BeginChild() const
{
  SVGStyle child = *this;
  child.groupOpacity = EffectiveOpacity();
  child.opacity = 1.0;
  child.stopColor = SVGColor{};
  child.stopCurrentColor = false;
  child.stopOpacity = 1.0;
  return child;
}

bool ApplySvgProperty(SVGStyle& s, std::string_view name, std::string_view value, const SVGUnitContext& units)
{
  value = TrimSvgSpace(value);
  constexpr std::string_view kImportant = "!important";
  // A trailing "!important" is removed before parsing, so "red !important" is read as "red".
  if (value.size() >= kImportant.size() && value.substr(value.size() - kImportant.size()) == kImportant)
    value = TrimSvgSpace(value.substr(0, value.size() - kImportant.size()));
  if (value.empty() || value == "inherit")
    return false;

  // miter-clip and arcs both fall back to the miter join.
  static constexpr std::pair<std::string_view, signed char> kJoins[] = {
    {"miter", NSVG_JOIN_MITER}, {"miter-clip", NSVG_JOIN_MITER}, {"arcs", NSVG_JOIN_MITER},
    {"round", NSVG_JOIN_ROUND}, {"bevel", NSVG_JOIN_BEVEL}};
  static constexpr std::pair<std::string_view, signed char> kCaps[] = {
    {"butt", NSVG_CAP_BUTT}, {"round", NSVG_CAP_ROUND}, {"square", NSVG_CAP_SQUARE}};
  static constexpr std::pair<std::string_view, signed char> kRules[] = {
    {"nonzero", NSVG_FILLRULE_NONZERO}, {"evenodd", NSVG_FILLRULE_EVENODD}};
  static constexpr std::pair<std::string_view, bool> kVisibility[] = {
    {"visible", true}, {"hidden", false}, {"collapse", false}};

  if (name == "fill")
    return ParseSvgPaint(value, s.fill);
  if (name == "stroke")
    return ParseSvgPaint(value, s.stroke);
  if (name == "color")
    return ParseSvgColor(value, s.currentColor);
  if (name == "fill-opacity")
    return ParseOpacity(value, s.fillOpacity);
  if (name == "stroke-opacity")
    return ParseOpacity(value, s.strokeOpacity);
  if (name == "opacity")
    return ParseOpacity(value, s.opacity);
  if (name == "stroke-width")
    return ParseNonNegativeLength(value, units, s.strokeWidth);
  if (name == "stroke-dasharray")
    return ParseDashArray(value, units, s);
  if (name == "stroke-dashoffset")
  {
    SVGLength length;
    if (!ParseSvgLength(value, length))
      return false;
    s.dashOffset = SvgLengthToPixels(length, units, ESvgAxis::Other);
    return true;
  }
  if (name == "stroke-linejoin")
    return ParseKeyword(value, kJoins, s.lineJoin);
  if (name == "stroke-linecap")
    return ParseKeyword(value, kCaps, s.lineCap);
  if (name == "stroke-miterlimit")
  {
    double v = 0.0;
    // A miter limit below 1 is rejected.
    if (!ParseSvgNumber(value, v) || v < 1.0)
      return false;
    s.miterLimit = v;
    return true;
  }
  if (name == "fill-rule")
    return ParseKeyword(value, kRules, s.fillRule);
  if (name == "visibility")
    return ParseKeyword(value, kVisibility, s.visible);
  if (name == "display")
  {
    // Values other than none are accepted but leave displayNone alone, so a child cannot undo an
    // ancestor's none.
    if (value == "none")
      s.displayNone = true;
    return true;
  }
  if (name == "stop-color")
    return ParseColorOrCurrent(value, s.stopColor, s.stopCurrentColor);
  if (name == "stop-opacity")
    return ParseOpacity(value, s.stopOpacity);
  if (name == "font-size")
  {
    SVGLength length;
    if (!ParseSvgLength(value, length))
      return false;
    // Relative sizes refer to the inherited font size.
    const double v = SvgLengthToPixels(length, units, s.fontSize);
    // Zero, negative or non-finite sizes are rejected, and the inherited size stays in force.
    if (!std::isfinite(v) || v <= 0.0)
      return false;
    s.fontSize = v;
    return true;
  }
  return false;
}

// Declarations are applied left to right, so a later one overrides an earlier one, and one that
// fails does not stop the rest.
void ApplySvgStyleAttribute(SVGStyle& style, std::string_view css, const SVGUnitContext& units)
{
  while (!css.empty())
  {
    const std::size_t semi = css.find(';');
    const std::string_view declaration = css.substr(0, semi);
    css = semi == std::string_view::npos ? std::string_view() : css.substr(semi + 1);
    // Only the first colon splits name from value, so a value may contain colons; a declaration
    // with no colon is skipped.
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos)
      continue;
    ApplySvgProperty(style, TrimSvgSpace(declaration.substr(0, colon)), declaration.substr(colon + 1), units);
  }
}

} // namespace graphics
} // namespace plug
