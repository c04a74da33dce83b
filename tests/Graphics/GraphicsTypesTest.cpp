// Tests of the graphics value types: rectangle arithmetic and pixel alignment, colour sets, text styles, matrices.
#include "Graphics/GraphicsConstants.h"
#include "Graphics/GraphicsTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace plug::graphics;

TEST(IRECT, ContainmentIsHalfOpenAndTheZeroRectangleIsEmpty)
{
  const IRECT r(0, 0, 10, 10);
  // The left and top edges are inside; the right and bottom edges are outside.
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_TRUE(r.Contains(9.99f, 5));
  EXPECT_FALSE(r.Contains(10, 5));
  EXPECT_FALSE(r.Contains(5, 10));

  // The all-zero rectangle is empty, contains no point, overlaps nothing and turns any
  // intersection into itself.
  EXPECT_TRUE(IRECT().IsEmpty());
  EXPECT_FALSE(IRECT().Contains(0, 0));
  EXPECT_FALSE(IRECT().Overlaps(r));
  EXPECT_FALSE(r.Overlaps(IRECT()));
  EXPECT_EQ(r.Intersection(IRECT()), IRECT());
  // A rectangle with zero width but some height is not empty.
  EXPECT_FALSE(IRECT(0, 0, 0, 5).IsEmpty());
}

TEST(IRECT, OverlapCountsTheLeftEdgeButNotTheRight)
{
  const IRECT r(0, 0, 10, 10);
  // Touching at x = 0 counts as overlapping and gives a zero-width intersection along that edge.
  EXPECT_TRUE(r.Overlaps(IRECT(-10, 0, 0, 10)));
  EXPECT_EQ(r.Intersection(IRECT(-10, 0, 0, 10)), IRECT(0, 0, 0, 10));
  EXPECT_FALSE(r.Overlaps(IRECT(10, 0, 20, 10)));
  EXPECT_EQ(r.Intersection(IRECT(5, 5, 15, 15)), IRECT(5, 5, 10, 10));
}

TEST(IRECT, UnionPaddingShiftAndCentre)
{
  // A union with an empty rectangle returns the other one unchanged, from either side.
  EXPECT_EQ(IRECT().Union(IRECT(1, 2, 3, 4)), IRECT(1, 2, 3, 4));
  EXPECT_EQ(IRECT(1, 2, 3, 4).Union(IRECT()), IRECT(1, 2, 3, 4));
  EXPECT_EQ(IRECT(0, 0, 1, 1).Union(IRECT(5, -1, 6, 2)), IRECT(0, -1, 6, 2));
  // Padding moves each side outward by the amount, and a negative amount moves them inward.
  EXPECT_EQ(IRECT(10, 20, 60, 70).Padded(0.75f), IRECT(9.25f, 19.25f, 60.75f, 70.75f));
  EXPECT_EQ(IRECT(0, 0, 10, 10).Padded(-2), IRECT(2, 2, 8, 8));
  EXPECT_EQ(IRECT(0, 0, 10, 10).Shifted(3, -1), IRECT(3, -1, 13, 9));
  EXPECT_FLOAT_EQ(IRECT(0, 0, 10, 20).CentreX(), 5.f);
  EXPECT_FLOAT_EQ(IRECT(0, 0, 10, 20).CentreY(), 10.f);
  EXPECT_FLOAT_EQ(IRECT(5, 0, 2, 1).Width(), -3.f); // nothing reorders coordinates
}

TEST(IRECT, PixelAlignmentCoversTheRectangleOnWholeDevicePixels)
{
  struct Case
  {
    IRECT r;
    float scale;
    IRECT aligned;
  };
  // Left and top round down and right and bottom round up to whole device pixels, then go back to
  // units. At scale 2, 0.3 × 2 = 0.6 floors to 0, and 10.2 × 2 = 20.4 ceils to 21, which gives
  // 10.5. Likewise 9.25 × 2 = 18.5 floors to 18, giving 9, and 60.75 gives 61.
  const Case cases[] = {
    {IRECT(0.3f, 0.3f, 10.2f, 10.2f), 2.f, IRECT(0, 0, 10.5f, 10.5f)},
    {IRECT(9.25f, 19.25f, 60.75f, 70.75f), 2.f, IRECT(9, 19, 61, 71)},
    {IRECT(0.25f, 0, 1.25f, 1), 2.f, IRECT(0, 0, 1.5f, 1)},
    {IRECT(3, 4, 50, 60), 1.f, IRECT(3, 4, 50, 60)},
    {IRECT(9.25f, 19.25f, 60.75f, 70.75f), 1.f, IRECT(9, 19, 61, 71)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.r.PixelAligned(c.scale), c.aligned);
}

TEST(IVColorSpec, ListFillsSlotsInOrderAndDefaultsTheRest)
{
  // Three colours fill kBG, kFG and kPR in order, and the remaining slots take their defaults.
  const IVColorSpec colors{COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  EXPECT_EQ(colors.GetColor(kBG), COLOR_RED);
  EXPECT_EQ(colors.GetColor(kFG), COLOR_GREEN);
  EXPECT_EQ(colors.GetColor(kPR), COLOR_BLUE);
  EXPECT_EQ(colors.GetColor(kFR), DEFAULT_FRCOLOR);
  EXPECT_EQ(colors.GetColor(kX3), DEFAULT_X3COLOR);

  const IVColorSpec empty;
  for (int slot = 0; slot < kNumVColors; ++slot)
    EXPECT_EQ(empty.mColors[slot], DEFAULT_COLOR_SPEC.mColors[slot]);
  EXPECT_EQ(DEFAULT_COLOR_SPEC.GetColor(kHL), COLOR_TRANSLUCENT);
  EXPECT_EQ(DEFAULT_STYLE.mColorSpec.GetColor(kFG), DEFAULT_FGCOLOR);
}

TEST(IVColorSpec, MoreThanNineColoursNeverWritePastTheLastSlot)
{
  struct Guarded
  {
    IVColorSpec colors;
    IColor after = IColor(1, 2, 3, 4);
  };
  // With eleven colours, the ninth (green) lands in the last slot, kX3, and the two after it are
  // dropped.
  Guarded guarded{IVColorSpec{COLOR_RED, COLOR_RED, COLOR_RED, COLOR_RED, COLOR_RED, COLOR_RED, COLOR_RED, COLOR_RED,
                              COLOR_GREEN, COLOR_BLUE, COLOR_YELLOW}};
  EXPECT_EQ(guarded.colors.GetColor(kX3), COLOR_GREEN);
  // The field laid out after the spec is left untouched.
  EXPECT_EQ(guarded.after, IColor(1, 2, 3, 4));
}

TEST(IText, DefaultsAndABoundedFontIdentifier)
{
  const IText text;
  EXPECT_STREQ(text.mFont, "Roboto-Regular");
  EXPECT_FLOAT_EQ(text.mSize, 14.f);
  EXPECT_EQ(text.mFGColor, DEFAULT_TEXT_FGCOLOR);
  EXPECT_EQ(text.mTextEntryBGColor, DEFAULT_TEXTENTRY_BGCOLOR);
  EXPECT_EQ(text.mAlign, ETextAlign::Centre);
  EXPECT_EQ(text.mVAlign, ETextVAlign::Middle);
  EXPECT_FLOAT_EQ(DEFAULT_LABEL_TEXT.mSize, 19.f);
  EXPECT_EQ(DEFAULT_LABEL_TEXT.mVAlign, ETextVAlign::Top);
  EXPECT_EQ(DEFAULT_VALUE_TEXT.mVAlign, ETextVAlign::Bottom);

  const std::string longName(200, 'f');
  // A 200-character name is cut to fit kFontIDSize, including its terminator.
  IText named(12.f, COLOR_RED, longName.c_str());
  EXPECT_EQ(std::strlen(named.mFont), static_cast<size_t>(IText::kFontIDSize - 1));
  // A null font gives an empty name.
  named.SetFont(nullptr);
  EXPECT_STREQ(named.mFont, "");
}

TEST(Constants, NamedValues)
{
  EXPECT_EQ(COLOR_ORANGE, IColor(255, 255, 127, 0));
  EXPECT_EQ(DEFAULT_SHCOLOR, IColor(60, 0, 0, 0));
  EXPECT_EQ(LED3, IColor(255, 215, 222, 37));
  EXPECT_EQ(BLEND_DST_IN.mMethod, EBlend::DstIn);
  EXPECT_FLOAT_EQ(BLEND_25.mWeight, 0.25f);
  EXPECT_TRUE(DEFAULT_STYLE.mShowLabel && DEFAULT_STYLE.mShowValue && !DEFAULT_STYLE.mEmboss);
  EXPECT_FLOAT_EQ(DEFAULT_STYLE.mShadowOffset, 3.f);
  // A null blend counts as full weight.
  EXPECT_FLOAT_EQ(BlendWeight(nullptr), 1.f);
}

TEST(IPattern, SolidPatternAndStopLimit)
{
  IPattern pattern(COLOR_BLUE);
  EXPECT_EQ(pattern.mType, EPatternKind::Solid);
  EXPECT_EQ(pattern.mExtend, EPatternSpread::Pad);
  EXPECT_EQ(pattern.mNStops, 1);
  EXPECT_EQ(pattern.GetStop(0).mColor, COLOR_BLUE);
  // A stop past the count reads as black.
  EXPECT_EQ(pattern.GetStop(1).mColor, COLOR_BLACK);
  for (int i = 0; i < 20; ++i)
    pattern.AddStop(COLOR_RED, 0.5f);
  // Adding stops past the limit leaves the count at kMaxStops.
  EXPECT_EQ(pattern.mNStops, IPattern::kMaxStops);
}

TEST(IMatrix, OperationsMultiplyOnTheRight)
{
  IMatrix m;
  // Each call multiplies on the right, so the last one applies first: 1, 1 scales to 2, 3 and then
  // moves to 12, 23.
  m.Translate(10, 20).Scale(2, 3);
  double x = 1, y = 1;
  m.TransformPoint(x, y);
  EXPECT_DOUBLE_EQ(x, 12);
  EXPECT_DOUBLE_EQ(y, 23);

  IMatrix rotation;
  rotation.Rotate(90);
  x = 1;
  y = 0;
  rotation.TransformPoint(x, y);
  EXPECT_NEAR(x, 0, 1e-12); // the x axis turns toward y: clockwise on screen
  EXPECT_NEAR(y, 1, 1e-12);

  IMatrix product;
  product.Translate(5, 0);
  IMatrix scale;
  scale.Scale(2, 2);
  // Same order here: the scale applies first, taking 1, 1 to 2, 2, and the translate then gives 7,
  // 2.
  product.Transform(scale);
  x = 1;
  y = 1;
  product.TransformPoint(x, y);
  EXPECT_DOUBLE_EQ(x, 7);
  EXPECT_DOUBLE_EQ(y, 2);
}
