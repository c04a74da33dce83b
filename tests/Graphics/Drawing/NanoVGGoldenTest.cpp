// Golden images: a few composite scenes drawn through the backend against committed PNGs (regenerated on purpose
// with scripts/regenerate-golden).
#include "DrawingTestSupport.h"

#include "support/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

using GoldenTest = DrawingTest;

/** A knob of n frames of size × size: a grey disc with a white pointer from 7 to 5 o'clock. */
Image KnobStrip(int size, int n)
{
  // The strip stacks n frames vertically, so it is size pixels wide and size × n tall, with 4
  // bytes per pixel. Every byte starts at zero, so pixels outside each disc stay fully
  // transparent. For example, KnobStrip(40, 9) is 40 × 360 pixels, or 57600 bytes.
  Image strip{size, size * n, std::vector<std::uint8_t>(static_cast<size_t>(size * size * n) * 4, 0)};
  const float c = size * 0.5f;
  for (int frame = 0; frame < n; ++frame)
  {
    // Frames are spread evenly from -135° to +135° and converted to radians. With n = 9 the step
    // is 33.75°, so frame 4 points straight up. n must be at least 2, because the divisor is n -
    // 1.
    const float angle = (-135.f + 270.f * static_cast<float>(frame) / static_cast<float>(n - 1)) * 3.14159265f / 180.f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
      {
        // Offsets are measured from pixel centres, so the disc is symmetric about c.
        const float dx = x + 0.5f - c;
        const float dy = y + 0.5f - c;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Pixels beyond radius c - 1 are left transparent, leaving a margin of at least one pixel
        // at the strip's edge.
        if (r > c - 1.f)
          continue;
        // Distance from the pointer's ray.
        const float along = dx * std::sin(angle) - dy * std::cos(angle);
        // Screen y grows downward, so at angle 0 the value along equals -dy and is positive above
        // the centre. The pointer therefore points up in the middle frame.
        const float across = std::fabs(dx * std::cos(angle) + dy * std::sin(angle));
        // The pointer is only on the positive side of the centre. It is within 6% of size of the
        // ray, which for size 40 means within 2.4 pixels.
        const bool pointer = along > 0.f && across < size * 0.06f;
        // The disc shades from 150 at the centre to 90 at its rim; halfway out it is 120. Blue is
        // 10 higher off the pointer, tinting the disc.
        const int grey = pointer ? 250 : 90 + static_cast<int>(60.f * (1.f - r / c));
        // Frame k fills rows k × size through (k + 1) × size - 1.
        strip.Set(x, y + frame * size, Pixel{grey, grey, pointer ? grey : grey + 10, 255});
      }
  }
  return strip;
}

} // namespace

TEST_F(GoldenTest, Primitives)
{
  Open(160, 120);
  ASSERT_TRUE(UI().LoadFont("Roboto-Regular", KVOR_EDITOR_FONT));
  IPattern gradient(EPatternKind::Linear);
  gradient.AddStop(IColor(255, 30, 60, 200), 0.f);
  gradient.AddStop(IColor(255, 240, 200, 40), 1.f);
  // The off-diagonal terms route user x into unit y, so the gradient runs horizontally across the
  // rectangle. At x = 120 the unit y is 0.5, midway between the two stops.
  gradient.mTransform = IMatrix(0, 1.0 / 60, 1.0 / 60, 0, 0, -1.5); // unit y = (x - 90) / 60: along x, 90 to 150
  const Image frame = DrawScene([&](Graphics& g) {
    g.FillRect(IColor(255, 32, 34, 40), g.GetBounds());
    // The shadow is drawn before the card so that the card covers it, leaving only the moved,
    // softened rim visible.
    g.DrawFastDropShadow(IRECT(10, 10, 70, 50), IRECT(0, 0, 90, 70), 3.f, 6.f, 8.f);
    g.FillRoundRect(IColor(255, 220, 220, 225), IRECT(10, 10, 70, 50), 6.f);
    g.DrawCircle(IColor(255, 200, 40, 40), 120, 90, 12, nullptr, 3.f);
    g.PathRect(IRECT(90, 10, 150, 50));
    g.PathFill(gradient);
    // With alpha 200, the arc shows what lies beneath it.
    g.FillArc(IColor(200, 40, 180, 90), 30, 90, 20, -60, 150);
    g.DrawDottedLine(COLOR_WHITE, 60, 70, 150, 70, nullptr, 1.f, 4.f);
    g.DrawDottedRect(IColor(255, 120, 200, 255), IRECT(60, 80, 100, 110), nullptr, 1.f, 3.f);
    g.FillTriangle(IColor(180, 255, 120, 0), 110, 115, 150, 115, 130, 83);
    const IText text(14.f, IColor(255, 20, 20, 30), "Roboto-Regular", ETextAlign::Centre, ETextVAlign::Middle);
    // The text is drawn last and centred on the card's own rectangle, so it lies on top of the
    // card.
    g.DrawText(text, "KVOR 0 dB", IRECT(10, 10, 70, 50));
  });
  EXPECT_TRUE(MatchesGolden(frame, "primitives"));
}

TEST_F(GoldenTest, EditorPanelAtScale2)
{
  // At scale 2, 120 × 100 units become a 240 × 200 pixel frame.
  Open(120, 100, 2.f);
  ASSERT_TRUE(UI().LoadFont("Roboto-Regular", KVOR_EDITOR_FONT));
  // Only the 2x file exists: at screen scale 2 it is the one found, 20 units a frame.
  const TempFolder folder;
  // Each of the 9 frames is 40 pixels, which gives 20 units at scale 2.
  ASSERT_TRUE(WritePng(folder.File("knob@2x.png"), KnobStrip(40, 9)));
  const IBitmap knob = UI().LoadBitmap(folder.File("knob.png").c_str(), 9);
  ASSERT_TRUE(knob.IsValid());
  ASSERT_EQ(knob.FW(), 20);
  IPattern panel(EPatternKind::Linear);
  panel.AddStop(IColor(255, 60, 64, 72), 0.f);
  panel.AddStop(IColor(255, 20, 22, 26), 1.f);
  // Unit y is 0.01 × y, so the gradient spans the panel's 100 units from top to bottom.
  panel.mTransform = IMatrix(1, 0, 0, 0.01, 0, 0); // down the panel
  const Image frame = DrawScene([&](Graphics& g) {
    g.PathRect(g.GetBounds());
    g.PathFill(panel);
    g.DrawBitmap(knob, IRECT(10, 10, 30, 30), 1);
    g.DrawBitmap(knob, IRECT(40, 10, 60, 30), 5);
    g.DrawBitmap(knob, IRECT(70, 10, 90, 30), 9);
    g.DrawRadialLine(IColor(255, 230, 60, 40), 60, 90, 30.f, 10.f, 40.f, nullptr, 1.5f);
    // The value bubble: shadow, body, text.
    g.DrawFastDropShadow(IRECT(30, 40, 90, 60), IRECT(20, 32, 100, 70), 2.f, 4.f, 10.f);
    g.FillRoundRect(IColor(255, 245, 245, 240), IRECT(30, 40, 90, 60), 4.f);
    const IText text(11.f, IColor(255, 20, 20, 20), "Roboto-Regular", ETextAlign::Centre, ETextVAlign::Middle);
    g.DrawText(text, "-3.5 dB", IRECT(30, 40, 90, 60));
  });
  EXPECT_TRUE(MatchesGolden(frame, "panel-2x"));
}

TEST_F(GoldenTest, LayersShadowsAndSVGAtScale1Point5)
{
  // At scale 1.5, 120 × 80 units become a 180 × 120 pixel frame.
  Open(120, 80, 1.5f);
  // Two circles of radius 18 and 8 are built from arcs. Each arc ends 0.01 short of its start,
  // because SVG omits an arc whose endpoints coincide.
  const char* svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                        "<defs><radialGradient id='r'><stop offset='0' stop-color='#ffd040'/>"
                        "<stop offset='1' stop-color='#c03010'/></radialGradient></defs>"
                        "<path fill='url(#r)' stroke='#202020' stroke-width='2' d='M20 2 A18 18 0 1 1 19.99 2 Z "
                        "M20 12 A8 8 0 1 1 19.99 12 Z'/></svg>";
  // The length comes from strlen, so the terminating null is not passed.
  const ISVG svg = UI().LoadSVG("ring", static_cast<const void*>(svgText), static_cast<int>(std::strlen(svgText)));
  ASSERT_TRUE(svg.IsValid());
  const Image frame = DrawScene([&](Graphics& g) {
    g.FillRect(IColor(255, 200, 205, 210), g.GetBounds());
    // Fills made until EndLayer go into the layer over (5, 5, 55, 55), not into the frame.
    g.StartLayer(nullptr, IRECT(5, 5, 55, 55));
    g.FillRoundRect(IColor(255, 70, 120, 200), IRECT(10, 10, 45, 45), 8.f);
    ILayerPtr card = g.EndLayer();
    // The shadow is baked into the layer before DrawLayer puts the layer in the frame.
    g.ApplyLayerDropShadow(card, IShadow(IPattern(COLOR_BLACK), 3.f, 3.f, 3.f, 0.6f));
    g.DrawLayer(card);
    g.DrawRotatedSVG(svg, 85, 30, 40, 40, 30.0);
    // The 60 × 24 box is not square, unlike the 40 × 40 document.
    g.DrawSVG(svg, IRECT(60, 52, 120, 76));
  });
  EXPECT_TRUE(MatchesGolden(frame, "layers-svg-1.5x"));
}
