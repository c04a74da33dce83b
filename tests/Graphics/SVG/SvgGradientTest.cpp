// Tests of gradients: where their unit space lies for each shape, stops, spread, href inheritance and fallbacks.
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace plug::graphics;
using namespace plug::test;

namespace {

/** Where an image point lands in the gradient's unit space. */
void ToUnit(const NSVGgradient* g, float x, float y, float& u, float& v)
{
  // Treats xform as the affine a b c d e f, with u = a x + c y + e and v = b x + d y + f, mapping
  // image coordinates to gradient coordinates.
  u = g->xform[0] * x + g->xform[2] * y + g->xform[4];
  v = g->xform[1] * x + g->xform[3] * y + g->xform[5];
}

/** The gradient parameter at an image point: unit y for a linear gradient, distance from the centre for a radial. */
float Parameter(const NSVGpaint& paint, float x, float y)
{
  float u = 0, v = 0;
  ToUnit(paint.gradient, x, y, u, v);
  // Linear gradients are thus expected to run along unit v from 0 to 1, with u ignored, and radial
  // ones to have radius 1 around the unit origin.
  return paint.type == NSVG_PAINT_RADIAL_GRADIENT ? std::hypot(u, v) : v;
}

// Red at 0 and blue at 1: two stops, and blue, packed as 0xFFFF0000, is the last stop's colour
// that degenerate cases fall back to.
const char* kStops = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";

/** Gradient g of the given kind with the attributes, from red to blue. */
std::string Gradient(const std::string& element, const std::string& attributes)
{
  // Every gradient gets id g so each shape can use url(#g); the attributes go in verbatim, and an
  // empty string leaves every attribute at its default.
  return "<" + element + " id='g' " + attributes + ">" + kStops + "</" + element + ">";
}
std::string Linear(const std::string& attributes) { return Gradient("linearGradient", attributes); }
std::string Radial(const std::string& attributes) { return Gradient("radialGradient", attributes); }

} // namespace

// Each case paints one shape and probes image points, comparing the gradient parameter found
// through the shape's xform with the expected value.
TEST(SvgGradient, UnitSpaceFollowsUnitsTransformsAndTheShape)
{
  struct Probe
  {
    float x, y, t;
  };
  struct Case
  {
    const char* what;
    std::string body;
    int type;
    std::vector<Probe> probes;
  };
  const std::string rect = "<rect x='10' y='20' width='100' height='50' fill='url(#g)'/>";
  // Traces: the default vector runs across the box, x 10 to 110, so x = 60 gives 0.5 at any y; 25%
  // to 75% of the box spans x 35 to 85; rotate(90) turns the user-space vector (0,0) to (100,0)
  // into (0,0) to (0,100), so (0,50) gives 0.5; scale(0.5) halves the box vector, ending it at x =
  // 60. The radial default on 100 by 100 has centre (50,50) and radius 50, so (75,50) gives 0.5.
  const Case cases[] = {
    {"linear default runs across the bounding box", Linear("") + rect, NSVG_PAINT_LINEAR_GRADIENT,
     {{10, 20, 0}, {110, 70, 1}, {60, 45, 0.5f}, {60, 20, 0.5f}}},
    {"linear downwards", Linear("x2='0' y2='1'") + rect, NSVG_PAINT_LINEAR_GRADIENT,
     {{10, 20, 0}, {10, 70, 1}, {110, 45, 0.5f}}},
    {"linear bounding-box percentages", Linear("x1='25%' x2='75%'") + rect, NSVG_PAINT_LINEAR_GRADIENT,
     {{35, 20, 0}, {85, 20, 1}}},
    {"linear in user space ignores the shape", Linear("gradientUnits='userSpaceOnUse' x1='0' x2='200'") + rect,
     NSVG_PAINT_LINEAR_GRADIENT, {{0, 0, 0}, {100, 50, 0.5f}, {200, 0, 1}}},
    {"user-space percentages refer to the viewport", Linear("gradientUnits='userSpaceOnUse' x2='50%'") + rect,
     NSVG_PAINT_LINEAR_GRADIENT, {{50, 0, 1}, {25, 0, 0.5f}}},
    {"gradient transform turns a user-space gradient",
     Linear("gradientUnits='userSpaceOnUse' x2='100' gradientTransform='rotate(90)'") + rect,
     NSVG_PAINT_LINEAR_GRADIENT, {{0, 50, 0.5f}, {50, 0, 0}}},
    {"bounding-box gradient transform acts in box units", Linear("gradientTransform='scale(0.5)'") + rect,
     NSVG_PAINT_LINEAR_GRADIENT, {{10, 20, 0}, {60, 20, 1}}},
    {"the shape's transform carries the gradient",
     Linear("") + "<rect x='10' y='20' width='100' height='50' fill='url(#g)' transform='translate(100 0)'/>",
     NSVG_PAINT_LINEAR_GRADIENT, {{110, 20, 0}, {210, 20, 1}}},
    {"defined after use", rect + Linear(""), NSVG_PAINT_LINEAR_GRADIENT, {{10, 20, 0}, {110, 20, 1}}},
    {"radial default: the box's centre and half its size",
     Radial("") + "<rect width='100' height='100' fill='url(#g)'/>", NSVG_PAINT_RADIAL_GRADIENT,
     {{50, 50, 0}, {100, 50, 1}, {75, 50, 0.5f}, {50, 0, 1}}},
    {"radial on a wide box is an ellipse", Radial("") + "<rect width='200' height='100' fill='url(#g)'/>",
     NSVG_PAINT_RADIAL_GRADIENT, {{100, 50, 0}, {200, 50, 1}, {100, 100, 1}}},
    {"radial in user space", Radial("gradientUnits='userSpaceOnUse' cx='10' cy='20' r='5'") + rect,
     NSVG_PAINT_RADIAL_GRADIENT, {{10, 20, 0}, {15, 20, 1}, {10, 22.5f, 0.5f}}},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(c.body));
    ASSERT_TRUE(image) << c.what;
    const auto shapes = Shapes(image.get());
    ASSERT_EQ(shapes.size(), 1u) << c.what;
    const NSVGpaint& fill = shapes[0]->fill;
    ASSERT_EQ(fill.type, c.type) << c.what;
    // Probes are compared within 1e-4 to absorb float rounding in the transform.
    for (const Probe& p : c.probes)
      EXPECT_NEAR(Parameter(fill, p.x, p.y), p.t, 1e-4) << c.what << " at " << p.x << ", " << p.y;
  }
}

TEST(SvgGradient, ViewBoxScalingReachesTheGradient)
{
  // The viewBox maps 100 user units onto 200 pixels, so the user-space vector 0 to 100 ends at
  // image x = 200, and x = 100 is halfway; the xform must include that scaling.
  const Image image = Parse("<svg width='200' height='200' viewBox='0 0 100 100'>" +
                            Linear("gradientUnits='userSpaceOnUse' x2='100'") +
                            "<rect width='100' height='100' fill='url(#g)'/></svg>");
  ASSERT_TRUE(image);
  const NSVGpaint& fill = Shapes(image.get())[0]->fill;
  EXPECT_NEAR(Parameter(fill, 200, 0), 1, 1e-5);
  EXPECT_NEAR(Parameter(fill, 100, 0), 0.5, 1e-5);
}

TEST(SvgGradient, FocalPointInUnitSpace)
{
  struct Case
  {
    const char* attributes;
    float fx, fy;
  };
  // fx is in box units while the unit space puts the centre 0.5 at the origin with radius 0.5, so
  // fx = 0.25 gives (0.25 - 0.5) / 0.5 = -0.5 and fy = 0.75 gives 0.5; fx = -1 would give -3 but
  // lands at -1, the unit circle's edge.
  const Case cases[] = {{"", 0, 0}, {"fx='0.25'", -0.5f, 0}, {"fx='0.5' fy='0.75'", 0, 0.5f}, {"fx='-1'", -1, 0}};
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(Radial(c.attributes) + "<rect width='100' height='100' fill='url(#g)'/>"));
    ASSERT_TRUE(image) << c.attributes;
    const NSVGgradient* g = Shapes(image.get())[0]->fill.gradient;
    EXPECT_NEAR(g->fx, c.fx, 1e-5) << c.attributes;
    EXPECT_NEAR(g->fy, c.fy, 1e-5) << c.attributes;
  }
}

TEST(SvgGradient, SpreadMethod)
{
  struct Case
  {
    const char* value;
    int spread;
  };
  // An unknown spreadMethod value such as "sideways" falls back to pad.
  const Case cases[] = {{"pad", NSVG_SPREAD_PAD}, {"reflect", NSVG_SPREAD_REFLECT}, {"repeat", NSVG_SPREAD_REPEAT},
                        {"sideways", NSVG_SPREAD_PAD}};
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(Linear(std::string("spreadMethod='") + c.value + "'") +
                                  "<rect width='10' height='10' fill='url(#g)'/>"));
    ASSERT_TRUE(image) << c.value;
    EXPECT_EQ(Shapes(image.get())[0]->fill.gradient->spread, c.spread) << c.value;
  }
}

TEST(SvgGradient, Stops)
{
  struct Case
  {
    const char* what;
    const char* stops;
    const char* shapeAttributes;
    std::vector<std::uint32_t> colors;
    std::vector<float> offsets;
  };
  // Colours are packed with alpha in the top byte and red in the bottom, so red is 0xFF0000FF and
  // lime 0xFF00FF00. Offsets are clamped to 0..1 and raised to the previous offset, so 0.4 after
  // 0.6 becomes 0.6; stops without a colour are opaque black, and opacity 0.5 gives alpha 0x80.
  const Case cases[] = {
    {"colours and offsets", "<stop offset='0' stop-color='#ff0000'/><stop offset='0.5' stop-color='lime'/>"
                            "<stop offset='1' stop-color='rgb(0,0,255)'/>",
     "", {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, {0, 0.5f, 1}},
    {"percent offsets", "<stop offset='25%' stop-color='red'/><stop offset='75%' stop-color='blue'/>", "",
     {0xFF0000FF, 0xFFFF0000}, {0.25f, 0.75f}},
    {"offsets clamp and never go back",
     "<stop offset='-1' stop-color='red'/><stop offset='0.6'/><stop offset='0.4'/><stop offset='7'/>", "",
     {0xFF0000FF, 0xFF000000, 0xFF000000, 0xFF000000}, {0, 0.6f, 0.6f, 1}},
    {"missing offset is 0", "<stop stop-color='red'/><stop offset='1' stop-color='blue'/>", "",
     {0xFF0000FF, 0xFFFF0000}, {0, 1}},
    {"stop opacity and style", "<stop offset='0' style='stop-color:red;stop-opacity:0.5'/>"
                               "<stop offset='1' stop-color='blue' stop-opacity='0'/>",
     "", {0x800000FF, 0x00FF0000}, {0, 1}},
    {"stop currentColor", "<stop offset='0' color='lime' stop-color='currentColor'/><stop offset='1'/>", "",
     {0xFF00FF00, 0xFF000000}, {0, 1}},
    {"fill opacity scales every stop", "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>",
     "fill-opacity='0.5'", {0x800000FF, 0x80FF0000}, {0, 1}},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(std::string("<linearGradient id='g'>") + c.stops +
                                  "</linearGradient><rect width='10' height='10' fill='url(#g)' " +
                                  c.shapeAttributes + "/>"));
    ASSERT_TRUE(image) << c.what;
    const NSVGpaint& fill = Shapes(image.get())[0]->fill;
    ASSERT_EQ(fill.type, NSVG_PAINT_LINEAR_GRADIENT) << c.what;
    ASSERT_EQ(fill.gradient->nstops, static_cast<int>(c.colors.size())) << c.what;
    for (int i = 0; i < fill.gradient->nstops; ++i)
    {
      EXPECT_EQ(fill.gradient->stops[i].color, c.colors[i]) << std::hex << c.what << " stop " << i;
      EXPECT_FLOAT_EQ(fill.gradient->stops[i].offset, c.offsets[i]) << c.what << " stop " << i;
    }
  }
}

TEST(SvgGradient, StopCountIsCapped)
{
  std::string stops;
  // Offsets i / 1000 keep the list rising; the 50 stops over the cap are dropped.
  for (int i = 0; i < kSvgMaxGradientStops + 50; ++i)
    stops += "<stop offset='" + std::to_string(i / 1000.0) + "'/>";
  const Image image = Parse(Doc("<linearGradient id='g'>" + stops + "</linearGradient>"
                                "<rect width='10' height='10' fill='url(#g)'/>"));
  ASSERT_TRUE(image);
  EXPECT_EQ(Shapes(image.get())[0]->fill.gradient->nstops, kSvgMaxGradientStops);
}

TEST(SvgGradient, DegenerateGradientsBecomeSolidOrNothing)
{
  struct Case
  {
    const char* what;
    std::string body;
    int type;
    std::uint32_t color;
  };
  // Without stops nothing is painted, a single stop becomes a solid colour with its opacity, a
  // zero-length vector or radius becomes blue, the last stop. A horizontal line has a box of zero
  // height, so box units cannot be mapped, and scale(0) makes the gradient transform singular:
  // both paint nothing.
  const Case cases[] = {
    {"no stops paints nothing", "<linearGradient id='g'/><rect width='10' height='10' fill='url(#g)'/>",
     NSVG_PAINT_NONE, 0},
    {"one stop is its colour",
     "<linearGradient id='g'><stop offset='0.3' stop-color='lime' stop-opacity='0.5'/></linearGradient>"
     "<rect width='10' height='10' fill='url(#g)'/>",
     NSVG_PAINT_COLOR, 0x8000FF00},
    {"zero-length vector is the last stop's colour",
     Linear("x1='0.5' x2='0.5'") + "<rect width='10' height='10' fill='url(#g)'/>", NSVG_PAINT_COLOR, 0xFFFF0000},
    {"zero radius is the last stop's colour", Radial("r='0'") + "<rect width='10' height='10' fill='url(#g)'/>",
     NSVG_PAINT_COLOR, 0xFFFF0000},
    {"a bounding box without height paints nothing",
     Linear("") + "<line x1='0' y1='5' x2='10' y2='5' stroke='url(#g)' fill='url(#g)'/>", NSVG_PAINT_NONE, 0},
    {"a singular gradient transform paints nothing",
     Linear("gradientTransform='scale(0)'") + "<rect width='10' height='10' fill='url(#g)'/>", NSVG_PAINT_NONE, 0},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(c.body));
    ASSERT_TRUE(image) << c.what;
    const NSVGshape* s = Shapes(image.get())[0];
    EXPECT_EQ(s->fill.type, c.type) << c.what;
    // Only the solid cases have a colour to compare.
    if (c.type == NSVG_PAINT_COLOR)
    {
      EXPECT_EQ(s->fill.color, c.color) << std::hex << c.what;
    }
  }
}

TEST(SvgGradient, HrefInheritsWhatIsNotWritten)
{
  // The base runs from top to bottom with repeat spread and two stops, so on the 100 by 100 rect
  // the point (0,100) has parameter 1 when its geometry is inherited.
  const std::string base = "<linearGradient id='base' x1='0' x2='0' y2='1' spreadMethod='repeat'>"
                           "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>";
  struct Case
  {
    const char* what;
    std::string gradient;
    int type;
    int spread;
    int stops;
    float tAtBottom; // parameter at (0, 100) of a 100 by 100 rect
  };
  // With y2 = 0.5 the vector ends at y = 50, so (0,100) reads 2, the raw parameter before any
  // spread. The radial keeps its own default centre (50,50) and radius 50, putting (0,100) at
  // distance sqrt(2).
  const Case cases[] = {
    {"stops and geometry come along", "<linearGradient id='g' xlink:href='#base'/>", NSVG_PAINT_LINEAR_GRADIENT,
     NSVG_SPREAD_REPEAT, 2, 1},
    {"plain href works too", "<linearGradient id='g' href='#base'/>", NSVG_PAINT_LINEAR_GRADIENT,
     NSVG_SPREAD_REPEAT, 2, 1},
    {"own attributes win", "<linearGradient id='g' xlink:href='#base' y2='0.5' spreadMethod='pad'/>",
     NSVG_PAINT_LINEAR_GRADIENT, NSVG_SPREAD_PAD, 2, 2},
    {"own stops win",
     "<linearGradient id='g' xlink:href='#base'><stop offset='0'/><stop offset='.5'/><stop offset='1'/>"
     "</linearGradient>",
     NSVG_PAINT_LINEAR_GRADIENT, NSVG_SPREAD_REPEAT, 3, 1},
    {"a radial takes stops but not the linear geometry", "<radialGradient id='g' xlink:href='#base'/>",
     NSVG_PAINT_RADIAL_GRADIENT, NSVG_SPREAD_REPEAT, 2, std::sqrt(2.0f)},
    {"through a chain", "<linearGradient id='mid' xlink:href='#base'/><linearGradient id='g' xlink:href='#mid'/>",
     NSVG_PAINT_LINEAR_GRADIENT, NSVG_SPREAD_REPEAT, 2, 1},
  };
  for (const Case& c : cases)
  {
    const Image image = Parse(Doc(base + c.gradient + "<rect width='100' height='100' fill='url(#g)'/>"));
    ASSERT_TRUE(image) << c.what;
    const NSVGpaint& fill = Shapes(image.get())[0]->fill;
    ASSERT_EQ(fill.type, c.type) << c.what;
    EXPECT_EQ(fill.gradient->spread, c.spread) << c.what;
    EXPECT_EQ(fill.gradient->nstops, c.stops) << c.what;
    EXPECT_NEAR(Parameter(fill, 0, 100), c.tAtBottom, 1e-4) << c.what;
  }
}

TEST(SvgGradient, HrefCyclesEndQuietly)
{
  // Neither loop a to b to a nor c to itself ever reaches stops, so both shapes fall to no paint
  // while the document still parses.
  const Image image = Parse(Doc("<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>"
                                "<linearGradient id='c' xlink:href='#c'/>"
                                "<rect width='1' height='1' fill='url(#a)'/>"
                                "<rect width='1' height='1' fill='url(#c)'/>"));
  ASSERT_TRUE(image);
  for (const NSVGshape* s : Shapes(image.get()))
    EXPECT_EQ(s->fill.type, NSVG_PAINT_NONE);
}

TEST(SvgGradient, EachShapeGetsItsOwnGradientSpace)
{
  // The stroke uses its own rect's box, x 50 to 70, so x = 60 is halfway, while the fill's box
  // ends at x = 10.
  const Image image = Parse(Doc(Linear("") + "<rect width='10' height='10' fill='url(#g)'/>"
                                             "<rect x='50' width='20' height='10' fill='none' stroke='url(#g)'/>"));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 2u);
  ASSERT_EQ(shapes[1]->stroke.type, NSVG_PAINT_LINEAR_GRADIENT);
  EXPECT_NE(shapes[0]->fill.gradient, shapes[1]->stroke.gradient);
  EXPECT_NEAR(Parameter(shapes[0]->fill, 10, 0), 1, 1e-5);
  EXPECT_NEAR(Parameter(shapes[1]->stroke, 60, 0), 0.5, 1e-5);
}

TEST(SvgGradient, EqualStopListsAreShared)
{
  // The first two shapes have the same stops and opacity and so share one stop array, yet their
  // gradients remain separate objects; the third's fill-opacity scales each stop's alpha and gives
  // it its own list.
  const Image image = Parse(Doc(Linear("") + "<rect width='10' height='10' fill='url(#g)'/>"
                                             "<rect x='20' width='10' height='10' fill='url(#g)'/>"
                                             "<rect x='40' width='10' height='10' fill='url(#g)'"
                                             " fill-opacity='0.5'/>"));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_NE(shapes[0]->fill.gradient, shapes[1]->fill.gradient);
  EXPECT_EQ(shapes[0]->fill.gradient->stops, shapes[1]->fill.gradient->stops);
  EXPECT_NE(shapes[0]->fill.gradient->stops, shapes[2]->fill.gradient->stops) << "other opacity, other stops";
}
