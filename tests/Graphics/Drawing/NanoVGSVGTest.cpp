// Tests of SVG documents drawn through the backend: loaded with the parser the backend gives the engine, then
// shapes, holes, gradients, strokes and opacity in pixels.
#include "DrawingTestSupport.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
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
    // The root's width and height match the editor, so at scale 1 the tests can probe document
    // coordinates as pixels.
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>";
    const ISVG svg = UI().LoadSVG(name.c_str(), static_cast<const void*>(text.c_str()), static_cast<int>(text.size()));
    // EXPECT lets the draw run anyway; an invalid SVG then draws nothing.
    EXPECT_TRUE(svg.IsValid()) << "the backend gave the engine its SVG parser";
    return DrawScene([&](Graphics& g) { g.DrawSVG(svg, IRECT(0, 0, 100, 100)); });
  }
};

} // namespace

TEST_F(SVGTest, ARingHasAHole)
{
  const Image frame = DrawDocument("ring", "<path fill='red' d='M50 10 A40 40 0 1 1 49.99 10 Z "
                                           "M50 30 A20 20 0 1 1 49.99 30 Z'/>");
  // The probes are (50, 50) at the centre, (50, 20) and (15, 50) at 30 and 35 units out, and (5,
  // 5) outside the outer circle of radius 40.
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
  // A gradient with no coordinates runs left to right across the rectangle's width.
  EXPECT_TRUE(frame.At(1, 10).Near(kRed, 6)) << frame.At(1, 10);
  EXPECT_TRUE(frame.At(98, 10).Near(kBlue, 6)) << frame.At(98, 10);
  EXPECT_NEAR(frame.At(50, 10).r, 128, 6);
  // The 4-wide stroke is centred on the edge at y = 40, so it covers y 38 to 42.
  EXPECT_EQ(frame.At(50, 40), kBlue);
  // (50, 50) is inside the unfilled rectangle, which shows through as clear.
  EXPECT_EQ(frame.At(50, 50), kClear);
  // Red at opacity 0.5 is stored premultiplied, giving 128, 0, 0, 128.
  EXPECT_TRUE(frame.At(50, 90).Near(Pixel{128, 0, 0, 128}, 1)) << frame.At(50, 90);
}

TEST_F(SVGTest, DocumentsThatDoNotParseGiveNothingToDraw)
{
  Open(100, 100);
  // The root element is not svg, so parsing fails.
  const char* broken = "<html><svg></svg></html>";
  const ISVG svg = UI().LoadSVG("broken", static_cast<const void*>(broken), static_cast<int>(std::strlen(broken)));
  EXPECT_FALSE(svg.IsValid());
  const Image frame = DrawScene([&](Graphics& g) { g.DrawSVG(svg, IRECT(0, 0, 100, 100)); });
  EXPECT_EQ(frame.CountOpaque(0), 0);
}

TEST_F(SVGTest, AnSVGBackgroundDrawsItsFileUnderTheControls)
{
  // 100 by 50: fitted into the 100 by 100 editor at scale 1, over its top half.
  TempFolder folder;
  const std::string path = folder.File("background.svg");
  // The temporary stream is flushed and closed at the end of this statement, before the file is
  // read.
  std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                         "<rect x='0' y='0' width='50' height='50' fill='red'/>"
                         "<rect x='50' y='0' width='50' height='50' fill='blue'/></svg>";
  Open(100, 100);
  UI().AttachControl(new DrawFuncControl(IRECT(40, 20, 60, 30), [](Graphics& g, const IRECT& r) {
    g.FillRect(COLOR_GREEN, r);
  }));
  // The background is attached after the control and still drawn beneath it.
  UI().AttachSVGBackground(path.c_str());
  mEditor->RenderAll();
  const Image frame = Frame();
  EXPECT_EQ(frame.At(10, 10), kRed);
  EXPECT_EQ(frame.At(90, 40), kBlue);
  EXPECT_EQ(frame.At(50, 25), kGreen) << "the background is drawn first";
  EXPECT_EQ(frame.At(50, 75), kClear);
}
