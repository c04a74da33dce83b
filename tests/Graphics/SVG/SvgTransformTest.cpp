// Tests of transform lists and of how element transforms compose down the tree onto points and strokes.
#include "Graphics/SVG/SVGTransform.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug::graphics;
using namespace plug::test;

// Each case parses a transform list and checks where one point lands under the resulting matrix.
TEST(SvgTransform, ListsMapPoints)
{
  struct Case
  {
    const char* text;
    double x, y;   // a point
    double tx, ty; // where the transform puts it
  };
  // rotate(90 10 10) turns about (10, 10): (10, 0) is (0, -10) from the centre, and a 90 degree
  // turn makes that (10, 0), which lands at (20, 10). For matrix(1 2 3 4 5 6), x = 1*1 + 3*1 + 5 =
  // 9 and y = 2*1 + 4*1 + 6 = 12.
  const Case cases[] = {
    {"", 3, 4, 3, 4},
    {"translate(10)", 1, 1, 11, 1},
    {"translate(10, 20)", 1, 1, 11, 21},
    {"scale(2)", 1, 3, 2, 6},
    {"scale(2 3)", 1, 1, 2, 3},
    {"rotate(90)", 1, 0, 0, 1},
    {"rotate(90 10 10)", 10, 0, 20, 10},
    {"skewX(45)", 0, 1, 1, 1},
    {"skewY(45)", 1, 0, 1, 1},
    {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
    // The rightmost transform applies first.
    {"translate(10,0) scale(2)", 1, 1, 12, 2},
    {"scale(2) translate(10,0)", 1, 1, 22, 2},
    {"translate(1,2)scale(3)", 1, 1, 4, 5},
    {" rotate( 180 ) , translate( -1 -1 ) ", 0, 0, 1, 1},
    {"translate(1e1 -.5e1)", 0, 0, 10, -5},
  };
  for (const Case& c : cases)
  {
    SVGMatrix m;
    // An empty list must parse and give the identity, as the first case expects.
    ASSERT_TRUE(ParseSvgTransform(c.text, m)) << c.text;
    EXPECT_NEAR(m.X(c.x, c.y), c.tx, 1e-9) << c.text;
    EXPECT_NEAR(m.Y(c.x, c.y), c.ty, 1e-9) << c.text;
  }
}

TEST(SvgTransform, MalformedListsAreRefusedWhole)
{
  // Covers unclosed parentheses, wrong argument counts, unknown names, trailing junk, missing
  // parentheses, non-finite numbers and too large a scale.
  const char* cases[] = {"translate(1,2",  "rotate()",       "scale(1 2 3)",  "foo(1)",          "translate(1 2) x",
                         "matrix(1 2 3)", "translate 1 2",  "rotate(1 2)",   "translate(nan)",  "scale(1e99)",
                         "(1)",           "skewX(1,2)"};
  for (const char* text : cases)
  {
    // Starting from translate(7, 7) makes any partial write visible in e.
    SVGMatrix m = SVGMatrix::Translate(7, 7);
    EXPECT_FALSE(ParseSvgTransform(text, m)) << text;
    EXPECT_EQ(m.e, 7) << text << ": a refused list leaves the matrix alone";
  }
}

TEST(SvgTransform, InverseUndoesTheMatrix)
{
  // Determinant ad - bc = 2*3 - (-1)*1 = 7, so the inverse exists.
  const SVGMatrix m{2, 1, -1, 3, 5, -7};
  SVGMatrix inv;
  ASSERT_TRUE(m.Invert(inv));
  const SVGMatrix id = m * inv;
  EXPECT_NEAR(id.a, 1, 1e-12);
  EXPECT_NEAR(id.b, 0, 1e-12);
  EXPECT_NEAR(id.c, 0, 1e-12);
  EXPECT_NEAR(id.d, 1, 1e-12);
  EXPECT_NEAR(id.e, 0, 1e-12);
  EXPECT_NEAR(id.f, 0, 1e-12);
  // A zero scale has determinant 0 and cannot be inverted.
  EXPECT_FALSE(SVGMatrix::Scale(0, 1).Invert(inv));
  // The product's diagonal is 1e600, which overflows double to infinity, and Invert must refuse
  // it.
  EXPECT_FALSE((SVGMatrix{1e300, 0, 0, 1e300, 0, 0} * SVGMatrix{1e300, 0, 0, 1e300, 0, 0}).Invert(inv));
}

TEST(SvgTransform, NestedTransformsComposeOntoPoints)
{
  const Image image = Parse(Doc("<g transform='translate(10 0)'><g transform='scale(2)'>"
                                "<rect x='1' y='1' width='2' height='3' transform='translate(0 5)'/></g></g>"));
  ASSERT_TRUE(image);
  const NSVGshape* s = Shapes(image.get())[0];
  // (1, 1) to (3, 4), moved down 5, doubled, moved right 10.
  const float expected[4] = {12, 12, 16, 18};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(s->bounds[i], expected[i]) << i;
}

TEST(SvgTransform, StrokeWidthFollowsTheAverageScale)
{
  struct Case
  {
    const char* transform;
    float width;
  };
  // The width scales by the mean of the axis scales: scale(1 3) gives (1 + 3) / 2 = 2, so 2 * 2 =
  // 4. A rotation keeps the scale, so rotate(30) scale(2) also gives 4, and a translation leaves
  // the width at 2.
  const Case cases[] = {{"scale(3)", 6}, {"scale(1 3)", 4}, {"rotate(30) scale(2)", 4}, {"translate(50 50)", 2}};
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(std::string("<line x2='10' stroke='black' stroke-width='2' transform='") +
                                  c.transform + "'/>"));
    ASSERT_TRUE(image) << c.transform;
    EXPECT_NEAR(Shapes(image.get())[0]->strokeWidth, c.width, 1e-5) << c.transform;
  }
}

TEST(SvgTransform, MalformedAttributeLeavesTheParentTransform)
{
  // "spin" is no transform, so the rect keeps only the group's translate and its left edge moves
  // from 0 to 10.
  const Image image =
    Parse(Doc("<g transform='translate(10 10)'><rect width='5' height='5' transform='spin(3)'/></g>"));
  ASSERT_TRUE(image);
  EXPECT_FLOAT_EQ(Shapes(image.get())[0]->bounds[0], 10);
}

TEST(SvgTransform, RotationTurnsPointsOnTheCurve)
{
  const Image image = Parse(Doc("<line x1='0' y1='0' x2='10' y2='0' transform='rotate(90)'/>"));
  ASSERT_TRUE(image);
  // The line's second anchor (10, 0) turned by 90 degrees becomes (0, 10).
  const std::vector<float> a = Anchors(Paths(Shapes(image.get())[0])[0]);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NEAR(a[2], 0, 1e-5);
  EXPECT_NEAR(a[3], 10, 1e-5);
}
