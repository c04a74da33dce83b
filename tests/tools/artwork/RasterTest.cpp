// The generator's building blocks whose faults a look at the pictures would miss: maths, export, edges, text, names.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Programs.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/DetMath.h"
#include "tools/artwork/Font.h"
#include "tools/artwork/Painter.h"

using namespace kvor::artwork;

TEST(ArtworkMath, SineAndCosineMatchTheLibraryInEveryQuadrant)
{
  // The angles cover every quadrant, both signs, several whole turns and tiny offsets on either
  // side of 0, 45 and 90 degrees, and each one must match std::sin and std::cos to within 2e-15.
  for (double degrees : {-720.0, -315.0, -270.0, -135.0, -90.0, -45.5, -1e-9, 0.0, 1e-9, 30.0, 44.999, 45.0, 45.001,
                         89.999, 90.0, 135.0, 180.0, 225.0, 270.0, 314.9, 359.0, 360.0, 1234.5})
  {
    const SinCos sc = SinCosDegrees(degrees);
    const double radians = degrees * kPi / 180.0;
    EXPECT_NEAR(sc.sin, std::sin(radians), 2e-15) << degrees;
    EXPECT_NEAR(sc.cos, std::cos(radians), 2e-15) << degrees;
  }
  // Directions count clockwise from twelve o'clock with y growing downward.
  EXPECT_NEAR(Heading(0.0).y, -1.0, 1e-15);
  // With y growing downward, a heading of 90 points along +x and one of -135 points down and to
  // the left, so x is -sqrt(0.5) and y is +sqrt(0.5).
  EXPECT_NEAR(Heading(90.0).x, 1.0, 1e-15);
  EXPECT_NEAR(Heading(-135.0).x, -std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(Heading(-135.0).y, std::sqrt(0.5), 1e-15);
}

TEST(ArtworkMath, ExponentialMatchesTheLibrary)
{
  // Comparing the ratio to 1 holds tiny results such as exp(-20) to the same relative bound,
  // 1e-13, as large ones such as exp(20).
  for (double x : {-20.0, -2.3025850929940457, -1.0, -1e-6, 0.0, 0.5, 1.0, 7.0, 20.0})
    EXPECT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-13) << x;
}

TEST(ArtworkCanvas, ExportKeepsTheColourOfTranslucentPixelsAndClearsEmptyOnes)
{
  Canvas canvas(3, 1);
  canvas.Blend(0, 0, Rgb(0xFF0000), 0.5);
  canvas.Blend(1, 0, Rgba(0x00FF00, 0.001), 1.0); // rounds to alpha 0
  canvas.Blend(2, 0, Rgb(0x0000FF), 1.0);
  canvas.Blend(2, 0, Rgb(0xFF0000), 0.25);
  // Exported bytes are straight RGBA. Pixel 0 keeps full red at alpha 128 (0.5 of 255, rounded).
  // Pixel 1 rounds to alpha 0, so its green is zeroed too. Pixel 2 starts as opaque blue and gets
  // red at 0.25, giving 64 red, 191 blue and alpha 255.
  const std::vector<uint8_t> expected = {255, 0, 0, 128, 0, 0, 0, 0, 64, 0, 191, 255};
  EXPECT_EQ(canvas.ToRGBA8(), expected);
}

TEST(ArtworkCanvas, EdgesOnWholeUnitsArePixelExactAtEveryScale)
{
  for (int scale : {1, 2, 3})
  {
    // The canvas is 6 by 6 units at each scale, and Painter maps units to pixels by that scale. At
    // scale 3, the rect from x 1 to 4 and y 2 to 5 covers pixels x 3..11 and y 6..14.
    Canvas canvas(6 * scale, 6 * scale);
    Painter painter(canvas, scale);
    painter.Fill(Rect(1.0, 2.0, 4.0, 5.0), Rgb(0xFFFFFF));
    const std::vector<uint8_t> bytes = canvas.ToRGBA8();
    for (int y = 0; y < canvas.Height(); ++y)
    {
      for (int x = 0; x < canvas.Width(); ++x)
      {
        const bool inside = x >= scale && x < 4 * scale && y >= 2 * scale && y < 5 * scale;
        // Only the alpha byte is checked: any partial coverage at an edge would show as a value
        // between 0 and 255 instead of exactly 0 or 255.
        EXPECT_EQ(bytes[(static_cast<size_t>(y) * canvas.Width() + x) * 4 + 3], inside ? 255 : 0)
          << "scale " << scale << " (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(ArtworkText, DecodesUtf8AndMarksMalformedBytes)
{
  const struct
  {
    std::string text;
    std::vector<char32_t> codePoints;
  } cases[] = {
    {"", {}},
    {"dB", {'d', 'B'}},
    {"\u221224", {0x2212, '2', '4'}},
    {"\xC3\x97", {0xD7}},
    {"\xF0\x9F\x8E\x9B", {0x1F39B}},
    {"\xE2\x88", {0xFFFD, 0xFFFD}},   // cut short
    {"\x80" "A", {0xFFFD, 'A'}},      // continuation byte without a lead
    {"\xFF", {0xFFFD}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeUtf8(c.text), c.codePoints) << c.text;
}

TEST(ArtworkText, FontLoadingRefusesMissingAndBrokenFiles)
{
  plug::test::TempFolder temp;
  const std::string broken = temp.File("broken.ttf");
  FILE* file = std::fopen(broken.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not a font", file);
  std::fclose(file);

  // Both a path that does not exist and a file holding plain text must give null, with the path
  // named in the error.
  for (const std::string& path : {temp.File("missing.ttf"), broken})
  {
    std::string error;
    EXPECT_EQ(Font::Load(path, error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST(ArtworkNames, VariantNamesCarryTheScaleBeforeTheExtension)
{
  EXPECT_EQ(ScaledFileName("BG.png", 1), "BG.png");
  EXPECT_EQ(ScaledFileName("BG.png", 2), "BG@2x.png");
  EXPECT_EQ(ScaledFileName("NEEDLE.png", 3), "NEEDLE@3x.png");
  EXPECT_EQ(ScaledFileName("knob", 3), "knob@3x");
  // Only a dot after the last slash counts as an extension, so the dot in "skins.dark" is left
  // alone and the suffix goes at the end.
  EXPECT_EQ(ScaledFileName("skins.dark/knob", 2), "skins.dark/knob@2x");
}
