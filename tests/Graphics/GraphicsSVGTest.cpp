// Tests of SVG drawing on the recording backend: fitting, the walk over shapes and paths, holes, paints.
#include "Graphics/SVG/SVGDocument.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** A parsed document that frees itself. */
struct Document
{
  // mText is declared first, so it is initialised before the parser reads it. The parser takes a
  // mutable char pointer, which is why the document keeps its own copy of the text.
  explicit Document(std::string text) : mText(std::move(text)), mImage(nsvgParse(mText.data(), "px", 96.f)) {}
  ~Document() { nsvgDelete(mImage); }
  // Copying is deleted so that the image is freed exactly once.
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  ISVG Get() const { return ISVG(mImage); }

  std::string mText;
  NSVGimage* mImage;
};

std::string Svg(const std::string& body, int w = 100, int h = 100)
{
  // The width and height attributes set the document's size, which is 100 × 100 unless given.
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
         "'>" + body + "</svg>";
}

/** The windings set, in order: 1 for a hole, 0 for a solid. */
std::vector<double> Windings(const RecordingGraphics& ui)
{
  std::vector<double> windings;
  // Takes the first argument of each PathSetWinding operation, in recorded order.
  for (const Op& op : ui.OpsNamed("PathSetWinding"))
    windings.push_back(op.args[0]);
  return windings;
}

NSVGpaint ColorPaint(unsigned int color)
{
  // Zero-initialised, so every field except type and colour is zero.
  NSVGpaint paint{};
  paint.type = NSVG_PAINT_COLOR;
  paint.color = color;
  return paint;
}

class SVGDrawing : public ::testing::Test
{
protected:
  void Draw(const Document& doc, const IRECT& dest = IRECT(0, 0, 100, 100))
  {
    // Clearing the log means the operations checked afterwards come from DrawSVG alone.
    ASSERT_TRUE(doc.Get().IsValid()) << doc.mText;
    ui.ClearOps();
    ui.DrawSVG(doc.Get(), dest);
  }

  RecordingDelegate dlg;
  RecordingGraphics ui{dlg};
};

} // namespace

TEST_F(SVGDrawing, DocumentIsScaledToFitAtTheTopLeftAndTheTransformRestored)
{
  // A 100 × 50 document drawn into a 300 × 300 rectangle at 10, 20. The smaller ratio, min(300 /
  // 100, 300 / 50) = 3, keeps it whole, giving 300 × 150 at the top-left.
  const Document doc(Svg("<rect width='100' height='50' fill='red'/>", 100, 50));
  Draw(doc, IRECT(10, 20, 310, 320));
  const std::vector<Op> transforms = ui.OpsNamed("Transform");
  ASSERT_GE(transforms.size(), 3u);
  EXPECT_EQ(transforms[1].args, (std::vector<double>{3, 0, 0, 3, 10, 20}));
  // The last transform is the identity, which restores the state in force before drawing.
  EXPECT_EQ(transforms.back().args, (std::vector<double>{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(ui.OpsNamed("PathMoveTo")[0].args, (std::vector<double>{0, 0})); // in the document's units
  EXPECT_EQ(ui.TransformStackDepth(), 0);
}

TEST_F(SVGDrawing, EmptyDocumentsAndEmptyDestinationsDrawNothing)
{
  // A default ISVG holds no document.
  ui.DrawSVG(ISVG(), IRECT(0, 0, 10, 10));
  EXPECT_TRUE(ui.OpsNamed("PathFill").empty());
  const Document doc(Svg("<rect width='10' height='10'/>"));
  // A destination of zero width.
  Draw(doc, IRECT(0, 0, 0, 50));
  EXPECT_TRUE(ui.OpsNamed("PathFill").empty());
  EXPECT_EQ(ui.TransformStackDepth(), 0);
}

TEST_F(SVGDrawing, RotatedDocumentTurnsAboutItsCentre)
{
  const Document doc(Svg("<rect width='100' height='100'/>"));
  // Centre at 50, 50, size 100 × 100, turned by 90 degrees.
  ui.DrawRotatedSVG(doc.Get(), 50, 50, 100, 100, 90.0);
  // The transform in force for the fill maps the document's top-left corner to the top-right corner.
  std::vector<double> m;
  // Keeps the last transform before the first fill, which is the one the fill is drawn under.
  for (const Op& op : ui.mOps)
  {
    if (op.name == "PathFill")
      break;
    if (op.name == "Transform")
      m = op.args;
  }
  ASSERT_EQ(m.size(), 6u);
  // Turning 0, 0 clockwise about 50, 50: the offset -50, -50 becomes 50, -50, and adding the
  // centre gives 100, 0.
  EXPECT_NEAR(m[4], 100.0, 1e-9);
  EXPECT_NEAR(m[5], 0.0, 1e-9);
}

TEST_F(SVGDrawing, HiddenShapesDrawNothing)
{
  // One shape is hidden by visibility and the other by display.
  const Document doc(Svg("<rect width='10' height='10' fill='red' stroke='blue' visibility='hidden'/>"
                         "<rect width='10' height='10' fill='red' style='display:none'/>"));
  Draw(doc);
  EXPECT_TRUE(ui.OpsNamed("PathFill").empty());
  EXPECT_TRUE(ui.OpsNamed("PathStroke").empty());
  EXPECT_TRUE(ui.OpsNamed("PathMoveTo").empty());
}

TEST_F(SVGDrawing, HolesComeFromTheCrossingTest)
{
  struct Case
  {
    const char* name;
    const char* path;
    std::vector<double> windings;
  };
  // The arcs end 0.1 short of their start, because an arc that ends where it starts draws nothing.
  // Each outline's winding depends on how many other outlines contain it: an odd count makes a
  // hole, so three nested squares give 0, 1, 0.
  for (const Case& c : {
         // A ring: the inner outline lies inside the outer one, the outer inside nothing.
         Case{"ring", "M50 10 A40 40 0 1 1 49.9 10 Z M50 30 A20 20 0 1 1 49.9 30 Z", {0, 1}},
         Case{"squares side by side", "M0 0 H40 V40 H0 Z M60 0 H100 V40 H60 Z", {0, 0}},
         Case{"square in a square in a square", "M0 0 H90 V90 H0 Z M10 10 H80 V80 H10 Z M20 20 H70 V70 H20 Z",
              {0, 1, 0}},
       })
  {
    const Document doc(Svg(std::string("<path fill='black' d='") + c.path + "'/>"));
    Draw(doc);
    EXPECT_EQ(Windings(ui), c.windings) << c.name;
    ASSERT_EQ(ui.OpsNamed("PathFill").size(), 1u) << c.name;
    // args[4] is the fill rule; KeepWinding lets the per-subpath windings decide the holes.
    EXPECT_EQ(ui.OpsNamed("PathFill")[0].args[4], static_cast<double>(EPathFillRule::KeepWinding)) << c.name;
  }
}

TEST_F(SVGDrawing, EveryPathIsCubicSegmentsClosedWhenTheDocumentClosesIt)
{
  // An open polyline of two segments and a closed triangle.
  const Document doc(Svg("<path fill='none' stroke='black' d='M0 0 L30 0 L30 30'/>"
                         "<path fill='black' d='M40 40 L60 40 L60 60 Z'/>"));
  Draw(doc);
  EXPECT_EQ(ui.OpsNamed("PathCubicBezierTo").size(), 5u); // 2 + 3 (the closing segment)
  EXPECT_EQ(ui.OpsNamed("PathClose").size(), 1u);
  // args[4] is the end x of the first segment, which is 30.
  EXPECT_EQ(ui.OpsNamed("PathCubicBezierTo")[0].args[4], 30.0);
}

TEST_F(SVGDrawing, FillKeepsThePathForTheStrokeThatFollows)
{
  struct Case
  {
    const char* attributes;
    std::vector<std::string> calls;
    double preserve;
  };
  // args[5] of the fill is 1 when a stroke follows and reuses the path, and 0 when none does; -1
  // marks the case that has no fill to check.
  for (const Case& c : {Case{"fill='red' stroke='blue'", {"PathFill", "PathStroke"}, 1.0},
                        Case{"fill='red'", {"PathFill"}, 0.0}, Case{"fill='none' stroke='blue'", {"PathStroke"}, -1}})
  {
    const Document doc(Svg(std::string("<rect width='10' height='10' ") + c.attributes + "/>"));
    Draw(doc);
    std::vector<std::string> calls;
    // Keeps only fills and strokes in recorded order, so the check also proves the fill comes
    // before the stroke.
    for (const std::string& name : ui.OpNames())
      if (name == "PathFill" || name == "PathStroke")
        calls.push_back(name);
    EXPECT_EQ(calls, c.calls) << c.attributes;
    if (c.preserve >= 0)
    {
      EXPECT_EQ(ui.OpsNamed("PathFill")[0].args[5], c.preserve) << c.attributes;
    }
  }
}

TEST_F(SVGDrawing, StrokeOptionsAndDashesAreHandedOn)
{
  // An opacity of 0.5 gives alpha 128 (0.5 × 255 = 127.5, rounded); the line has a stroke and no
  // fill.
  const Document doc(Svg("<line x1='0' y1='0' x2='50' y2='0' stroke='black' stroke-width='3' "
                         "stroke-dasharray='4 2 1' opacity='0.5'/>"));
  Draw(doc);
  const std::vector<Op> strokes = ui.OpsNamed("PathStroke");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].args[0], 128.0); // alpha from the opacity
  EXPECT_EQ(strokes[0].args[4], 3.0);   // width
  EXPECT_GE(strokes[0].args[5], 3.0);   // the dashes, handed on
  EXPECT_EQ(strokes[0].args[6], 4.0);
}

TEST(SVGPattern, ColourTakesItsAlphaFromTheOpacityAlone)
{
  struct Case
  {
    unsigned int color;
    float opacity;
    IColor expected;
  };
  // Red sits in the low byte, so 0xff123456 gives red 0x56, green 0x34 and blue 0x12. The high
  // byte is ignored: 0x80 at opacity 1 gives alpha 255, and at 0.5 gives alpha 128. Opacity 2
  // clamps to 255, and -1 clamps to 0.
  for (const Case& c : {Case{0x80ff0000u, 1.f, IColor(255, 0, 0, 255)}, Case{0x80ff0000u, 0.5f, IColor(128, 0, 0, 255)},
                        Case{0xff123456u, 0.f, IColor(0, 0x56, 0x34, 0x12)},
                        Case{0xff000000u, 2.f, IColor(255, 0, 0, 0)}, Case{0xff000000u, -1.f, IColor(0, 0, 0, 0)}})
  {
    const IPattern pattern = Graphics::GetSVGPattern(ColorPaint(c.color), c.opacity);
    EXPECT_EQ(pattern.mType, EPatternKind::Solid);
    EXPECT_EQ(pattern.mNStops, 1);
    EXPECT_EQ(pattern.GetStop(0).mColor, c.expected) << std::hex << c.color << " at " << c.opacity;
  }
}

TEST(SVGPattern, GradientsKeepSixteenOpaqueStopsTheirSpreadAndTransform)
{
  std::vector<NSVGgradientStop> stops(20);
  // Stop i has red i, high byte 0x10 and offset i / 19, so stop 15 has red 15 and offset 15 / 19.
  for (int i = 0; i < 20; ++i)
    stops[i] = NSVGgradientStop{0x10000000u | static_cast<unsigned>(i), static_cast<float>(i) / 19.f};
  NSVGgradient gradient{{2.f, 0.f, 0.f, 4.f, 5.f, 6.f}, NSVG_SPREAD_REFLECT, 0.f, 0.f, 20, stops.data()};
  NSVGpaint paint{};
  paint.type = NSVG_PAINT_RADIAL_GRADIENT;
  paint.gradient = &gradient;

  // Neither the opacity of 0.25 nor the stops' 0x10 high byte reaches the alpha, which stays 255.
  const IPattern pattern = Graphics::GetSVGPattern(paint, 0.25f);
  EXPECT_EQ(pattern.mType, EPatternKind::Radial);
  EXPECT_EQ(pattern.mExtend, EPatternSpread::Reflect);
  // Only the first sixteen of the twenty stops are kept.
  ASSERT_EQ(pattern.mNStops, 16);
  EXPECT_EQ(pattern.GetStop(15).mColor, IColor(255, 15, 0, 0));
  EXPECT_FLOAT_EQ(pattern.GetStop(15).mOffset, 15.f / 19.f);
  // The gradient's transform is carried over unchanged.
  EXPECT_EQ(pattern.mTransform, IMatrix(2, 0, 0, 4, 5, 6));

  paint.type = NSVG_PAINT_LINEAR_GRADIENT;
  // The gradient is reused with a spread value outside the known kinds.
  gradient.spread = 7; // beyond the table: pad
  const IPattern linear = Graphics::GetSVGPattern(paint, 1.f);
  EXPECT_EQ(linear.mType, EPatternKind::Linear);
  EXPECT_EQ(linear.mExtend, EPatternSpread::Pad);
}
