// Tests of the basic shape elements and of the bounds that paths and shapes carry.
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug::graphics;
using namespace plug::test;

TEST(SvgShapes, ElementsBecomeOutlines)
{
  struct Case
  {
    const char* what;
    const char* element;
    // When this is 0 the test only checks that no shape exists; npts, closed and bounds are then
    // ignored.
    int paths;                   // 0: no shape at all
    // Counts entries in the flat pts array: one start point plus three per cubic segment. A rect's
    // four sides give 1 + 4*3 = 13, and a rounded rect's eight pieces give 25. A line gives 4, a
    // three-point polyline gives 7, and the closed polygon adds a segment back to the start,
    // giving 10.
    int npts;                    // of the first path
    bool closed;
    // Ordered min x, min y, max x, max y, so the rect at (10, 20) sized 30 by 40 gives {10, 20,
    // 40, 60}.
    std::vector<float> bounds;   // of the shape
  };
  const Case cases[] = {
    {"rect", "<rect x='10' y='20' width='30' height='40'/>", 1, 13, true, {10, 20, 40, 60}},
    {"rounded rect, rx alone sets ry", "<rect x='0' y='0' width='40' height='20' rx='5'/>", 1, 25, true,
     {0, 0, 40, 20}},
    {"rounded rect, radius clamped to half the side", "<rect width='40' height='20' rx='100' ry='100'/>", 1, 25,
     true, {0, 0, 40, 20}},
    {"rect without width", "<rect width='0' height='20'/>", 0, 0, false, {}},
    {"rect with negative height", "<rect width='10' height='-20'/>", 0, 0, false, {}},
    {"rect with malformed width", "<rect width='wide' height='20'/>", 0, 0, false, {}},
    {"circle", "<circle cx='50' cy='40' r='10'/>", 1, 13, true, {40, 30, 60, 50}},
    {"circle without radius", "<circle cx='50' cy='40' r='0'/>", 0, 0, false, {}},
    {"ellipse", "<ellipse cx='50' cy='40' rx='20' ry='5'/>", 1, 13, true, {30, 35, 70, 45}},
    {"ellipse with rx alone is a circle", "<ellipse cx='50' cy='40' rx='20'/>", 1, 13, true, {30, 20, 70, 60}},
    {"line", "<line x1='1' y1='2' x2='30' y2='40'/>", 1, 4, false, {1, 2, 30, 40}},
    {"polyline", "<polyline points='0,0 10,0 10,10'/>", 1, 7, false, {0, 0, 10, 10}},
    {"polyline drops an odd number", "<polyline points='0,0 10,0 10'/>", 1, 4, false, {0, 0, 10, 0}},
    {"polyline stops at an error", "<polyline points='0,0 10,0 x 20,20'/>", 1, 4, false, {0, 0, 10, 0}},
    {"polyline of one point", "<polyline points='5,5'/>", 0, 0, false, {}},
    {"polygon closes", "<polygon points='0 0 10 0 10 10'/>", 1, 10, true, {0, 0, 10, 10}},
    {"path with two sub-paths", "<path d='M0 0 L10 0 M20 20 L30 25'/>", 2, 4, false, {0, 0, 30, 25}},
    {"path without d", "<path/>", 0, 0, false, {}},
    {"unknown element draws nothing", "<blob x='1'/>", 0, 0, false, {}},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(c.element));
    ASSERT_TRUE(image) << c.what;
    const std::vector<const NSVGshape*> shapes = Shapes(image.get());
    // Elements that yield nothing, such as zero, negative or malformed sizes, unknown tags or a
    // lone polyline point, must add no shape.
    if (c.paths == 0)
    {
      EXPECT_TRUE(shapes.empty()) << c.what;
      continue;
    }
    // Every element here becomes exactly one shape; extra sub-paths show up as further paths of
    // that shape, not as new shapes.
    ASSERT_EQ(shapes.size(), 1u) << c.what;
    const std::vector<const NSVGpath*> paths = Paths(shapes[0]);
    ASSERT_EQ(static_cast<int>(paths.size()), c.paths) << c.what;
    // Only the first path's count is checked, so in the two-sub-path case 4 comes from "M0 0 L10
    // 0" alone.
    EXPECT_EQ(paths[0]->npts, c.npts) << c.what;
    EXPECT_EQ(paths[0]->closed != 0, c.closed) << c.what;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(shapes[0]->bounds[i], c.bounds[i], 1e-4) << c.what << " bound " << i;
  }
}

TEST(SvgShapes, RoundedCornersSitOnTheirRadius)
{
  const Image image = Parse(Doc("<rect x='0' y='0' width='40' height='20' rx='5'/>"));
  ASSERT_TRUE(image);
  // Anchors takes every third point, so the 25 points of a rounded rect give 9 anchors, or 18
  // floats.
  const std::vector<float> a = Anchors(Paths(Shapes(image.get())[0])[0]);
  // Start after the top-left corner, then the ends of each straight side and corner, back to the start.
  const std::vector<float> expected = {5, 0, 35, 0, 40, 5, 40, 15, 35, 20, 5, 20, 0, 15, 0, 5, 5, 0};
  ASSERT_EQ(a.size(), expected.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], expected[i], 1e-5) << i;
}

// The expected bounds are the curve's true extremes. For the arch, y(t) = 3(1-t)^2*t*10 +
// 3(1-t)*t^2*10 = 30t(1-t), which peaks at t = 0.5 with y = 7.5 rather than at the control height
// 10.
TEST(SvgShapes, BoundsFollowTheCurveNotItsControlPoints)
{
  struct Case
  {
    const char* what;
    const char* d;
    std::vector<float> bounds;
  };
  const Case cases[] = {
    {"arch: peak at three quarters of the control height", "M0 0 C0 10 10 10 10 0", {0, 0, 10, 7.5f}},
    {"s-curve", "M0 0 C10 -10 0 20 10 10", {0, -2.0711f, 10, 12.0711f}},
    {"straight lines", "M5 5 L-5 20 L30 0", {-5, 0, 30, 20}},
  };
  for (const Case& c : cases)
  {
    // Each d string is wrapped into a path element inside the 100 by 100 root.
    const Image image = Parse(Doc(std::string("<path d='") + c.d + "'/>"));
    ASSERT_TRUE(image) << c.what;
    const NSVGpath* path = Paths(Shapes(image.get())[0])[0];
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(path->bounds[i], c.bounds[i], 1e-3) << c.what << " bound " << i;
  }
}

TEST(SvgShapes, ShapeBoundsAreTheUnionOfItsPaths)
{
  // Three sub-paths whose extremes come from different paths: min x -7 from the third, min y -3
  // and max x 25 and max y 40 from the second.
  const Image image = Parse(Doc("<path d='M0 10 L5 10 M20 -3 L25 40 M-7 0 L0 0'/>"));
  ASSERT_TRUE(image);
  const NSVGshape* shape = Shapes(image.get())[0];
  const float expected[4] = {-7, -3, 25, 40};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(shape->bounds[i], expected[i]) << i;
}

TEST(SvgShapes, IdAndDocumentOrderAreKept)
{
  // The id is longer than the shape's id field can hold, so the test can check truncation.
  const std::string longId(100, 'x');
  // The circle sits inside a group, yet the shape list must still follow document order: rect,
  // circle, line.
  const Image image = Parse(Doc("<rect id='first' width='1' height='1'/><g><circle id='" + longId +
                                "' r='1'/></g><line id='third' x2='1'/>"));
  ASSERT_TRUE(image);
  const std::vector<const NSVGshape*> shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_STREQ(shapes[0]->id, "first");
  // The field keeps 63 characters and a terminating zero.
  EXPECT_EQ(std::string(shapes[1]->id), longId.substr(0, 63)); // cut to the field, still terminated
  EXPECT_STREQ(shapes[2]->id, "third");
}

TEST(SvgShapes, ShapesInsideDefinitionsAndHiddenContainersAreNotDrawn)
{
  // Only the rect nested in a link and a group is drawn; shapes under defs, clipPath, symbol and
  // metadata must yield no shapes.
  const Image image = Parse(Doc("<defs><rect width='5' height='5'/></defs>"
                                "<clipPath><circle r='3'/></clipPath>"
                                "<symbol><rect width='5' height='5'/></symbol>"
                                "<metadata><rect width='5' height='5'/></metadata>"
                                "<a><g><rect id='drawn' width='5' height='5'/></g></a>"));
  ASSERT_TRUE(image);
  const std::vector<const NSVGshape*> shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_STREQ(shapes[0]->id, "drawn");
}
