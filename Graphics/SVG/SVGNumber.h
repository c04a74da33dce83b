// SVG number and length reading: locale-independent, refusing non-finite and out-of-range values.
#pragma once

#include <cstddef>
#include <string_view>

namespace plug {
namespace graphics {

/** True for the white space of SVG attribute grammars (space, tab, CR, LF, form feed). */
constexpr bool IsSvgSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
constexpr bool IsSvgDigit(char c) { return c >= '0' && c <= '9'; }
/** The value of a hexadecimal digit in either case, or -1. */
constexpr int SvgHexDigit(char c)
{
  if (IsSvgDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

/** text without the SVG white space at either end. */
std::string_view TrimSvgSpace(std::string_view text);

/** A cursor over attribute text that reads numbers, flags and separators. */
class SVGScanner
{
public:
  explicit SVGScanner(std::string_view text) : mText(text) {}

  bool AtEnd() const { return mPos >= mText.size(); }
  char Peek() const { return AtEnd() ? '\0' : mText[mPos]; }
  void Advance() { if (!AtEnd()) ++mPos; }
  std::string_view Rest() const { return mText.substr(mPos); }

  void SkipSpace();
  /** White space, at most one comma, white space. */
  void SkipSeparator();
  /** A number (sign, digits, fraction, exponent); on malformed text nothing is consumed and false answered. */
  bool Number(double& value);
  /** An arc flag: a single '0' or '1', which need not be followed by a separator. */
  bool Flag(bool& value);

private:
  std::string_view mText;
  std::size_t mPos = 0;
};

/** v as a float; magnitudes beyond float's range become infinities (a plain conversion would be undefined). */
float SvgToFloat(double v);

/** text is one number, with optional surrounding white space. */
bool ParseSvgNumber(std::string_view text, double& value);

enum class ESvgUnit
{
  User, // no unit: user units, i.e. pixels
  Px,
  Pt,
  Pc,
  Mm,
  Cm,
  In,
  Em,
  Ex,
  Percent
};

struct SVGLength
{
  double value = 0.0;
  ESvgUnit unit = ESvgUnit::User;
};

/** The unit named by text ("px", "mm", "%" ...; empty is User); false for an unknown unit. */
bool ParseSvgUnit(std::string_view text, ESvgUnit& unit);

/** text is one length (number and optional unit) with optional surrounding white space. */
bool ParseSvgLength(std::string_view text, SVGLength& length);

/** text is a plain number or a percentage (of 1); value is left alone when it is neither. */
bool ParseSvgFraction(std::string_view text, double& value);

/** Which size of the viewport a percentage refers to: its width, its height, or its normalised diagonal. */
enum class ESvgAxis
{
  X,
  Y,
  Other
};

/** What turns lengths into pixels: resolution, font size for em and ex, and the viewport for percentages. */
struct SVGUnitContext
{
  double dpi = 96.0;
  double fontSize = 16.0;
  double viewportWidth = 0.0;
  double viewportHeight = 0.0;

  /** The base of a percentage along axis (the diagonal divided by the square root of 2 for Other). */
  double PercentBase(ESvgAxis axis) const;
};

/** A length in pixels; percentages are taken of percentBase. */
double SvgLengthToPixels(const SVGLength& length, const SVGUnitContext& context, double percentBase);
/** A length in pixels, percentages taken of the viewport along axis. */
double SvgLengthToPixels(const SVGLength& length, const SVGUnitContext& context, ESvgAxis axis);

} // namespace graphics
} // namespace plug
