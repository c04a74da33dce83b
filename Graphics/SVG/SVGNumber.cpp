// SVG number and length reading: locale-independent, refusing non-finite and out-of-range values.
#include "Graphics/SVG/SVGNumber.h"

#include "Graphics/SVG/SVGDocument.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace plug {
namespace graphics {

// Returns a view into text's own buffer. Input made only of space gives an empty view.
std::string_view TrimSvgSpace(std::string_view text)
{
  while (!text.empty() && IsSvgSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSvgSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

void SVGScanner::SkipSpace()
{
  while (!AtEnd() && IsSvgSpace(mText[mPos]))
    ++mPos;
}

// "1,2", "1 , 2" and "1 2" all separate alike. A second comma is left for the caller.
void SVGScanner::SkipSeparator()
{
  SkipSpace();
  if (Peek() == ',')
  {
    ++mPos;
    SkipSpace();
  }
}

// The grammar is scanned by hand. Only the unsigned span goes to from_chars, which would refuse a
// leading '+' and does not use the locale.
bool SVGScanner::Number(double& value)
{
  const std::size_t n = mText.size();
  std::size_t i = mPos;
  bool negative = false;
  if (i < n && (mText[i] == '+' || mText[i] == '-'))
    negative = mText[i++] == '-';
  const std::size_t start = i;
  int digits = 0;
  while (i < n && IsSvgDigit(mText[i]))
  {
    ++i;
    ++digits;
  }
  if (i < n && mText[i] == '.')
  {
    ++i;
    while (i < n && IsSvgDigit(mText[i]))
    {
      ++i;
      ++digits;
    }
  }
  // At least one digit is needed on either side of the point: "." and "-" fail, while "5." and
  // ".5" are accepted.
  if (digits == 0)
    return false;
  bool negativeExponent = false;
  if (i < n && (mText[i] == 'e' || mText[i] == 'E'))
  {
    // Only a complete exponent belongs to the number: in "2em" or "1ex" the letters are a unit.
    std::size_t j = i + 1;
    if (j < n && (mText[j] == '+' || mText[j] == '-'))
      negativeExponent = mText[j++] == '-';
    // negativeExponent is set back to false when the letters turn out to be a unit, so it is true
    // only for an exponent that was consumed.
    if (j < n && IsSvgDigit(mText[j]))
    {
      while (j < n && IsSvgDigit(mText[j]))
        ++j;
      i = j;
    }
    else
      negativeExponent = false;
  }

  double magnitude = 0.0;
  const char* first = mText.data() + start;
  const char* last = mText.data() + i;
  const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  // Anything from_chars leaves unread means the hand scan and the library disagree, and the number
  // is refused.
  if (end != last)
    return false;
  // An exponent that underflows, such as 1e-400, reads as 0. One that overflows, such as 1e400,
  // fails.
  if (error == std::errc::result_out_of_range)
  {
    if (!negativeExponent)
      return false;
    magnitude = 0.0; // too small to represent: zero
  }
  else if (error != std::errc())
    return false;
  // The magnitude is checked before the sign is applied, so the accepted range is symmetric about
  // zero.
  if (!std::isfinite(magnitude) || magnitude > kSvgMaxNumber)
    return false;
  value = negative ? -magnitude : magnitude;
  // mPos moves only on success, so a failed read leaves the scanner where it was.
  mPos = i;
  return true;
}

bool SVGScanner::Flag(bool& value)
{
  const char c = Peek();
  if (c != '0' && c != '1')
    return false;
  value = c == '1';
  ++mPos;
  return true;
}

// For example, 1e39 gives +infinity, -1e39 gives -infinity, and 1e38 converts normally. Callers
// detect the infinities with isfinite.
float SvgToFloat(double v)
{
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (v > kLargest)
    return std::numeric_limits<float>::infinity();
  if (v < -kLargest)
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v); // NaN stays NaN
}

bool ParseSvgNumber(std::string_view text, double& value)
{
  SVGScanner scan(text);
  scan.SkipSpace();
  double v = 0.0;
  if (!scan.Number(v))
    return false;
  scan.SkipSpace();
  // Trailing text such as "5px" fails. Only white space may follow the number.
  if (!scan.AtEnd())
    return false;
  value = v;
  return true;
}

bool ParseSvgUnit(std::string_view text, ESvgUnit& unit)
{
  struct Name
  {
    std::string_view text;
    ESvgUnit unit;
  };
  // Matching is exact and case-sensitive, so "PX" fails. The empty name lets a bare number parse
  // as User.
  static constexpr Name kUnits[] = {
    {"", ESvgUnit::User}, {"px", ESvgUnit::Px}, {"pt", ESvgUnit::Pt}, {"pc", ESvgUnit::Pc},
    {"mm", ESvgUnit::Mm}, {"cm", ESvgUnit::Cm}, {"in", ESvgUnit::In}, {"em", ESvgUnit::Em},
    {"ex", ESvgUnit::Ex}, {"%", ESvgUnit::Percent}};
  for (const Name& name : kUnits)
  {
    if (name.text == text)
    {
      unit = name.unit;
      return true;
    }
  }
  return false;
}

bool ParseSvgLength(std::string_view text, SVGLength& length)
{
  SVGScanner scan(text);
  scan.SkipSpace();
  double v = 0.0;
  if (!scan.Number(v))
    return false;
  // The unit follows the number directly ("5 px" is no length); white space may only trail.
  std::string_view rest = scan.Rest();
  while (!rest.empty() && IsSvgSpace(rest.back()))
    rest.remove_suffix(1);
  ESvgUnit unit = ESvgUnit::User;
  // For example, "12.5mm " leaves "mm" and gives 12.5 Mm, while "5e" leaves "e", which is not a
  // unit, so it fails.
  if (!ParseSvgUnit(rest, unit))
    return false;
  length.value = v;
  length.unit = unit;
  return true;
}

bool ParseSvgFraction(std::string_view text, double& value)
{
  SVGLength length;
  // For example, "50%" gives 0.5, while a length with any other unit, such as "2px", is refused.
  if (!ParseSvgLength(text, length) || (length.unit != ESvgUnit::User && length.unit != ESvgUnit::Percent))
    return false;
  value = length.unit == ESvgUnit::Percent ? length.value / 100.0 : length.value;
  return true;
}

// At 96 dpi, 12pt gives 16 pixels and 1in gives 96. em scales by fontSize and ex by half of it.
double SvgLengthToPixels(const SVGLength& length, const SVGUnitContext& context, double percentBase)
{
  const double v = length.value;
  switch (length.unit)
  {
    case ESvgUnit::User:
    case ESvgUnit::Px: return v;
    case ESvgUnit::Pt: return v * context.dpi / 72.0;
    case ESvgUnit::Pc: return v * context.dpi / 6.0;
    case ESvgUnit::Mm: return v * context.dpi / 25.4;
    case ESvgUnit::Cm: return v * context.dpi / 2.54;
    case ESvgUnit::In: return v * context.dpi;
    case ESvgUnit::Em: return v * context.fontSize;
    case ESvgUnit::Ex: return v * context.fontSize * 0.5; // the usual stand-in for the x-height
    case ESvgUnit::Percent: return v * percentBase / 100.0;
  }
  // Reached only for a value outside the enumerators, which is then kept as user units.
  return v;
}

double SvgLengthToPixels(const SVGLength& length, const SVGUnitContext& context, ESvgAxis axis)
{
  return SvgLengthToPixels(length, context, context.PercentBase(axis));
}

double SVGUnitContext::PercentBase(ESvgAxis axis) const
{
  switch (axis)
  {
    case ESvgAxis::X: return viewportWidth;
    case ESvgAxis::Y: return viewportHeight;
    case ESvgAxis::Other: break;
  }
  // For a 300 by 400 viewport the base is sqrt((90000 + 160000) / 2), about 353.6.
  return std::sqrt((viewportWidth * viewportWidth + viewportHeight * viewportHeight) * 0.5);
}

} // namespace graphics
} // namespace plug
