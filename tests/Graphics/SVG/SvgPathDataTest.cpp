// Tests of the path data grammar: every command, relative forms, implicit repeats, arcs and malformed data.
#include "Graphics/SVG/SVGOutline.h"
#include "Graphics/SVG/SVGPathData.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plug::graphics;
using namespace plug::test;

namespace {

// One sub-path as seen by the tests: the x,y pairs of its on-curve points and whether Z closed it.
struct Sub
{
  std::vector<double> anchors; // on-curve points: start and each segment's end
  bool closed;
};

// Parses d into an outline allowed the document's point limit and keeps only on-curve points.
// Every segment is stored as a cubic, so after the start point each segment adds two controls and
// an end, placing on-curve points at indices 0, 3, 6 and so on. pts holds x,y pairs, so point i
// starts at pts[i * 2]. If complete is given it receives whether the whole string parsed.
std::vector<Sub> Read(const std::string& d, bool* complete = nullptr)
{
  SVGOutline outline(kSvgMaxPoints);
  const bool ok = ParseSvgPathData(d, outline);
  if (complete)
    *complete = ok;
  std::vector<Sub> out;
  for (const SVGSubpath& s : outline.Finish())
  {
    Sub sub{{}, s.closed};
    for (std::size_t i = 0; i < s.PointCount(); i += 3)
    {
      sub.anchors.push_back(s.pts[i * 2]);
      sub.anchors.push_back(s.pts[i * 2 + 1]);
    }
    out.push_back(sub);
  }
  return out;
}

// ASSERT inside this void helper returns only from the helper, so a size mismatch skips the value
// checks but the calling test goes on.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " value " << i;
}

} // namespace

TEST(SvgPathData, CommandsGiveTheirOnCurvePoints)
{
  struct Case
  {
    const char* d;
    std::vector<Sub> expected;
  };
  // Extra pairs after M are line-tos, relative after m: "m1 1 2 0 0 2" gives (3,1) and then (3,3).
  // Z adds a point back to the start unless the path is already there. A command after Z starts
  // again from that start point. A lone M or a lone closed M is dropped. Numbers may run together:
  // "M.5.5" is (0.5, 0.5) and "1e1-2" is (10, -2).
  const Case cases[] = {
    {"M10 20 L30 40", {{{10, 20, 30, 40}, false}}},
    {"m10 20 l5 5 l-5 5", {{{10, 20, 15, 25, 10, 30}, false}}},
    {"M0 0 10 0 10 10", {{{0, 0, 10, 0, 10, 10}, false}}},
    {"m1 1 2 0 0 2", {{{1, 1, 3, 1, 3, 3}, false}}},
    {"M0 0 H10 V10 h-5 v-5", {{{0, 0, 10, 0, 10, 10, 5, 10, 5, 5}, false}}},
    {"M0 0 L10 0 L10 10 Z", {{{0, 0, 10, 0, 10, 10, 0, 0}, true}}},
    {"M0 0 L10 0 L0 0 z", {{{0, 0, 10, 0, 0, 0}, true}}},
    {"M0 0 L10 0 L10 10 Z L5 5", {{{0, 0, 10, 0, 10, 10, 0, 0}, true}, {{0, 0, 5, 5}, false}}},
    {"M10 10 l10 0 l0 10 z m5 5 l1 0", {{{10, 10, 20, 10, 20, 20, 10, 10}, true}, {{15, 15, 16, 15}, false}}},
    {"M0 0 L1 1 M5 5 L6 6", {{{0, 0, 1, 1}, false}, {{5, 5, 6, 6}, false}}},
    {"M.5.5L1e1-2", {{{0.5, 0.5, 10, -2}, false}}},
    {"M 1 , 2 L\n3\t4", {{{1, 2, 3, 4}, false}}},
    {"M0,0L+1.5E+1,-.25", {{{0, 0, 15, -0.25}, false}}},
    {"M0 0 C1 2 3 4 5 6 c1 1 2 2 3 3", {{{0, 0, 5, 6, 8, 9}, false}}},
    {"M0 0 Q10 10 20 0 q5 5 10 0", {{{0, 0, 20, 0, 30, 0}, false}}},
    {"M0 0 L5 5 M9 9", {{{0, 0, 5, 5}, false}}},
    {"M0 0 Z M1 1 L2 2", {{{1, 1, 2, 2}, false}}},
  };
  for (const Case& c : cases)
  {
    bool complete = false;
    const std::vector<Sub> subs = Read(c.d, &complete);
    EXPECT_TRUE(complete) << c.d;
    ASSERT_EQ(subs.size(), c.expected.size()) << c.d;
    for (std::size_t i = 0; i < subs.size(); ++i)
    {
      ExpectNear(subs[i].anchors, c.expected[i].anchors, c.d);
      EXPECT_EQ(subs[i].closed, c.expected[i].closed) << c.d;
    }
  }
}

TEST(SvgPathData, CurvesKeepTheirControlPoints)
{
  struct Case
  {
    const char* what;
    const char* d;
    std::vector<double> pts; // every point of the one sub-path
  };
  // Lines become cubics with controls at one and two thirds: L3 6 gives (1,2) and (2,4). A
  // quadratic's controls are start + 2/3·(Q - start) and end + 2/3·(Q - end): for Q(30,30) these
  // are (20,20) and (40,20). S and T mirror the last control about the current point only when the
  // previous segment was of their own kind; otherwise the mirrored control is the current point,
  // which gives the (60,0) control in the two cases that follow a different kind of segment.
  const Case cases[] = {
    {"cubic as written", "M0 0 C1 2 3 4 5 6", {0, 0, 1, 2, 3, 4, 5, 6}},
    {"line as a straight cubic", "M0 0 L3 6", {0, 0, 1, 2, 2, 4, 3, 6}},
    {"smooth cubic mirrors the previous control", "M0 0 C0 10 10 10 10 0 S20 -10 20 0",
     {0, 0, 0, 10, 10, 10, 10, 0, 10, -10, 20, -10, 20, 0}},
    {"smooth cubic alone starts at the current point", "M0 0 S10 10 20 0", {0, 0, 0, 0, 10, 10, 20, 0}},
    {"relative smooth cubic", "M0 0 c0 10 10 10 10 0 s10 -10 10 0",
     {0, 0, 0, 10, 10, 10, 10, 0, 10, -10, 20, -10, 20, 0}},
    {"quadratic raised to a cubic", "M0 0 Q30 30 60 0", {0, 0, 20, 20, 40, 20, 60, 0}},
    {"smooth quadratic mirrors the previous control", "M0 0 Q30 30 60 0 T120 0",
     {0, 0, 20, 20, 40, 20, 60, 0, 80, -20, 100, -20, 120, 0}},
    {"smooth quadratic after a line has no control", "M0 0 L60 0 T120 0",
     {0, 0, 20, 0, 40, 0, 60, 0, 60, 0, 80, 0, 120, 0}},
    {"smooth cubic after a quadratic does not mirror", "M0 0 Q30 30 60 0 S90 30 120 0",
     {0, 0, 20, 20, 40, 20, 60, 0, 60, 0, 90, 30, 120, 0}},
  };
  for (const Case& c : cases)
  {
    SVGOutline outline(kSvgMaxPoints);
    EXPECT_TRUE(ParseSvgPathData(c.d, outline)) << c.what;
    const std::vector<SVGSubpath> subs = outline.Finish();
    ASSERT_EQ(subs.size(), 1u) << c.what;
    ExpectNear(subs[0].pts, c.pts, c.what);
  }
}

TEST(SvgPathData, ArcsBecomeCubicsOnTheEllipse)
{
  struct Case
  {
    const char* what;
    const char* d;
    std::size_t segments;
    double cx, cy, rx, ry; // every on-curve point lies on this ellipse
    std::vector<double> anchors;
  };
  // Each case gives the ellipse every on-curve point must lie on. The sweep flag 1 half circle
  // passes through (10,-10), the other through (10,10). A radius of 1 grows to 10 so that an
  // ellipse can reach across the distance of 20. At 90° the ellipse with rx 20 and ry 10 spans 10
  // in x and 20 in y.
  const Case cases[] = {
    {"half circle, sweep goes over the top", "M0 0 A10 10 0 0 1 20 0", 2, 10, 0, 10, 10, {0, 0, 10, -10, 20, 0}},
    {"half circle, other sweep goes below", "M0 0 A10 10 0 0 0 20 0", 2, 10, 0, 10, 10, {0, 0, 10, 10, 20, 0}},
    {"radii too small grow to reach", "M0 0 A1 1 0 0 1 20 0", 2, 10, 0, 10, 10, {0, 0, 10, -10, 20, 0}},
    {"three quarters with the large flag", "M0 0 A10 10 0 1 0 10 10", 3, 0, 10, 10, 10,
     {0, 0, -10, 10, 0, 20, 10, 10}},
    {"quarter, small arc", "M0 0 A10 10 0 0 0 10 10", 1, 10, 0, 10, 10, {0, 0, 10, 10}},
    {"flags need no separator", "M0 0a10 10 0 0020 0", 2, 10, 0, 10, 10, {0, 0, 10, 10, 20, 0}},
    {"rotated ellipse", "M0 0 A20 10 90 0 1 0 40", 2, 0, 20, 10, 20, {0, 0, 10, 20, 0, 40}},
  };
  for (const Case& c : cases)
  {
    SVGOutline outline(kSvgMaxPoints);
    EXPECT_TRUE(ParseSvgPathData(c.d, outline)) << c.what;
    const std::vector<SVGSubpath> subs = outline.Finish();
    ASSERT_EQ(subs.size(), 1u) << c.what;
    const SVGSubpath& s = subs[0];
    // The arc is split into cubic segments, each adding three points to the start.
    EXPECT_EQ(s.PointCount(), 1 + 3 * c.segments) << c.what;
    std::vector<double> anchors;
    for (std::size_t i = 0; i < s.PointCount(); i += 3)
    {
      anchors.push_back(s.pts[i * 2]);
      anchors.push_back(s.pts[i * 2 + 1]);
    }
    for (std::size_t i = 0; i < anchors.size(); ++i)
      EXPECT_NEAR(anchors[i], c.anchors[i], 1e-6) << c.what << " value " << i;
    // Midpoints of each cubic stay within a hair of the true ellipse.
    for (std::size_t i = 0; i + 3 < s.PointCount(); i += 3)
    {
      const double* p = &s.pts[i * 2];
      // Evaluates the cubic at t = 1/2, the point where its error against the ellipse is checked.
      const double mx = (p[0] + 3 * p[2] + 3 * p[4] + p[6]) / 8, my = (p[1] + 3 * p[3] + 3 * p[5] + p[7]) / 8;
      const double ex = (mx - c.cx) / c.rx, ey = (my - c.cy) / c.ry;
      // The normalised ellipse equation must give 1 within 1e-3, so each cubic stays close to the
      // arc between its end points.
      EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-3) << c.what;
    }
  }
}

TEST(SvgPathData, DegenerateArcs)
{
  // A zero radius turns the arc into a straight line to its end point.
  std::vector<Sub> subs = Read("M0 0 A0 5 0 0 1 10 0");
  ASSERT_EQ(subs.size(), 1u);
  ExpectNear(subs[0].anchors, {0, 0, 10, 0}, "zero radius is a line");
  // The zero-length arc adds no points, so the anchors go straight from (5,5) to the L's (10,10).
  subs = Read("M5 5 A5 5 0 0 1 5 5 L10 10");
  ASSERT_EQ(subs.size(), 1u);
  ExpectNear(subs[0].anchors, {5, 5, 10, 10}, "an arc to its own start is left out");
  subs = Read("M0 0 A-10 -10 0 0 1 20 0");
  ASSERT_EQ(subs.size(), 1u);
  ExpectNear(subs[0].anchors, {0, 0, 10, -10, 20, 0}, "negative radii count by magnitude");
}

// Parsing stops at the first bad token and reports failure, but the points already complete stay
// in the outline. A move that was never followed by a segment leaves nothing, which is why "M0 0
// 10" yields no sub-path.
TEST(SvgPathData, MalformedDataKeepsWhatCameBefore)
{
  struct Case
  {
    const char* what;
    const char* d;
    std::vector<double> anchors; // of the single sub-path kept; empty for none
  };
  // 2e9 parses as a finite double but is beyond the accepted range. After Z, bare numbers are an
  // error, yet the closed sub-path with its closing point is kept. In "10e" the number ends at 10,
  // so the point (10,10) is kept and the run still fails.
  const Case cases[] = {
    {"missing coordinate", "M0 0 L10 10 L20", {0, 0, 10, 10}},
    {"no move first", "L10 10 L20 20", {}},
    {"numbers before any command", "10 10 L20 20", {}},
    {"unknown command", "M0 0 L10 10 X 5 5", {0, 0, 10, 10}},
    {"odd count after a move", "M0 0 10", {}},
    {"not a number", "M0 0 L10 10 Lnan 5", {0, 0, 10, 10}},
    {"infinity as text", "M0 0 L10 10 Linf 5", {0, 0, 10, 10}},
    {"overflowing number", "M0 0 L10 10 L1e400 0", {0, 0, 10, 10}},
    {"beyond the number limit", "M0 0 L10 10 L2e9 0", {0, 0, 10, 10}},
    {"arc flag other than 0 or 1", "M0 0 L10 10 A10 10 0 2 1 20 0", {0, 0, 10, 10}},
    {"numbers after a close", "M0 0 L10 0 L10 10 Z 5 5", {0, 0, 10, 0, 10, 10, 0, 0}},
    {"a lone dot", "M0 0 L10 10 L. 5", {0, 0, 10, 10}},
    {"exponent without digits ends the number", "M0 0 L10 10e", {0, 0, 10, 10}},
  };
  for (const Case& c : cases)
  {
    // complete starts true so the check below proves that Read set it to false.
    bool complete = true;
    const std::vector<Sub> subs = Read(c.d, &complete);
    EXPECT_FALSE(complete) << c.what;
    if (c.anchors.empty())
      EXPECT_TRUE(subs.empty()) << c.what;
    else
    {
      ASSERT_EQ(subs.size(), 1u) << c.what;
      ExpectNear(subs[0].anchors, c.anchors, c.what);
    }
  }
}

TEST(SvgPathData, TinyNumbersUnderflowToZero)
{
  // 1e-400 is below the smallest double, so it becomes 0 instead of counting as malformed.
  const std::vector<Sub> subs = Read("M0 0 L1e-400 5");
  ASSERT_EQ(subs.size(), 1u);
  ExpectNear(subs[0].anchors, {0, 0, 0, 5}, "underflow");
}

TEST(SvgPathData, PointBudgetStopsTheOutline)
{
  // M plus four lines would need 1 + 4 × 3 = 13 points against a budget of 10. The parse fails,
  // the outline reports being over budget and never holds more than 10 points.
  SVGOutline outline(10);
  EXPECT_FALSE(ParseSvgPathData("M0 0 L1 0 L2 0 L3 0 L4 0", outline));
  EXPECT_TRUE(outline.OverBudget());
  EXPECT_LE(outline.PointCount(), 10u);
}
