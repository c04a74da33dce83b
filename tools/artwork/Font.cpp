// Font loading, measuring and glyph rasterising through stb_truetype.
#include "tools/artwork/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace kvor::artwork {

// info refers to the bytes in data, so data must not be resized or freed while info is in use.
// Moving the Face's unique_ptr leaves the bytes where they are.
struct Font::Face
{
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

namespace {

/** Glyph positions of a text in device pixels: each code point with its pen position. */
struct PlacedGlyph
{
  int glyph;
  double penX;
};

// Returns each glyph with its pen position in device pixels, and sets width to the final pen
// position. That position includes the last glyph's advance but no tracking after it.
std::vector<PlacedGlyph> Layout(const stbtt_fontinfo& info, std::string_view text, double pixelScale,
                                double trackingPixels, double& width)
{
  std::vector<PlacedGlyph> placed;
  double pen = 0.0;
  int previous = 0;
  for (char32_t cp : DecodeUtf8(text))
  {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Kerning (font units times pixelScale) and tracking are added only between glyphs. A previous
    // of 0 marks the first glyph, but a glyph with index 0 (not found in the font) also counts as
    // none, so the glyph after it gets neither kerning nor tracking.
    if (previous)
      pen += stbtt_GetGlyphKernAdvance(&info, previous, glyph) * pixelScale + trackingPixels;
    placed.push_back({glyph, pen});
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    pen += advance * pixelScale;
    previous = glyph;
  }
  width = pen;
  return placed;
}

} // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text)
{
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size())
  {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three.
    const int extra = lead < 0x80 ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1; // a continuation byte or an invalid lead
    // 0x3F >> extra keeps the lead's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three.
    char32_t cp = extra <= 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
    int k = 1;
    // Stops early at the end of the text or at a byte that is not 10xxxxxx, leaving k <= extra.
    for (; k <= extra && i + k < text.size() && (byte(i + k) & 0xC0) == 0x80; ++k)
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    // A bad lead or a cut-short sequence gives U+FFFD and skips only the lead byte, so the bytes
    // after it are decoded afresh: "\xC3A" gives U+FFFD then 'A'.
    if (extra < 0 || k <= extra)
    {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    error = "cannot open font " + path;
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // An empty file is rejected before stb_truetype reads it.
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
  {
    error = "not a usable TrueType font: " + path;
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(face)));
}

Font::Font(std::unique_ptr<Face> face)
: mFace(std::move(face))
{
}

Font::~Font() = default;

double Font::Measure(std::string_view text, const TextStyle& style) const
{
  // Measures in user-interface units, since the size is not scaled. Tracking is a fraction of the
  // size: 0.05 at size 10 adds 0.5 units between glyphs.
  const double scale = stbtt_ScaleForMappingEmToPixels(&mFace->info, static_cast<float>(style.size));
  double width = 0.0;
  Layout(mFace->info, text, scale, style.tracking * style.size, width);
  return width;
}

double Font::CapHeight(double size) const
{
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&mFace->info, 'H', &x0, &y0, &x1, &y1);
  return y1 * stbtt_ScaleForMappingEmToPixels(&mFace->info, static_cast<float>(size));
}

void Font::Draw(Painter& painter, std::string_view text, double x, double y, const TextStyle& style) const
{
  // Laid out and rasterised in device pixels, so that 2x and 3x get glyphs drawn at their own size.
  const double s = painter.Scale();
  // Size and tracking are multiplied by the painter's scale, so the text is laid out at the target
  // resolution.
  const float pixelScale = stbtt_ScaleForMappingEmToPixels(&mFace->info, static_cast<float>(style.size * s));
  double width = 0.0;
  const std::vector<PlacedGlyph> glyphs = Layout(mFace->info, text, pixelScale, style.tracking * style.size * s, width);
  double originX = x * s;
  // x is the anchor: centred text starts half its width to the left, right-aligned text a whole
  // width to the left.
  if (style.align == EAlign::kCenter)
    originX -= width * 0.5;
  else if (style.align == EAlign::kRight)
    originX -= width;
  const double baseline = y * s;
  // The baseline is split into a whole row and a fraction, and the fraction is handed to
  // stb_truetype as a subpixel shift: baseline 12.75 gives row 12 and shift 0.75.
  const int baseRow = static_cast<int>(std::floor(baseline));
  const float shiftY = static_cast<float>(baseline - baseRow);

  std::vector<unsigned char> coverage;
  for (const PlacedGlyph& g : glyphs)
  {
    const double penX = originX + g.penX;
    const int baseColumn = static_cast<int>(std::floor(penX));
    const float shiftX = static_cast<float>(penX - baseColumn);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen's whole pixel and the baseline row; y0 is negative for ink
    // above the baseline.
    stbtt_GetGlyphBitmapBoxSubpixel(&mFace->info, g.glyph, pixelScale, pixelScale, shiftX, shiftY, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Glyphs with no ink, such as a space, draw nothing; their advance was already counted in
    // Layout.
    if (w <= 0 || h <= 0)
      continue;
    // One buffer is reused for every glyph, with a row stride of w.
    coverage.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmapSubpixel(&mFace->info, coverage.data(), w, h, w, pixelScale, pixelScale, shiftX, shiftY,
                                  g.glyph);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        painter.Target().Blend(baseColumn + x0 + col, baseRow + y0 + row, style.color,
                               coverage[static_cast<size_t>(row) * w + col] / 255.0);
  }
}

void Font::DrawUpward(Painter& painter, std::string_view text, double x, double y, const TextStyle& style) const
{
  // Set level on a canvas of its own, then turned by moving whole pixels, which leaves the glyphs as drawn.
  const int s = painter.Scale();
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&mFace->info, &ascent, &descent, &gap);
  const double em = stbtt_ScaleForMappingEmToPixels(&mFace->info, static_cast<float>(style.size));
  const double width = Measure(text, style);
  const double margin = 1.0;
  // The canvas is sized in device pixels: the measured width plus one unit of margin on each side,
  // and ascent - descent (descent is negative) plus the same margins.
  Canvas level(static_cast<int>(std::ceil((width + 2.0 * margin) * s)),
               static_cast<int>(std::ceil(((ascent - descent) * em + 2.0 * margin) * s)));
  Painter levelPainter(level, s);
  TextStyle leftAligned = style;
  leftAligned.align = EAlign::kLeft;
  const double baseline = margin + ascent * em;
  // Drawn left-aligned, because the alignment is applied below through along when the anchor is
  // placed.
  Draw(levelPainter, text, margin, baseline, leftAligned);

  double along = margin; // where the anchor lies on the level text
  if (style.align == EAlign::kCenter)
    along += width * 0.5;
  else if (style.align == EAlign::kRight)
    along += width;
  // The turn is a quarter counter-clockwise, so the text reads bottom to top. Level pixel (tx, ty)
  // goes to (column0 + ty, row0 - tx), which puts the baseline row on column x * s and the anchor
  // point on row y * s. For s = 1, x = 10, baseline 12: column0 = -2, and row ty = 12 lands on
  // column 10.
  const int column0 = static_cast<int>(std::floor(x * s + 0.5)) - static_cast<int>(std::floor(baseline * s + 0.5));
  const int row0 = static_cast<int>(std::floor(y * s + 0.5)) + static_cast<int>(std::floor(along * s + 0.5));
  for (int ty = 0; ty < level.Height(); ++ty)
    for (int tx = 0; tx < level.Width(); ++tx)
      painter.Target().Blend(column0 + ty, row0 - tx, level.At(tx, ty), 1.0);
}

} // namespace kvor::artwork
