// Tests of the drawing vocabulary: shapes on the path primitives, bitmap frames, text layout and transforms.
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

class DrawingTest : public ::testing::Test
{
protected:
  // Ops are cleared before each test, so every test starts from an empty log.
  void SetUp() override { ui.ClearOps(); }

  /** The path calls, each as "name a b ...", with coordinates rounded to 1/1000. */
  std::vector<std::string> PathCalls() const
  {
    std::vector<std::string> calls;
    for (const Op& op : ui.mOps)
    {
      // rfind with position 0 is a prefix test: only ops whose names begin with "Path" are kept.
      if (op.name.rfind("Path", 0) != 0)
        continue;
      std::string call = op.name;
      if (op.name != "PathStroke" && op.name != "PathFill")
        for (double a : op.args)
          call += " " + std::to_string(static_cast<long long>(std::lround(a * 1000.0)) / 1000.0).substr(0, 7);
      calls.push_back(call);
    }
    return calls;
  }

  IBitmap Strip(int w, int h, int frames, bool horizontal)
  {
    // The fixture owns the bitmap that the returned IBitmap points into, so each call replaces the
    // previous strip and only the latest one may still be drawn.
    mBitmap = std::make_unique<RecordingBitmap>(1, w, h, 1.f, 1.f, "strip");
    return IBitmap(mBitmap.get(), frames, horizontal, "strip");
  }

  RecordingDelegate dlg;
  // Declared after dlg so that the delegate exists before the graphics object built on it.
  RecordingGraphics ui{dlg};
  std::unique_ptr<RecordingBitmap> mBitmap;
};

// Keeps each call's text up to its first space; a call with no arguments is kept whole.
std::vector<std::string> Names(const std::vector<std::string>& calls)
{
  std::vector<std::string> names;
  for (const std::string& call : calls)
    names.push_back(call.substr(0, call.find(' ')));
  return names;
}

} // namespace

TEST_F(DrawingTest, RoundRectWithoutRadiiIsARectangle)
{
  // Without radii the round rectangle is drawn as four straight sides and a close.
  ui.DrawRoundRect(COLOR_BLACK, IRECT(0, 0, 10, 10), 0.f, 0.f, 0.f, 0.f);
  EXPECT_EQ(Names(PathCalls()), (std::vector<std::string>{"PathClear", "PathMoveTo", "PathLineTo", "PathLineTo",
                                                          "PathLineTo", "PathClose", "PathStroke"}));
  ui.ClearOps();
  ui.FillRoundRect(COLOR_BLACK, IRECT(0, 0, 10, 10), 5.f, 0.f, 0.f, 0.f);
  const std::vector<Op> arcs = ui.OpsNamed("PathArc");
  ASSERT_EQ(arcs.size(), 4u);
  // The rounded top left corner is an arc of radius 5 centred at (5, 5), from 270 to 360 degrees.
  EXPECT_EQ(arcs[0].args, (std::vector<double>{5, 5, 5, 270, 360, 0}));
  EXPECT_EQ(arcs[1].args, (std::vector<double>{10, 0, 0, 0, 90, 0})); // square corners: radius 0
  // The outline starts on the left edge just below the rounded corner, at (0, 5).
  EXPECT_EQ(ui.OpsNamed("PathMoveTo")[0].args, (std::vector<double>{0, 5}));
  EXPECT_EQ(ui.OpsNamed("PathFill").size(), 1u);
}

TEST_F(DrawingTest, EllipseWithoutRadiusAddsNothingAndKeepsTheTransformStack)
{
  // A zero radius returns before any transform is pushed, so nothing is recorded.
  ui.PathEllipse(10, 10, 0.f, 5.f);
  EXPECT_TRUE(ui.mOps.empty());
  EXPECT_EQ(ui.TransformStackDepth(), 0);

  ui.PathEllipse(10, 20, 4.f, 2.f, 0.f);
  EXPECT_EQ(ui.TransformStackDepth(), 0);
  const std::vector<Op> transforms = ui.OpsNamed("Transform");
  ASSERT_EQ(transforms.size(), 4u); // translate, rotate, scale, restore
  // After the translate and the scale, the matrix maps the unit circle onto radii 4 and 2 about
  // (10, 20); the final op restores the identity.
  EXPECT_EQ(transforms[2].args, (std::vector<double>{4, 0, 0, 2, 10, 20}));
  EXPECT_EQ(transforms[3].args, (std::vector<double>{1, 0, 0, 1, 0, 0}));
  // The path starts at the top of the unit circle.
  EXPECT_EQ(ui.OpsNamed("PathMoveTo")[0].args, (std::vector<double>{0, -1}));
}

TEST_F(DrawingTest, GridDrawsInsideLinesOnly)
{
  ui.DrawGrid(COLOR_BLACK, IRECT(0, 0, 10, 10), 5, 5);
  // Lines go only at multiples of the step inside the rectangle: a step of 5 in 10 gives just x 5
  // and y 5, and the edges are left out.
  EXPECT_EQ(PathCalls(), (std::vector<std::string>{"PathClear", "PathMoveTo 5.00000 0.00000",
                                                   "PathLineTo 5.00000 10.0000", "PathMoveTo 0.00000 5.00000",
                                                   "PathLineTo 10.0000 5.00000", "PathStroke"}));
  ui.ClearOps();
  ui.DrawGrid(COLOR_BLACK, IRECT(0, 0, 10, 10), 1, 0.5f);
  // Steps of 1 and 0.5 add no lines, only the clear and the stroke.
  EXPECT_EQ(Names(PathCalls()), (std::vector<std::string>{"PathClear", "PathStroke"}));
}

TEST_F(DrawingTest, LinesAtFractionsAndAngles)
{
  struct Case
  {
    std::function<void()> draw;
    std::vector<double> from, to;
  };
  // At fraction 0.55 of a 10-wide square the vertical line lands at x 5, and the horizontal one at
  // y 4.5, counted up from the bottom; fraction 3 is clamped to the right edge; radial angle 0
  // points up and 90 points right.
  const Case cases[] = {
    {[&] { ui.DrawVerticalLine(COLOR_BLACK, IRECT(0, 0, 10, 10), 0.55f); }, {5, 0}, {5, 10}},
    {[&] { ui.DrawHorizontalLine(COLOR_BLACK, IRECT(0, 0, 10, 10), 0.55f); }, {0, 4.5}, {10, 4.5}},
    {[&] { ui.DrawVerticalLine(COLOR_BLACK, IRECT(0, 0, 10, 10), 3.f); }, {10, 0}, {10, 10}},
    {[&] { ui.DrawRadialLine(COLOR_BLACK, 50, 50, 0, 10, 20); }, {50, 40}, {50, 30}},
    {[&] { ui.DrawRadialLine(COLOR_BLACK, 50, 50, 90, 10, 20); }, {60, 50}, {70, 50}},
  };
  for (const Case& c : cases)
  {
    ui.ClearOps();
    c.draw();
    const Op move = ui.OpsNamed("PathMoveTo").at(0);
    const Op line = ui.OpsNamed("PathLineTo").at(0);
    for (int i = 0; i < 2; ++i)
    {
      EXPECT_NEAR(move.args[static_cast<size_t>(i)], c.from[static_cast<size_t>(i)], 1e-4);
      EXPECT_NEAR(line.args[static_cast<size_t>(i)], c.to[static_cast<size_t>(i)], 1e-4);
    }
  }
}

TEST_F(DrawingTest, DataPlotStartsAtTheLeftEdge)
{
  const float ys[] = {0.f, 1.f, 0.5f};
  const float xs[] = {0.9f, 0.5f, 1.f};
  ui.DrawData(COLOR_BLACK, IRECT(0, 0, 100, 10), ys, 3, xs);
  // The first point is drawn at the left edge even though its x fraction is 0.9, and y 0 maps to
  // the bottom, 10.
  EXPECT_EQ(ui.OpsNamed("PathMoveTo")[0].args, (std::vector<double>{0, 10}));
  EXPECT_EQ(ui.OpsNamed("PathLineTo")[0].args, (std::vector<double>{50, 0}));
  ui.ClearOps();
  ui.DrawData(COLOR_BLACK, IRECT(0, 0, 100, 10), ys, 3);
  // Without x values the points are spread evenly: the third of three is at x 100, and y 0.5 gives
  // 5.
  EXPECT_EQ(ui.OpsNamed("PathLineTo")[1].args, (std::vector<double>{100, 5}));
  ui.ClearOps();
  ui.DrawData(COLOR_BLACK, IRECT(0, 0, 100, 10), ys, 0);
  EXPECT_TRUE(ui.mOps.empty());
}

TEST_F(DrawingTest, DottedShapesCarryOneDash)
{
  ui.DrawDottedRect(COLOR_RED, IRECT(0, 0, 10, 10), nullptr, 2.f, 3.f);
  const Op stroke = ui.OpsNamed("PathStroke").at(0);
  // The stroke's arguments carry thickness at index 4, dash count at 5 and dash length at 6.
  EXPECT_EQ(stroke.args[4], 2.0); // thickness
  EXPECT_EQ(stroke.args[5], 1.0); // one dash
  EXPECT_EQ(stroke.args[6], 3.0); // of this length
  EXPECT_EQ(stroke.args[1], 255.0);
}

TEST_F(DrawingTest, BitmapFramesAreClampedAndTakenFromTheStrip)
{
  const IBitmap vertical = Strip(48, 2880, 60, false);
  struct Case
  {
    int frame;
    double srcX, srcY;
  };
  // Frames count from 1, and each of the 60 frames is 48 high: 0 and 1 both give the top, -5 is
  // clamped to frame 1, 31 gives 30 × 48 = 1440, and 63 is clamped to 60, giving 59 × 48 = 2832.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {-5, 0, 0}, {31, 0, 1440}, {63, 0, 2832}};
  for (const Case& c : cases)
  {
    ui.ClearOps();
    ui.DrawBitmap(vertical, IRECT(0, 0, 48, 48), c.frame, &BLEND_50);
    const Op draw = ui.OpsNamed("DrawBitmap").at(0);
    EXPECT_EQ(draw.args[4], c.srcX) << c.frame;
    EXPECT_EQ(draw.args[5], c.srcY) << c.frame;
    // BLEND_50 reaches the backend as a weight of 0.5.
    EXPECT_EQ(draw.args[6], 0.5);
  }
  ui.ClearOps();
  ui.DrawBitmap(Strip(300, 20, 3, true), IRECT(0, 0, 100, 20), 3);
  // In a horizontal strip of three 100-wide frames, frame 3 starts at x 200.
  EXPECT_EQ(ui.OpsNamed("DrawBitmap").at(0).args[4], 200.0);
  ui.ClearOps();
  // A default IBitmap draws nothing.
  ui.DrawBitmap(IBitmap(), IRECT(0, 0, 10, 10), 1);
  EXPECT_TRUE(ui.mOps.empty());
}

TEST_F(DrawingTest, FittedAndRotatedBitmapsDrawUnderATemporaryTransform)
{
  const IBitmap bitmap = Strip(20, 10, 1, false);
  ui.DrawFittedBitmap(bitmap, IRECT(100, 100, 140, 130));
  const std::vector<Op> transforms = ui.OpsNamed("Transform");
  ASSERT_EQ(transforms.size(), 3u);
  // A 20 by 10 bitmap fitted into 40 by 30 is scaled by 2 and 3 about (100, 100), then drawn at
  // its own size.
  EXPECT_EQ(transforms[1].args, (std::vector<double>{2, 0, 0, 3, 100, 100}));
  EXPECT_EQ(ui.OpsNamed("DrawBitmap").at(0).args, (std::vector<double>{0, 0, 20, 10, 0, 0, 1}));
  EXPECT_EQ(transforms[2].args, (std::vector<double>{1, 0, 0, 1, 0, 0}));

  ui.ClearOps();
  ui.DrawRotatedBitmap(bitmap, 50, 50, 90);
  // The rotated bitmap is drawn centred on the origin of its temporary transform, and the
  // transform stack is back to empty afterwards.
  EXPECT_EQ(ui.OpsNamed("DrawBitmap").at(0).args, (std::vector<double>{-10, -5, 10, 5, 0, 0, 1}));
  EXPECT_EQ(ui.TransformStackDepth(), 0);
}

TEST_F(DrawingTest, TransformsMultiplyAndRestoreOnlyWhatWasSaved)
{
  ui.PathTransformTranslate(10, 0);
  ui.PathTransformSave();
  ui.PathTransformScale(2);
  // The scale is multiplied onto the saved translation, so x keeps its offset of 10.
  EXPECT_EQ(ui.GetTransform(), IMatrix(2, 0, 0, 2, 10, 0));
  ui.PathTransformRestore();
  EXPECT_EQ(ui.GetTransform(), IMatrix(1, 0, 0, 1, 10, 0));
  ui.ClearOps();
  // A restore with nothing saved records no op and leaves the transform as it was.
  ui.PathTransformRestore(); // more restores than saves
  EXPECT_TRUE(ui.mOps.empty());
  EXPECT_EQ(ui.GetTransform(), IMatrix(1, 0, 0, 1, 10, 0));

  ui.PathTransformSave();
  // Resetting with true also drops the saved transform, leaving an empty stack and the identity.
  ui.PathTransformReset(true);
  EXPECT_EQ(ui.TransformStackDepth(), 0);
  EXPECT_EQ(ui.GetTransform(), IMatrix());
  ui.PathTransformMatrix(IMatrix(1, 0, 0, 1, 3, 4));
  ui.PathTransformSkew(0, 0);
  // A zero skew leaves the matrix unchanged.
  EXPECT_EQ(ui.GetTransform(), IMatrix(1, 0, 0, 1, 3, 4));
}

TEST_F(DrawingTest, TextSkipsEmptyStringsAndMeasuresThroughTheBackend)
{
  ui.DrawText(DEFAULT_TEXT, "", IRECT(0, 0, 10, 10));
  ui.DrawText(DEFAULT_TEXT, nullptr, IRECT(0, 0, 10, 10));
  EXPECT_TRUE(ui.mOps.empty());
  IRECT bounds(1, 2, 3, 4);
  // Measuring an empty string gives 0 and leaves the bounds untouched.
  EXPECT_FLOAT_EQ(ui.MeasureText(DEFAULT_TEXT, "", bounds), 0.f);
  EXPECT_EQ(bounds, IRECT(1, 2, 3, 4));
  // The recording backend reports 21 for these three characters.
  EXPECT_FLOAT_EQ(ui.MeasureText(DEFAULT_TEXT, "abc", bounds), 21.f);
  ui.DrawText(DEFAULT_TEXT, "x", 5, 6);
  // Text drawn at a point gets a rectangle whose left and right are both that x.
  EXPECT_EQ(ui.OpsNamed("DoDrawText").at(0).args[0], 5.0);
  EXPECT_EQ(ui.OpsNamed("DoDrawText").at(0).args[2], 5.0);
}

TEST_F(DrawingTest, RotatedTextKeepsItsAlignment)
{
  IText text(14.f, COLOR_BLACK, "Roboto-Regular", ETextAlign::Left, ETextVAlign::Top, 90.f);
  IRECT rect(0, 0, 40, 10);
  double tx = 0.0, ty = 0.0;
  // Turned 90 degrees, the 40 by 10 text box becomes (-10, 0, 0, 40) about an origin moved to
  // (110, 100), so its left-top anchor stays at the box's top left corner.
  ui.CalculateTextRotation(text, IRECT(100, 100, 200, 200), rect, tx, ty);
  EXPECT_NEAR(rect.L, -10, 1e-4);
  EXPECT_NEAR(rect.T, 0, 1e-4);
  EXPECT_NEAR(rect.R, 0, 1e-4);
  EXPECT_NEAR(rect.B, 40, 1e-4);
  EXPECT_NEAR(tx, 110, 1e-4);
  EXPECT_NEAR(ty, 100, 1e-4);

  IRECT unrotated(0, 0, 40, 10);
  tx = ty = 7.0;
  // Unrotated text leaves the rectangle and the preset translation untouched.
  ui.CalculateTextRotation(DEFAULT_TEXT, IRECT(100, 100, 200, 200), unrotated, tx, ty);
  EXPECT_EQ(unrotated, IRECT(0, 0, 40, 10));
  EXPECT_EQ(tx, 7.0);

  IRECT measured(0, 0, 40, 10);
  ui.DoMeasureTextRotation(text, IRECT(100, 100, 200, 200), measured);
  // Measuring turned text moves the measured box to the top left corner of the bounds.
  EXPECT_NEAR(measured.L, 100, 1e-4);
  EXPECT_NEAR(measured.T, 100, 1e-4);
}

TEST_F(DrawingTest, BitmapedTextDrawsOneFramePerCharacter)
{
  const IBitmap font = Strip(8, 12 * 96, 96, false);
  IText text;
  text.mAlign = ETextAlign::Left;
  // Characters sit 8 wide with 1 of spacing; each one's frame is its character code minus 31, so
  // 'A' (65) is frame 34.
  ui.DrawBitmapedText(font, IRECT(0, 0, 20, 12), text, nullptr, "AB", false, false, 8, 12, 1);
  const std::vector<Op> draws = ui.OpsNamed("DrawBitmap");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args[0], 0.0);
  EXPECT_EQ(draws[1].args[0], 9.0);                // width plus spacing
  EXPECT_EQ(draws[0].args[5], (34 - 1) * 12.0);    // frame 34
  EXPECT_EQ(draws[1].args[5], (35 - 1) * 12.0);    // frame 35

  ui.ClearOps();
  // A 4-wide rectangle holds no 8-wide character, so nothing is drawn.
  ui.DrawBitmapedText(font, IRECT(0, 0, 4, 12), text, nullptr, "AB", false, false, 8, 12, 0);
  EXPECT_TRUE(ui.mOps.empty()); // not one character fits
}

TEST_F(DrawingTest, LayersRedirectDrawingAndRestoreTheClip)
{
  ui.AttachControl(new ProbeControl(IRECT(0, 0, 50, 50)));
  ui.Tick(); // sets the drawing region
  ui.ClearOps();
  auto bitmap = std::unique_ptr<APIBitmap>(ui.CreateAPIBitmap(20, 20, 1.f, 1.0, false));
  ILayer layer(std::move(bitmap), IRECT(5, 5, 25, 25), nullptr, IRECT());
  ui.PushLayer(&layer);
  ui.PathClipRegion(IRECT(10, 10, 100, 100));
  // Clipping inside the layer is cut to the layer's bounds: (10, 10, 100, 100) within (5, 5, 25,
  // 25) gives (10, 10, 25, 25).
  EXPECT_EQ(ui.OpsNamed("Clip").back().args, (std::vector<double>{10, 10, 25, 25}));
  EXPECT_EQ(ui.PopLayer(), &layer);
  // Popping the layer restores the clip to the drawing region, the 50 by 50 control grown by 1 on
  // every side.
  EXPECT_EQ(ui.OpsNamed("Clip").back().args, (std::vector<double>{-1, -1, 51, 51}));
  // The layer is updated once on the push and once on the pop.
  EXPECT_EQ(ui.OpsNamed("UpdateLayer").size(), 2u);
  EXPECT_EQ(ui.PopLayer(), nullptr); // empty stack: still back to the region
}
