// Text for the artwork: a TrueType font read from its file and rasterised with stb_truetype.
#pragma once

#include "tools/artwork/Painter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvor::artwork {

enum class EAlign
{
  kLeft,
  kCenter,
  kRight
};

/** How a text is set: em size in user-interface units, colour, alignment at x, extra space between letters in
 *  ems. */
struct TextStyle
{
  double size = 8.0;
  Color color;
  EAlign align = EAlign::kLeft;
  double tracking = 0.0;
};

class Font
{
public:
  /** Reads and checks a font file; null with a message in error when it cannot be used. */
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
  ~Font();

  /** Advance width of a UTF-8 text in user-interface units. */
  double Measure(std::string_view text, const TextStyle& style) const;
  /** Height of a capital letter above the baseline, in user-interface units. */
  double CapHeight(double size) const;

  /** Draws a UTF-8 text with its baseline at y and its anchor (by the style's alignment) at x. */
  void Draw(Painter& painter, std::string_view text, double x, double y, const TextStyle& style) const;
  /** Draws a text turned a quarter counter-clockwise, reading upward, with its baseline on the vertical line x and
   *  its anchor (by the style's alignment, left meaning the lower end) at y. */
  void DrawUpward(Painter& painter, std::string_view text, double x, double y, const TextStyle& style) const;

private:
  struct Face;
  explicit Font(std::unique_ptr<Face> face);

  std::unique_ptr<Face> mFace;
};

/** The code points of a UTF-8 text; a malformed byte becomes U+FFFD. */
std::vector<char32_t> DecodeUtf8(std::string_view text);

} // namespace kvor::artwork
