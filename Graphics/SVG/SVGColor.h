// SVG colour values: #rgb, #rrggbb (with optional alpha digits), rgb()/rgba() and the CSS colour names.
#pragma once

#include <cstdint>
#include <string_view>

namespace plug {
namespace graphics {

/** A colour as parsed: red, green and blue bytes, and the alpha the colour itself carries (0..1). */
struct SVGColor
{
  std::uint8_t r = 0, g = 0, b = 0;
  double alpha = 1.0;
};

/** text is one colour (surrounding white space allowed); names are matched ignoring ASCII case. */
bool ParseSvgColor(std::string_view text, SVGColor& color);

/** The colour of a CSS colour name in lower case ("red", "cornflowerblue", "transparent" ...). */
bool LookupSvgColorName(std::string_view lowerCaseName, SVGColor& color);

/** The packed form of the document: red in the lowest byte, then green, blue, and alpha 0..1 as a byte. */
std::uint32_t PackSvgColor(const SVGColor& color, double alpha);

} // namespace graphics
} // namespace plug
