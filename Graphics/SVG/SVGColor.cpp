// SVG colour values: #rgb, #rrggbb (with optional alpha digits), rgb()/rgba() and the CSS colour names.
#include "Graphics/SVG/SVGColor.h"

#include "Graphics/SVG/SVGNumber.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plug {
namespace graphics {

namespace {

/** ASCII lower case, whatever the process locale says. */
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads the digits after '#'; on any failure it returns before writing, so color keeps its
// previous value.
bool ParseHex(std::string_view digits, SVGColor& color)
{
  // Five or seven digits, as in #ff880, are refused; the longest accepted length fits v.
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
    return false;
  int v[8] = {};
  for (std::size_t i = 0; i < digits.size(); ++i)
  {
    v[i] = SvgHexDigit(digits[i]);
    if (v[i] < 0)
      return false;
  }
  switch (digits.size())
  {
    case 3:
    case 4:
      // Each digit stands for itself twice: #f80 is #ff8800.
      color.r = static_cast<std::uint8_t>(v[0] * 17);
      color.g = static_cast<std::uint8_t>(v[1] * 17);
      color.b = static_cast<std::uint8_t>(v[2] * 17);
      // The fourth digit is alpha: #f808 gives 8 × 17 = 136, so alpha is 136/255 ≈ 0.53.
      color.alpha = digits.size() == 4 ? v[3] * 17 / 255.0 : 1.0;
      return true;
    case 6:
    case 8:
      // Digit pairs form each byte: "f8" gives 15 × 16 + 8 = 248.
      color.r = static_cast<std::uint8_t>(v[0] * 16 + v[1]);
      color.g = static_cast<std::uint8_t>(v[2] * 16 + v[3]);
      color.b = static_cast<std::uint8_t>(v[4] * 16 + v[5]);
      color.alpha = digits.size() == 8 ? (v[6] * 16 + v[7]) / 255.0 : 1.0;
      return true;
    default: return false;
  }
}

std::uint8_t ClampByte(double v)
{
  // Clamps to 0..255, then rounds to nearest: -3 gives 0, 300 gives 255, 127.5 gives 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

/** The arguments of rgb(...) or rgba(...): three numbers or three percentages, then an optional alpha. */
bool ParseFunction(std::string_view args, SVGColor& color)
{
  SVGScanner scan(args);
  double channel[3] = {};
  for (int i = 0; i < 3; ++i)
  {
    if (i == 0)
      scan.SkipSpace();
    else
      scan.SkipSeparator();
    double v = 0.0;
    if (!scan.Number(v))
      return false;
    // Each channel checks for '%' on its own, so numbers and percentages may mix; 50% becomes
    // 127.5, later rounded to 128.
    if (scan.Peek() == '%')
    {
      scan.Advance();
      v = v * 255.0 / 100.0;
    }
    channel[i] = v;
  }
  double alpha = 1.0;
  scan.SkipSpace();
  // Alpha needs ',' or '/' before it: rgb(1 2 3 0.5) fails the end check below, since '0' is
  // neither. rgb() and rgba() both arrive here, so either accepts an alpha or none.
  if (scan.Peek() == ',' || scan.Peek() == '/')
  {
    scan.Advance();
    scan.SkipSpace();
    if (!scan.Number(alpha))
      return false;
    if (scan.Peek() == '%')
    {
      scan.Advance();
      alpha /= 100.0;
    }
  }
  scan.SkipSpace();
  // Any text after the last value fails the parse; color is written only past this point.
  if (!scan.AtEnd())
    return false;
  color.r = ClampByte(channel[0]);
  color.g = ClampByte(channel[1]);
  color.b = ClampByte(channel[2]);
  color.alpha = std::clamp(alpha, 0.0, 1.0);
  return true;
}

// Matches the name ignoring ASCII case, allows space before '(' and requires a final ')': "RGB
// (1,2,3)" yields args "1,2,3".
bool StartsWithFunction(std::string_view text, std::string_view lowerName, std::string_view& args)
{
  if (text.size() < lowerName.size() + 2 || text.back() != ')')
    return false;
  for (std::size_t i = 0; i < lowerName.size(); ++i)
  {
    if (LowerAscii(text[i]) != lowerName[i])
      return false;
  }
  std::string_view rest = TrimSvgSpace(text.substr(lowerName.size()));
  if (rest.size() < 2 || rest.front() != '(')
    return false;
  args = rest.substr(1, rest.size() - 2);
  return true;
}

} // namespace

bool ParseSvgColor(std::string_view text, SVGColor& color)
{
  text = TrimSvgSpace(text);
  if (text.empty())
    return false;
  if (text.front() == '#')
    return ParseHex(text.substr(1), color);
  std::string_view args;
  if (StartsWithFunction(text, "rgba", args) || StartsWithFunction(text, "rgb", args))
    return ParseFunction(args, color);
  // No colour name is longer than this; longer text cannot match and need not be copied.
  constexpr std::size_t kLongestName = 20;
  if (text.size() > kLongestName)
    return false;
  // A lower-cased copy, because LookupSvgColorName takes lower-case names.
  std::string lower(text);
  for (char& c : lower)
    c = LowerAscii(c);
  return LookupSvgColorName(lower, color);
}

// Packs the alpha argument, never color.alpha; a non-finite alpha packs as 0, and 0.5 gives 128 in
// the top byte.
std::uint32_t PackSvgColor(const SVGColor& color, double alpha)
{
  const std::uint32_t a = ClampByte(std::isfinite(alpha) ? alpha * 255.0 : 0.0);
  return static_cast<std::uint32_t>(color.r) | static_cast<std::uint32_t>(color.g) << 8 |
         static_cast<std::uint32_t>(color.b) << 16 | a << 24;
}

} // namespace graphics
} // namespace plug
