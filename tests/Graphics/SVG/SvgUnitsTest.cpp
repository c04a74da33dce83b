// Tests of document size, units, resolution, the view box and how the result is scaled into the asked units.
#include "Graphics/SVG/SVGNumber.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace plug::graphics;
using namespace plug::test;

// Each case gives a root width and a resolution, and checks the width in pixels.
TEST(SvgUnits, RootSizeInEveryUnit)
{
  struct Case
  {
    const char* width;
    float dpi;
    float pixels;
  };
  // At 96 dpi, 72pt, 6pc, 2.54cm and 25.4mm each equal one inch, or 96 pixels. em counts 16 pixels
  // and ex 8. A zero or negative dpi falls back to 96, and spaces around the number are accepted.
  const Case cases[] = {
    {"50", 96, 50},   {"50px", 96, 50},  {"1in", 96, 96},     {"1in", 72, 72},   {"72pt", 96, 96},
    {"6pc", 96, 96},  {"2.54cm", 96, 96}, {"25.4mm", 96, 96}, {"10em", 96, 160}, {"10ex", 96, 80},
    {"1in", 0, 96},   {"1in", -5, 96},   {" 20 ", 96, 20},
  };
  for (const Case& c : cases)
  {
    const std::string text = std::string("<svg width='") + c.width + "' height='10'/>";
    const Image image = Parse(text, "px", c.dpi);
    ASSERT_TRUE(image) << c.width;
    EXPECT_NEAR(image->width, c.pixels, 1e-3) << c.width << " at " << c.dpi << " dpi";
  }
  // A NaN resolution is also replaced by 96, so one inch stays 96 pixels.
  const Image nanDpi = Parse("<svg width='1in' height='1in'/>", "px", std::nanf(""));
  ASSERT_TRUE(nanDpi);
  EXPECT_FLOAT_EQ(nanDpi->width, 96.0f);
}

TEST(SvgUnits, ResultIsInTheAskedUnits)
{
  struct Case
  {
    const char* units;
    float dpi;
    float width; // of a 96-pixel document, and the factor on its coordinates
  };
  // The document is 96 pixels, which is one inch at 96 dpi, or two inches at 48 dpi. That gives
  // 25.4 mm, 2.54 cm, 72 pt or 6 pc. A null, unknown or percent unit leaves pixels.
  const Case cases[] = {
    {"px", 96, 96}, {"in", 96, 1}, {"in", 48, 2}, {"mm", 96, 25.4f}, {"cm", 96, 2.54f}, {"pt", 96, 72},
    {"pc", 96, 6},  {nullptr, 96, 96}, {"furlong", 96, 96}, {"%", 96, 96},
  };
  for (const Case& c : cases)
  {
    // The line ends at (48, 96), so its bounds must be half and all of the converted size.
    const Image image = Parse("<svg width='96' height='96'><line x1='0' y1='0' x2='48' y2='96'/></svg>", c.units,
                              c.dpi);
    const char* name = c.units ? c.units : "(null)";
    ASSERT_TRUE(image) << name;
    EXPECT_NEAR(image->width, c.width, 1e-4) << name;
    EXPECT_NEAR(image->height, c.width, 1e-4) << name;
    const NSVGshape* shape = Shapes(image.get())[0];
    EXPECT_NEAR(shape->bounds[2], c.width / 2, 1e-4) << name;
    EXPECT_NEAR(shape->bounds[3], c.width, 1e-4) << name;
  }
}

TEST(SvgUnits, ViewBoxScalesAndAlignsTheContent)
{
  struct Case
  {
    const char* what;
    const char* root;         // attributes of the svg element
    float width, height;      // image size
    std::vector<float> rect;  // where the rect (10, 10, 20 by 20 in user units) ends up: left, top, right, bottom
  };
  // With the 200 by 100 viewport, meet uses the smaller scale 1 and leaves 100 spare. Centring
  // moves the rect by 50 (60 to 80), and xMax moves it by 100. Slice uses the larger scale 2, so
  // the rect spans 20 to 60. none scales x by 2 and y by 1. With no size and no view box, the
  // image takes the content's 20 by 20 extent and the content is moved to the origin.
  const Case cases[] = {
    {"same size", "width='100' height='100' viewBox='0 0 100 100'", 100, 100, {10, 10, 30, 30}},
    {"twice the size", "width='200' height='200' viewBox='0 0 100 100'", 200, 200, {20, 20, 60, 60}},
    {"view box origin moves the content", "width='100' height='100' viewBox='10 10 100 100'", 100, 100,
     {0, 0, 20, 20}},
    {"size from the view box", "viewBox='0 0 50 40'", 50, 40, {10, 10, 30, 30}},
    {"percentage size falls back to the view box", "width='100%' height='100%' viewBox='0 0 50 40'", 50, 40,
     {10, 10, 30, 30}},
    {"wide viewport: meet centres horizontally", "width='200' height='100' viewBox='0 0 100 100'", 200, 100,
     {60, 10, 80, 30}},
    {"xMinYMin meet", "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='xMinYMin meet'",
     200, 100, {10, 10, 30, 30}},
    {"xMaxYMax meet", "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='xMaxYMax'", 200,
     100, {110, 10, 130, 30}},
    {"slice fills and crops", "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='xMidYMin slice'",
     200, 100, {20, 20, 60, 60}},
    {"none stretches", "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='none'", 200, 100,
     {20, 10, 60, 30}},
    {"malformed view box is ignored", "width='100' height='100' viewBox='0 0 -5 100'", 100, 100,
     {10, 10, 30, 30}},
    {"view box with three numbers is ignored", "width='100' height='100' viewBox='0 0 50'", 100, 100,
     {10, 10, 30, 30}},
    {"no size and no view box: the content's extent", "", 20, 20, {0, 0, 20, 20}},
  };
  for (const Case& c : cases)
  {
    // c.root is spliced into the svg start tag; the rect is the same in every case.
    const Image image =
      Parse(std::string("<svg ") + c.root + "><rect x='10' y='10' width='20' height='20'/></svg>");
    ASSERT_TRUE(image) << c.what;
    EXPECT_NEAR(image->width, c.width, 1e-4) << c.what;
    EXPECT_NEAR(image->height, c.height, 1e-4) << c.what;
    const NSVGshape* shape = Shapes(image.get())[0];
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(shape->bounds[i], c.rect[i], 1e-4) << c.what << " bound " << i;
  }
}

TEST(SvgUnits, StrokesScaleWithTheViewBox)
{
  // The view box is drawn at twice its size, so width 3, dashes 2 and 4 and offset 1 all double.
  const Image image = Parse("<svg width='200' height='200' viewBox='0 0 100 100'>"
                            "<path d='M0 0 L10 0' stroke='red' stroke-width='3' stroke-dasharray='2 4'"
                            " stroke-dashoffset='1'/></svg>");
  ASSERT_TRUE(image);
  const NSVGshape* s = Shapes(image.get())[0];
  EXPECT_FLOAT_EQ(s->strokeWidth, 6);
  ASSERT_EQ(s->strokeDashCount, 2);
  EXPECT_FLOAT_EQ(s->strokeDashArray[0], 4);
  EXPECT_FLOAT_EQ(s->strokeDashArray[1], 8);
  EXPECT_FLOAT_EQ(s->strokeDashOffset, 2);
}

TEST(SvgUnits, PercentagesReferToTheViewport)
{
  // Without width and height, the viewport is the 200 by 100 view box. x = 10% of 200 = 20, y =
  // 10% of 100 = 10, and the rect is 100 wide and 50 high, so it ends at (120, 60).
  const Image image = Parse("<svg viewBox='0 0 200 100'><rect x='10%' y='10%' width='50%' height='50%'/>"
                            "<circle cx='0' cy='0' r='10%'/></svg>");
  ASSERT_TRUE(image);
  const std::vector<const NSVGshape*> shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 2u);
  const float rect[4] = {20, 10, 120, 60};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(shapes[0]->bounds[i], rect[i], 1e-4) << i;
  // A radius refers to the diagonal over the square root of two.
  const float r = 0.1f * std::sqrt((200.0f * 200.0f + 100.0f * 100.0f) / 2.0f);
  EXPECT_NEAR(shapes[1]->bounds[2], r, 1e-3);
}

TEST(SvgUnits, LengthsOfShapesUseUnitsToo)
{
  // At 96 dpi, 1in is 96 and 0.5in is 48. 12pt is 16 pixels, so the right edge is 112, and 2em is
  // 32 pixels, so the bottom is 80.
  const Image image = Parse("<svg width='200' height='200'><rect x='1in' y='0.5in' width='12pt' height='2em'/>"
                            "</svg>",
                            "px", 96);
  ASSERT_TRUE(image);
  const NSVGshape* s = Shapes(image.get())[0];
  const float expected[4] = {96, 48, 112, 80};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(s->bounds[i], expected[i], 1e-4) << i;
}

TEST(SvgUnits, NumbersIgnoreTheProcessLocale)
{
  // The current numeric locale is saved so it can be put back for the tests that follow.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
    << "the comma-decimal test locale is missing (LOCPATH should point at the build's locales)";
  double v = 0.0;
  const bool ok = ParseSvgNumber("1.5", v);
  // Parsing runs while the comma-decimal locale is active; the results must still use the dot.
  const Image image = Parse("<svg width='12.5' height='2,5'/>");
  // The locale is restored before any assertion, so a failing ASSERT that returns early cannot
  // leave it changed.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 1.5);
  ASSERT_TRUE(image);
  EXPECT_FLOAT_EQ(image->width, 12.5f);
  EXPECT_FLOAT_EQ(image->height, 0.0f); // "2,5" is no length
}

TEST(SvgUnits, NumberAndLengthGrammar)
{
  struct Case
  {
    const char* text;
    bool ok;
    double value;
    ESvgUnit unit;
  };
  // A space before a unit, a unit without a number, unknown or upper-case units, hex, doubled
  // signs and non-finite text are refused. 1e9 is the largest value accepted here, and 1.1e9 is
  // refused.
  const Case cases[] = {
    {"0", true, 0, ESvgUnit::User},       {"-1.25", true, -1.25, ESvgUnit::User}, {"+3", true, 3, ESvgUnit::User},
    {".5", true, 0.5, ESvgUnit::User},    {"5.", true, 5, ESvgUnit::User},        {"1e3", true, 1000, ESvgUnit::User},
    {"1E-2", true, 0.01, ESvgUnit::User}, {"2em", true, 2, ESvgUnit::Em},         {"3ex", true, 3, ESvgUnit::Ex},
    {"4%", true, 4, ESvgUnit::Percent},   {"5 px", false, 0, ESvgUnit::User},       {"1e9", true, 1e9, ESvgUnit::User},
    {"", false, 0, ESvgUnit::User},       {"px", false, 0, ESvgUnit::User},       {"5 5", false, 0, ESvgUnit::User},
    {"5qq", false, 0, ESvgUnit::User},    {"nan", false, 0, ESvgUnit::User},      {"inf", false, 0, ESvgUnit::User},
    {"1e400", false, 0, ESvgUnit::User},  {"1.1e9", false, 0, ESvgUnit::User},    {"0x10", false, 0, ESvgUnit::User},
    {"--1", false, 0, ESvgUnit::User},    {"5PX", false, 0, ESvgUnit::User},
  };
  for (const Case& c : cases)
  {
    SVGLength l;
    EXPECT_EQ(ParseSvgLength(c.text, l), c.ok) << '"' << c.text << '"';
    if (c.ok)
    {
      // The comparison is exact, so the parser must give the same double as the matching C++
      // literal.
      EXPECT_EQ(l.value, c.value) << c.text;
      EXPECT_EQ(l.unit, c.unit) << c.text;
    }
  }
}

// Values beyond float range must become signed infinity rather than undefined results; float max
// stays finite and NaN stays NaN.
TEST(SvgUnits, NarrowingToFloatSaturatesToInfinity)
{
  const double huge = 1e300;
  EXPECT_EQ(SvgToFloat(huge), std::numeric_limits<float>::infinity());
  EXPECT_EQ(SvgToFloat(-huge), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(SvgToFloat(1.5), 1.5f);
  EXPECT_EQ(SvgToFloat(static_cast<double>(std::numeric_limits<float>::max())), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(SvgToFloat(std::nan(""))));
}
