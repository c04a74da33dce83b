// Tests of colours, paints and the painting properties: attributes, style, inheritance, opacity and visibility.
#include "Graphics/SVG/SVGColor.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace plug::graphics;
using namespace plug::test;

namespace {

/** The only shape of a 100 by 100 document with body. */
const NSVGshape* OnlyShape(const Image& image)
{
  // Returns null unless exactly one shape was parsed, so callers' ASSERT_TRUE fails cleanly on
  // zero or extra shapes instead of indexing past the end.
  const auto shapes = Shapes(image.get());
  return shapes.size() == 1 ? shapes[0] : nullptr;
}

} // namespace

TEST(SvgColor, Forms)
{
  // One colour text with its expected parse result: the colour as 0xRRGGBB and alpha from 0 to 1,
  // both checked only when ok is true.
  struct Case
  {
    const char* text;
    bool ok;
    std::uint32_t rgb; // 0xRRGGBB
    double alpha;
  };
  // Short hex forms double each digit ("#f80" is ff8800, "#f808" has alpha 0x88 = 136).
  // Percentages scale to 255, so 50% rounds to 0x80, and out-of-range channels clamp: 300 becomes
  // 255 and -5 becomes 0. Names ignore case and surrounding spaces. "#ff00" is a four-digit form
  // with alpha 00, while five, nine and nineteen digits are refused.
  const Case cases[] = {
    {"#f80", true, 0xFF8800, 1},
    {"#FF8800", true, 0xFF8800, 1},
    {"#ff880080", true, 0xFF8800, 128 / 255.0},
    {"#f808", true, 0xFF8800, 136 / 255.0},
    {"rgb(255, 136, 0)", true, 0xFF8800, 1},
    {"rgb(255 136 0)", true, 0xFF8800, 1},
    {"RGB(100%, 0%, 50%)", true, 0xFF0080, 1},
    {"rgb(300, -5, 0)", true, 0xFF0000, 1},
    {"rgba(0, 0, 255, 0.25)", true, 0x0000FF, 0.25},
    {"rgb(0 0 255 / 50%)", true, 0x0000FF, 0.5},
    {"red", true, 0xFF0000, 1},
    {" Red ", true, 0xFF0000, 1},
    {"CornflowerBlue", true, 0x6495ED, 1},
    {"lightgoldenrodyellow", true, 0xFAFAD2, 1},
    {"transparent", true, 0x000000, 0},
    {"#ff00", true, 0xFFFF00, 0},
    {"#ff000", false, 0, 0},
    {"#ff0000ff0", false, 0, 0},
    {"#ff0000ff00000000000", false, 0, 0},
    {"#gg0000", false, 0, 0},
    {"#", false, 0, 0},
    {"rgb(1, 2)", false, 0, 0},
    {"rgb(1, 2, 3", false, 0, 0},
    {"rgb(1, 2, 3, 4, 5)", false, 0, 0},
    {"rgb(nan, 0, 0)", false, 0, 0},
    {"notacolor", false, 0, 0},
    {"reddish", false, 0, 0},
    {"", false, 0, 0},
  };
  for (const Case& c : cases)
  {
    SVGColor color;
    EXPECT_EQ(ParseSvgColor(c.text, color), c.ok) << '"' << c.text << '"';
    if (!c.ok)
      continue;
    // Rebuilds 0xRRGGBB from the separate channels so each case can compare one number.
    const std::uint32_t rgb = static_cast<std::uint32_t>(color.r) << 16 | color.g << 8 | color.b;
    EXPECT_EQ(rgb, c.rgb) << c.text;
    EXPECT_NEAR(color.alpha, c.alpha, 1e-9) << c.text;
  }
}

TEST(SvgColor, PackedAsRedInTheLowestByte)
{
  // #123456 at half opacity packs with red in the lowest byte and alpha in the highest, so the
  // bytes read 80 56 34 12 from high to low.
  const Image image = Parse(Doc("<rect width='1' height='1' fill='#123456' fill-opacity='0.5'/>"));
  const NSVGshape* s = OnlyShape(image);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->fill.type, NSVG_PAINT_COLOR);
  EXPECT_EQ(s->fill.color, 0x80563412u); // 0.5 × 255 = 127.5 rounds to 128
}

TEST(SvgPaint, PropertiesFromAttributesStyleAndParents)
{
  struct Case
  {
    const char* what;
    const char* body;
    // Paint types are compared as plain ints: 0 is no paint, and 1 is a solid colour,
    // NSVG_PAINT_COLOR in nanosvg.
    int fillType, strokeType;
    std::uint32_t fill, stroke; // packed, when a colour
  };
  // A style declaration outranks the fill attribute whichever comes first. "inherit" and an
  // unparsable value both leave the parent's paint in place. currentColor resolves with the color
  // of the element being painted, so the rect's lime wins over the group's red. In the opacity
  // case the alpha 0.5 times fill-opacity 0.5 gives 0.25, packed as 0x40, and stroke-opacity 0
  // gives alpha 0x00. Blue packs as 0xFFFF0000.
  const Case cases[] = {
    {"defaults: black fill, no stroke", "<rect width='1' height='1'/>", 1, 0, 0xFF000000, 0},
    {"attributes", "<rect width='1' height='1' fill='red' stroke='blue'/>", 1, 1, 0xFF0000FF, 0xFFFF0000},
    {"style beats an attribute written later", "<rect width='1' height='1' style='fill:lime' fill='red'/>", 1, 0,
     0xFF00FF00, 0},
    {"style beats an attribute written earlier", "<rect width='1' height='1' fill='red' style='fill: lime ;'/>", 1,
     0, 0xFF00FF00, 0},
    {"important is accepted", "<rect width='1' height='1' style='fill:lime !important'/>", 1, 0, 0xFF00FF00, 0},
    {"last declaration wins", "<rect width='1' height='1' style='fill:red;fill:blue'/>", 1, 0, 0xFFFF0000, 0},
    {"inherited from groups", "<g fill='red' stroke='blue'><g><rect width='1' height='1'/></g></g>", 1, 1,
     0xFF0000FF, 0xFFFF0000},
    {"child overrides", "<g fill='red'><rect width='1' height='1' fill='none'/></g>", 0, 0, 0, 0},
    {"inherit keeps the parent's", "<g fill='red'><rect width='1' height='1' fill='inherit'/></g>", 1, 0,
     0xFF0000FF, 0},
    {"malformed value keeps the parent's", "<g fill='red'><rect width='1' height='1' fill='#12'/></g>", 1, 0,
     0xFF0000FF, 0},
    {"currentColor takes color", "<g color='#00f'><rect width='1' height='1' fill='currentColor'/></g>", 1, 0,
     0xFFFF0000, 0},
    {"currentColor is the using element's color",
     "<g fill='currentColor' color='red'><rect width='1' height='1' color='lime'/></g>", 1, 0, 0xFF00FF00, 0},
    {"opacities fold into the colour's alpha",
     "<rect width='1' height='1' fill='rgba(255,0,0,0.5)' fill-opacity='0.5' stroke='red' stroke-opacity='0'/>",
     1, 1, 0x400000FF, 0x000000FF},
    {"stroke width 0 draws no stroke", "<rect width='1' height='1' stroke='red' stroke-width='0'/>", 1, 0,
     0xFF000000, 0},
    {"unresolved url draws nothing", "<rect width='1' height='1' fill='url(#missing)'/>", 0, 0, 0, 0},
    {"unresolved url with a fallback colour", "<rect width='1' height='1' fill='url(#missing) red'/>", 1, 0,
     0xFF0000FF, 0},
    {"fallback currentColor", "<rect width='1' height='1' color='lime' fill='url(#missing) currentColor'/>", 1, 0,
     0xFF00FF00, 0},
    {"unknown property is ignored", "<rect width='1' height='1' style='frobnicate:3;fill:red'/>", 1, 0,
     0xFF0000FF, 0},
    {"declaration without a colon is skipped", "<rect width='1' height='1' style='fill red;stroke:red'/>", 1, 1,
     0xFF000000, 0xFF0000FF},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(c.body));
    const NSVGshape* s = OnlyShape(image);
    ASSERT_TRUE(s) << c.what;
    EXPECT_EQ(s->fill.type, c.fillType) << c.what;
    EXPECT_EQ(s->stroke.type, c.strokeType) << c.what;
    // The packed colour is compared only for colour paint; for no paint its value is not part of
    // the contract.
    if (c.fillType == NSVG_PAINT_COLOR)
    {
      EXPECT_EQ(s->fill.color, c.fill) << std::hex << c.what;
    }
    if (c.strokeType == NSVG_PAINT_COLOR)
    {
      EXPECT_EQ(s->stroke.color, c.stroke) << std::hex << c.what;
    }
  }
}

TEST(SvgPaint, StrokeSettings)
{
  struct Case
  {
    // One set of stroke attributes and its expected result; dashes always has eight slots, but
    // only the first dashCount are compared.
    const char* what;
    const char* attributes;
    float width;
    int join, cap;
    float miter;
    int dashCount;
    float dashes[8];
    float dashOffset;
  };
  // Defaults are width 1, miter join, butt cap and miter limit 4, and every refused value leaves
  // its default in place. An odd dash list is repeated once, so "5 3 2" becomes six entries. 1in
  // counts as 96 user units, an all-zero or negative list means a solid line, and only the first
  // eight of ten dashes are kept.
  const Case cases[] = {
    {"defaults", "", 1, NSVG_JOIN_MITER, NSVG_CAP_BUTT, 4, 0, {}, 0},
    {"joins and caps", "stroke-linejoin='round' stroke-linecap='square'", 1, NSVG_JOIN_ROUND, NSVG_CAP_SQUARE, 4,
     0, {}, 0},
    {"bevel, round cap, miter limit", "style='stroke-linejoin:bevel;stroke-linecap:round;stroke-miterlimit:10'", 1,
     NSVG_JOIN_BEVEL, NSVG_CAP_ROUND, 10, 0, {}, 0},
    {"unknown join keeps the default", "stroke-linejoin='pointy'", 1, NSVG_JOIN_MITER, NSVG_CAP_BUTT, 4, 0, {}, 0},
    {"miter limit below 1 is refused", "stroke-miterlimit='0.5'", 1, NSVG_JOIN_MITER, NSVG_CAP_BUTT, 4, 0, {}, 0},
    {"width", "stroke-width='2.5'", 2.5f, 0, 0, 4, 0, {}, 0},
    {"negative width is refused", "stroke-width='-2'", 1, 0, 0, 4, 0, {}, 0},
    {"dashes", "stroke-dasharray='5,3' stroke-dashoffset='2'", 1, 0, 0, 4, 2, {5, 3}, 2},
    {"odd dash list is doubled", "stroke-dasharray='5 3 2'", 1, 0, 0, 4, 6, {5, 3, 2, 5, 3, 2}, 0},
    {"dashes in units", "stroke-dasharray='1in 2px'", 1, 0, 0, 4, 2, {96, 2}, 0},
    {"all-zero dashes are solid", "stroke-dasharray='0 0'", 1, 0, 0, 4, 0, {}, 0},
    {"none is solid", "stroke-dasharray='none'", 1, 0, 0, 4, 0, {}, 0},
    {"negative dash is refused", "stroke-dasharray='5 -3'", 1, 0, 0, 4, 0, {}, 0},
    {"long dash list keeps eight", "stroke-dasharray='1 2 3 4 5 6 7 8 9 10'", 1, 0, 0, 4, 8, {1, 2, 3, 4, 5, 6, 7, 8},
     0},
  };
  for (const Case& c : cases)
  {
    // A red-stroked line carries each case's attributes, because a shape without a stroke would
    // not exercise the stroke settings.
    const Image image = Parse(Doc(std::string("<line x2='10' stroke='red' ") + c.attributes + "/>"));
    const NSVGshape* s = OnlyShape(image);
    ASSERT_TRUE(s) << c.what;
    EXPECT_FLOAT_EQ(s->strokeWidth, c.width) << c.what;
    EXPECT_EQ(s->strokeLineJoin, c.join) << c.what;
    EXPECT_EQ(s->strokeLineCap, c.cap) << c.what;
    EXPECT_FLOAT_EQ(s->miterLimit, c.miter) << c.what;
    // ASSERT here stops the loop below from reading dash entries that the shape does not hold.
    ASSERT_EQ(s->strokeDashCount, c.dashCount) << c.what;
    for (int i = 0; i < c.dashCount; ++i)
      EXPECT_FLOAT_EQ(s->strokeDashArray[i], c.dashes[i]) << c.what << " dash " << i;
    EXPECT_FLOAT_EQ(s->strokeDashOffset, c.dashOffset) << c.what;
  }
}

TEST(SvgPaint, OpacityMultipliesDownTheTree)
{
  // Opacities multiply down the tree, and a percentage counts as a fraction.
  const Image image = Parse(Doc("<g opacity='0.5'><g opacity='50%'><rect width='1' height='1' opacity='0.8'/></g>"
                                "<rect width='1' height='1'/></g><rect width='1' height='1' opacity='7'/>"));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 3u);
  // 0.5 × 0.5 × 0.8 = 0.2; the second rect gets only its group's 0.5.
  EXPECT_FLOAT_EQ(shapes[0]->opacity, 0.2f);
  EXPECT_FLOAT_EQ(shapes[1]->opacity, 0.5f);
  EXPECT_FLOAT_EQ(shapes[2]->opacity, 1.0f); // clamped to 1
}

TEST(SvgPaint, VisibilityAndDisplay)
{
  // Hidden shapes stay in the document with their visible flag cleared. display='none' on a group
  // hides children even when they say display='inline', while inherited visibility='hidden' can be
  // undone by a child's visibility='visible'.
  const Image image = Parse(Doc("<rect id='shown' width='1' height='1'/>"
                                "<g display='none'>"
                                "<rect id='in-hidden-group' width='1' height='1' display='inline'/></g>"
                                "<g visibility='hidden'><rect id='hidden' width='1' height='1'/>"
                                "<rect id='visible-again' width='1' height='1' visibility='visible'/></g>"
                                "<rect id='styled-none' width='1' height='1' style='display:none'/>"));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 5u);
  // Follows document order: shown, in-hidden-group, hidden, visible-again, styled-none.
  const bool expected[] = {true, false, false, true, false};
  for (std::size_t i = 0; i < shapes.size(); ++i)
    EXPECT_EQ((shapes[i]->flags & NSVG_FLAGS_VISIBLE) != 0, expected[i]) << shapes[i]->id;
}

TEST(SvgPaint, FillRule)
{
  // fill-rule is inherited from the group and can be overridden per shape.
  const Image image = Parse(Doc("<g fill-rule='evenodd'><rect width='1' height='1'/>"
                                "<rect width='1' height='1' fill-rule='nonzero'/></g>"));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->fillRule, NSVG_FILLRULE_EVENODD);
  EXPECT_EQ(shapes[1]->fillRule, NSVG_FILLRULE_NONZERO);
}
