// Tests of layers in pixels: drawing into a layer and showing it, reading it back, fitted and turned layers, a
// bitmap larger than its rectangle, and drop shadows baked into a layer.
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

using LayerTest = DrawingTest;

/** A layer over r with its top half red and its bottom half green. */
ILayerPtr TwoToneLayer(Graphics& g, const IRECT& r)
{
  g.StartLayer(nullptr, r);
  g.FillRect(COLOR_RED, IRECT(r.L, r.T, r.R, r.CentreY()));
  g.FillRect(COLOR_GREEN, IRECT(r.L, r.CentreY(), r.R, r.B));
  return g.EndLayer();
}

} // namespace

TEST_F(LayerTest, DrawingLandsInTheLayerUntilItIsShown)
{
  for (const float scale : {1.f, 2.f})
  {
    Open(60, 60, scale);
    ILayerPtr kept;
    Image frame = DrawScene([&](Graphics& g) { kept = TwoToneLayer(g, IRECT(10, 10, 30, 30)); });
    EXPECT_EQ(frame.CountOpaque(0), 0) << "nothing reaches the frame before the layer is drawn";

    frame = DrawScene([&](Graphics& g) {
      g.PathTransformTranslate(25, 25); // DrawLayer ignores the transform
      g.DrawLayer(kept);
    });
    const auto at = [&](float x, float y) {
      return frame.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(15, 12), kRed) << scale;
    EXPECT_EQ(at(15, 28), kGreen) << scale;
    EXPECT_EQ(at(5, 5), kClear) << scale;
    EXPECT_EQ(at(45, 45), kClear) << scale;
    EXPECT_EQ(frame.OpaqueBounds(), IRECT(10 * scale, 10 * scale, 30 * scale, 30 * scale));
  }
}

TEST_F(LayerTest, PixelsAreReadBackTopRowFirst)
{
  Open(40, 40);
  RawBitmapData data;
  DrawScene([&](Graphics& g) {
    ILayerPtr layer = TwoToneLayer(g, IRECT(0, 0, 10, 20));
    g.GetLayerBitmapData(layer, data);
  });
  ASSERT_EQ(data.GetSize(), 10 * 20 * 4);
  EXPECT_FALSE(UI().FlippedBitmap()) << "the backend says its rows are stored bottom row first";
  const Image read{10, 20, std::vector<std::uint8_t>(data.Get(), data.Get() + data.GetSize())};
  EXPECT_EQ(read.At(0, 0), kRed);
  EXPECT_EQ(read.At(9, 9), kRed);
  EXPECT_EQ(read.At(0, 10), kGreen);
  EXPECT_EQ(read.At(9, 19), kGreen);
}

TEST_F(LayerTest, FittedAndTurnedLayers)
{
  Open(80, 80);
  const Image frame = DrawScene([&](Graphics& g) {
    ILayerPtr layer = TwoToneLayer(g, IRECT(0, 0, 20, 20));
    g.DrawFittedLayer(layer, IRECT(40, 0, 80, 20)); // twice as wide
    g.PathTransformReset();
    // A quarter turn clockwise about its centre (10, 50) puts the red top half on the right.
    ILayerPtr lower = TwoToneLayer(g, IRECT(0, 40, 20, 60));
    g.DrawRotatedLayer(lower, 90.0);
  });
  EXPECT_EQ(frame.At(42, 2), kRed);
  EXPECT_EQ(frame.At(78, 2), kRed);
  EXPECT_EQ(frame.At(78, 18), kGreen);
  EXPECT_EQ(frame.At(17, 50), kRed);
  EXPECT_EQ(frame.At(2, 50), kGreen);
}

TEST_F(LayerTest, ALayerBitmapLargerThanItsRectangleIsNotStretched)
{
  // At scale 2 the rectangle (0, 0, 10.5, 10.5) needs 21 pixels, and the bitmap, rounded up in units first, has 22.
  Open(20, 20, 2.f);
  const Image frame = DrawScene([&](Graphics& g) {
    g.StartLayer(nullptr, IRECT(0, 0, 10.5f, 10.5f));
    g.FillRect(COLOR_RED, IRECT(9.5f, 0, 10.5f, 10.5f)); // the layer's last unit of width
    ILayerPtr layer = g.EndLayer();
    EXPECT_EQ(layer->mBitmap->GetWidth(), 22);
    g.DrawLayer(layer);
  });
  EXPECT_EQ(frame.At(19, 5), kRed);
  EXPECT_EQ(frame.At(20, 5), kRed);
  EXPECT_EQ(frame.At(18, 5), kClear);
  EXPECT_EQ(frame.At(21, 5), kClear);
}

TEST_F(LayerTest, DropShadowLiesUnderTheContentMovedAndSoftened)
{
  struct Case
  {
    bool drawForeground;
    Pixel centre;
  };
  for (const Case& c : {Case{true, kWhite}, Case{false, Pixel{0, 0, 0, 255}}})
  {
    Open(60, 60);
    const IShadow shadow(IPattern(COLOR_BLACK), 2.f, 6.f, 6.f, 1.f, c.drawForeground);
    const Image frame = DrawScene([&](Graphics& g) {
      g.StartLayer(nullptr, IRECT(0, 0, 60, 60));
      g.FillRect(COLOR_WHITE, IRECT(20, 20, 40, 40));
      ILayerPtr layer = g.EndLayer();
      g.ApplyLayerDropShadow(layer, shadow);
      g.DrawLayer(layer);
    });
    EXPECT_EQ(frame.At(30, 30), c.centre) << c.drawForeground;
    // The shadow shows right of and below the square, black and opaque inside it, nothing above or left of it.
    EXPECT_EQ(frame.At(43, 43), (Pixel{0, 0, 0, 255})) << c.drawForeground;
    EXPECT_EQ(frame.At(43, 23), kClear) << c.drawForeground;
    EXPECT_EQ(frame.At(17, 30), kClear) << c.drawForeground;
    // Its edge is soft: partly covered pixels at the moved square's edge.
    const int edge = frame.At(46, 35).a;
    EXPECT_GT(edge, 30) << c.drawForeground;
    EXPECT_LT(edge, 225) << c.drawForeground;
  }
}
