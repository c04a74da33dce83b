// Tests of SVG documents drawn through the backend: loaded with the parser the backend gives the engine, then
// shapes, holes, gradients, strokes and opacity in pixels.
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

class SVGTest : public DrawingTest
{
protected:
  /** The document drawn into the whole 100 × 100 editor. */
  Image DrawDocument(const std::string& name, const std::string& body)
  {
    Open(100, 100);
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>";
    const ISVG svg = UI().LoadSVG(name.c_str(), static_cast<const void*>(text.c_str()), static_cast<int>(text.size()));
    EXPECT_TRUE(svg.IsValid()) << "the backend gave the engine its SVG parser";
    return DrawScene([&](Graphics& g) { g.DrawSVG(svg, IRECT(0, 0, 100, 100)); });
  }
};

} // namespace

TEST_F(SVGTest, ARingHasAHole)
{
  const Image frame = DrawDocument("ring", "<path fill='red' d='M50 10 A40 40 0 1 1 49.99 10 Z "
                                           "M50 30 A20 20 0 1 1 49.99 30 Z'/>");
  EXPECT_EQ(frame.At(50, 50), kClear);
  EXPECT_EQ(frame.At(50, 20), kRed);
  EXPECT_EQ(frame.At(15, 50), kRed);
  EXPECT_EQ(frame.At(5, 5), kClear);
}

TEST_F(SVGTest, GradientsStrokesAndOpacity)
{
  const Image frame = DrawDocument(
    "mixed", "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
             "<stop offset='1' stop-color='blue'/></linearGradient></defs>"
             "<rect x='0' y='0' width='100' height='20' fill='url(#g)'/>"
             "<rect x='20' y='40' width='60' height='20' fill='none' stroke='blue' stroke-width='4'/>"
             "<rect x='0' y='80' width='100' height='20' fill='red' opacity='0.5'/>");
  EXPECT_TRUE(frame.At(1, 10).Near(kRed, 6)) << frame.At(1, 10);
  EXPECT_TRUE(frame.At(98, 10).Near(kBlue, 6)) << frame.At(98, 10);
  EXPECT_NEAR(frame.At(50, 10).r, 128, 6);
  EXPECT_EQ(frame.At(50, 40), kBlue);
  EXPECT_EQ(frame.At(50, 50), kClear);
  EXPECT_TRUE(frame.At(50, 90).Near(Pixel{128, 0, 0, 128}, 1)) << frame.At(50, 90);
}

TEST_F(SVGTest, DocumentsThatDoNotParseGiveNothingToDraw)
{
  Open(100, 100);
  const char* broken = "<html><svg></svg></html>";
  const ISVG svg = UI().LoadSVG("broken", static_cast<const void*>(broken), static_cast<int>(std::strlen(broken)));
  EXPECT_FALSE(svg.IsValid());
  const Image frame = DrawScene([&](Graphics& g) { g.DrawSVG(svg, IRECT(0, 0, 100, 100)); });
  EXPECT_EQ(frame.CountOpaque(0), 0);
}
