// Tests of the backend's paths and paints in pixels: colours and blends, gradients, arcs, windings, strokes,
// clipping, dashed shapes and the fast drop shadow.
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

using PathTest = DrawingTest;

/** A two-stop gradient from black to white (or the given colours) with a transform. */
IPattern Gradient(EPatternKind kind, const IMatrix& transform, IColor from = COLOR_BLACK, IColor to = COLOR_WHITE)
{
  IPattern pattern(kind);
  pattern.AddStop(from, 0.f);
  pattern.AddStop(to, 1.f);
  pattern.mTransform = transform;
  return pattern;
}

} // namespace

TEST_F(PathTest, BlendWeightScalesTheAlphaOfSolidFillsAndStrokes)
{
  Open(60, 20);
  const IBlend half(EBlend::SrcOver, 0.5f);
  const Image frame = DrawScene([&](Graphics& g) {
    g.FillRect(IColor(255, 0, 0, 0), IRECT(0, 0, 20, 20), &half);
    g.FillRect(IColor(128, 0, 255, 0), IRECT(20, 0, 40, 20));
    g.DrawLine(IColor(255, 0, 0, 0), 40, 10, 60, 10, &half, 4.f);
  });
  EXPECT_TRUE(frame.At(10, 10).Near(Pixel{0, 0, 0, 128}, 1)) << frame.At(10, 10);
  EXPECT_TRUE(frame.At(30, 10).Near(Pixel{0, 128, 0, 128}, 1)) << frame.At(30, 10); // premultiplied
  EXPECT_TRUE(frame.At(50, 10).Near(Pixel{0, 0, 0, 128}, 1)) << frame.At(50, 10);
  EXPECT_EQ(frame.At(50, 15), kClear);
}

TEST_F(PathTest, BlendMethodsComposeAsTheirNamesSay)
{
  // Opaque red is drawn over a frame whose left half is opaque blue and whose right half is empty.
  struct Case
  {
    EBlend method;
    Pixel left;
    Pixel right;
  };
  const Pixel magenta{255, 0, 255, 255};
  for (const Case& c : {Case{EBlend::SrcOver, kRed, kRed}, Case{EBlend::SrcIn, kRed, kClear},
                        Case{EBlend::SrcOut, kClear, kRed}, Case{EBlend::SrcAtop, kRed, kClear},
                        Case{EBlend::DstOver, kBlue, kRed}, Case{EBlend::DstIn, kBlue, kClear},
                        Case{EBlend::DstOut, kClear, kClear}, Case{EBlend::DstAtop, kBlue, kRed},
                        Case{EBlend::Add, magenta, kRed}, Case{EBlend::XOR, kClear, kRed},
                        Case{static_cast<EBlend>(42), kRed, kRed}})
  {
    Open(40, 10);
    const IBlend blend(c.method, 1.f);
    const Image frame = DrawScene([&](Graphics& g) {
      g.FillRect(COLOR_BLUE, IRECT(0, 0, 20, 10));
      g.FillRect(COLOR_RED, IRECT(0, 0, 40, 10), &blend);
      // The operation is back to source-over afterwards.
      g.FillRect(COLOR_BLUE, IRECT(0, 9, 40, 10));
    });
    EXPECT_EQ(frame.At(10, 5), c.left) << static_cast<int>(c.method);
    EXPECT_EQ(frame.At(30, 5), c.right) << static_cast<int>(c.method);
    EXPECT_EQ(frame.At(30, 9), kBlue) << static_cast<int>(c.method);
  }
}

TEST_F(PathTest, LinearGradientsRunAlongThePatternsUnitYAxis)
{
  Open(40, 200);
  // User space y 50 .. 150 onto the unit 0 .. 1: u = 0.01 y - 0.5.
  const IPattern scaled = Gradient(EPatternKind::Linear, IMatrix(1, 0, 0, 0.01, 0, -0.5));
  const IPattern identity = Gradient(EPatternKind::Linear, IMatrix());
  const Image frame = DrawScene([&](Graphics& g) {
    g.PathRect(IRECT(0, 0, 20, 200));
    g.PathFill(scaled);
    g.PathRect(IRECT(20, 0, 40, 200));
    g.PathFill(identity);
  });
  EXPECT_EQ(frame.At(10, 40).r, 0);
  EXPECT_NEAR(frame.At(10, 100).r, 128, 3);
  EXPECT_NEAR(frame.At(10, 75).r, 64, 3);
  EXPECT_EQ(frame.At(10, 160).r, 255);
  EXPECT_EQ(frame.At(10, 100).a, 255);
  EXPECT_EQ(frame.At(30, 5).r, 255); // the identity's gradient is over after one unit
}

TEST_F(PathTest, RadialGradientsTakeTheirRadiiFromTheStopsAndTheTransform)
{
  Open(100, 100);
  // Unit space is user space about (50, 50) scaled by 1/40; the first stop at 0.25 gives the inner radius 10.
  IPattern radial = Gradient(EPatternKind::Radial, IMatrix(1.0 / 40, 0, 0, 1.0 / 40, -50.0 / 40, -50.0 / 40),
                             COLOR_RED, COLOR_BLUE);
  radial.mStops[0].mOffset = 0.25f;
  // A middle stop is not used: only the first and the last are.
  radial.mStops[2] = radial.mStops[1];
  radial.mStops[1] = IGradientStop{COLOR_GREEN, 0.5f};
  radial.mNStops = 3;
  const Image frame = DrawScene([&](Graphics& g) {
    g.PathRect(IRECT(0, 0, 100, 100));
    g.PathFill(radial);
  });
  EXPECT_EQ(frame.At(55, 50), kRed);
  EXPECT_EQ(frame.At(50, 95), kBlue);
  // Linear in the radius from 10 to 40: the pixel centre at 25.5 is 15.5 / 30 of the way.
  const Pixel middle = frame.At(75, 50);
  EXPECT_NEAR(middle.r, 123, 3);
  EXPECT_NEAR(middle.b, 132, 3);
  EXPECT_EQ(middle.g, 0);
}

TEST_F(PathTest, ArcsRunClockwiseFromTwelveOClock)
{
  Open(100, 100);
  const Image frame = DrawScene([](Graphics& g) {
    g.PathMoveTo(50, 50);
    g.PathArc(50, 50, 20, 0, 90, EWinding::CW);
    g.PathClose();
    g.PathFill(IPattern(COLOR_RED));
  });
  EXPECT_EQ(frame.At(60, 40), kRed);   // the top-right quarter
  EXPECT_EQ(frame.At(40, 40), kClear);
  EXPECT_EQ(frame.At(60, 60), kClear);
  EXPECT_EQ(frame.At(40, 60), kClear);
}

TEST_F(PathTest, FillRulesDecideTheWindingOfTheLastSubPath)
{
  struct Case
  {
    EPathFillRule rule;
    bool innerIsHole;
  };
  for (const Case& c : {Case{EPathFillRule::KeepWinding, true}, Case{EPathFillRule::Solid, false}})
  {
    Open(60, 60);
    const Image frame = DrawScene([&](Graphics& g) {
      g.PathRect(IRECT(0, 0, 60, 60));
      g.PathRect(IRECT(20, 20, 40, 40));
      g.PathSetWinding(true);
      g.PathFill(IPattern(COLOR_RED), IFillOptions(c.rule, false));
    });
    EXPECT_EQ(frame.At(10, 10), kRed);
    EXPECT_EQ(frame.At(30, 30), c.innerIsHole ? kClear : kRed) << static_cast<int>(c.rule);
  }
}

TEST_F(PathTest, PreserveKeepsThePathForTheNextStroke)
{
  for (const bool preserve : {true, false})
  {
    Open(60, 60);
    const Image frame = DrawScene([&](Graphics& g) {
      g.PathRect(IRECT(10, 10, 50, 50));
      g.PathFill(IPattern(COLOR_RED), IFillOptions(EPathFillRule::Solid, preserve));
      g.PathStroke(IPattern(COLOR_BLUE), 4.f);
    });
    EXPECT_EQ(frame.At(30, 30), kRed);
    EXPECT_EQ(frame.At(30, 9), preserve ? kBlue : kClear) << preserve;
  }
}

TEST_F(PathTest, CapsAndJoinsFollowTheStrokeOptions)
{
  struct Case
  {
    EStrokeCap cap;
    EStrokeJoin join;
    bool beyondEnd;   // the cap reaches past the end point
    bool cornerTip;   // the join fills the outer corner
  };
  for (const Case& c : {Case{EStrokeCap::Butt, EStrokeJoin::Miter, false, true},
                        Case{EStrokeCap::Square, EStrokeJoin::Bevel, true, false},
                        Case{EStrokeCap::Round, EStrokeJoin::Round, true, false}})
  {
    Open(80, 80);
    IStrokeOptions options;
    options.mCapOption = c.cap;
    options.mJoinOption = c.join;
    const Image frame = DrawScene([&](Graphics& g) {
      g.PathMoveTo(10, 20);
      g.PathLineTo(60, 20);
      g.PathLineTo(60, 70);
      g.PathStroke(IPattern(COLOR_RED), 10.f, options);
    });
    const std::string what = std::to_string(static_cast<int>(c.cap)) + "/" + std::to_string(static_cast<int>(c.join));
    EXPECT_EQ(frame.At(30, 20), kRed) << what;
    EXPECT_EQ(frame.At(7, 20).a > 128, c.beyondEnd) << what;
    EXPECT_EQ(frame.At(64, 16).a > 128, c.cornerTip) << what;
  }
}

TEST_F(PathTest, ATranslucentStrokeIsDrawnInOnePass)
{
  // One pass per stroke, as the editor's renderer on its other platform draws: where the stroke crosses itself it
  // is laid twice.
  Open(60, 60);
  const Image frame = DrawScene([&](Graphics& g) {
    g.PathMoveTo(10, 10);
    g.PathLineTo(50, 50);
    g.PathLineTo(50, 10);
    g.PathLineTo(10, 50);
    g.PathStroke(IPattern(IColor(128, 255, 0, 0)), 6.f);
  });
  EXPECT_TRUE(frame.At(20, 20).Near(Pixel{128, 0, 0, 128}, 1)) << frame.At(20, 20);
  EXPECT_TRUE(frame.At(30, 30).Near(Pixel{192, 0, 0, 192}, 1)) << frame.At(30, 30);
}

TEST_F(PathTest, DrawingStaysInsideTheClip)
{
  Open(60, 60);
  const Image frame = DrawScene([](Graphics& g) {
    g.PathClipRegion(IRECT(10, 20, 30, 40));
    g.FillRect(COLOR_RED, IRECT(0, 0, 60, 60));
  });
  EXPECT_EQ(frame.OpaqueBounds(), IRECT(10, 20, 30, 40));
}

TEST_F(PathTest, DottedLinesDrawEveryOtherPiece)
{
  struct Case
  {
    float dash;
    std::string pattern; // one character per 5 units along the line: # drawn, . not
  };
  for (const Case& c : {Case{10.f, "##..##..##..##..##.."}, Case{25.f, "#####.....#####....."},
                        Case{70.f, "...................."}, Case{0.f, "...................."},
                        Case{-5.f, "...................."}})
  {
    Open(100, 10);
    const Image frame = DrawScene([&](Graphics& g) { g.DrawDottedLine(COLOR_RED, 0, 5, 100, 5, nullptr, 2.f, c.dash); });
    std::string seen;
    for (int x = 2; x < 100; x += 5)
      seen += frame.At(x, 5).a > 128 ? '#' : '.';
    EXPECT_EQ(seen, c.pattern) << "dash " << c.dash;
  }
}

TEST_F(PathTest, DottedRectanglesWalkTheOutlineClockwise)
{
  Open(60, 40);
  const Image frame = DrawScene([](Graphics& g) {
    g.DrawDottedRect(COLOR_RED, IRECT(10, 10, 50, 30), nullptr, 1.f, 5.f);
  });
  // Four pieces along the top from the left (10-15 ... 40-45), two down the right side (10-15, 20-25), four
  // along the bottom from the right (50-45 ... 20-15), two up the left side (30-25, 20-15).
  struct Probe
  {
    int x, y;
    bool drawn;
  };
  for (const Probe& p : {Probe{12, 10, true}, Probe{17, 10, false}, Probe{42, 10, true}, Probe{47, 10, false},
                         Probe{50, 12, true}, Probe{50, 17, false}, Probe{50, 22, true}, Probe{47, 30, true},
                         Probe{42, 30, false}, Probe{17, 30, true}, Probe{12, 30, false}, Probe{10, 27, true},
                         Probe{10, 22, false}, Probe{30, 20, false}})
    EXPECT_EQ(frame.At(p.x, p.y).a > 100, p.drawn) << p.x << ", " << p.y;
}

TEST_F(PathTest, FastDropShadowIsASoftBoxMovedByTheOffset)
{
  Open(100, 100);
  const Image frame = DrawScene([](Graphics& g) {
    g.DrawFastDropShadow(IRECT(20, 20, 60, 60), IRECT(0, 0, 100, 100), 2.f, 0.f, 10.f);
  });
  const Pixel centre = frame.At(42, 42);
  EXPECT_NEAR(centre.a, 128, 2); // the shadow colour's alpha
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(frame.At(2, 2).a, 0);
  // Symmetric about the moved box (22, 22, 62, 62): pixel centres 2.5 units outside its left and right edges.
  EXPECT_NEAR(frame.At(19, 42).a, frame.At(64, 42).a, 2);
  EXPECT_GT(frame.At(64, 42).a, 0);
  EXPECT_LT(frame.At(64, 42).a, 100);
}
