// The committed bitmaps as the editor reads them: frame geometry, transparency, and frames that show their value.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Examples/KVOR/EditorLayout.h"
#include "tests/tools/artwork/ExpectedBitmaps.h"
#include "support/PngImage.h"

using kvor::test::ExpectedBitmap;
using kvor::test::ExpectedBitmapOf;
using kvor::test::kExpectedBitmaps;
using kvor::test::kResolutionScales;
using kvor::test::PngImage;
using kvor::test::Rgba8;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each file is loaded once and cached by name for the whole run. std::map keeps earlier references
// valid as entries are added, and Frame relies on this because it holds a reference. A file that
// cannot be read is cached too, as whatever ReadPng returned, so it is not read again.
const PngImage& Committed(const std::string& name)
{
  static std::map<std::string, PngImage> images;
  auto found = images.find(name);
  if (found == images.end())
    found = images.emplace(name, kvor::test::ReadPng(std::string(KVOR_RESOURCES_DIR) + "/" + name)).first;
  return found->second;
}

/** One frame of a strip at a scale. */
struct Frame
{
  const PngImage& image;
  int top;
  int width;
  int height;

  // Coordinates are local to the frame, and rows are shifted by top into the strip. For example,
  // frame 3 of a 40-pixel-high frame reads image rows 120 to 159.
  Rgba8 At(int x, int y) const { return image.At(x, top + y); }
};

// Frames are stacked vertically in one strip per scale, so frame n starts at n times the scaled
// frame height. At scale 2 with a frameHeight of 50, frame 3 starts at row 300.
Frame FrameOf(const std::string& file, int scale, int frame)
{
  const ExpectedBitmap& bitmap = ExpectedBitmapOf(file);
  const int height = bitmap.frameHeight * scale;
  return {Committed(kvor::artwork::ScaledFileName(file, scale)), frame * height, bitmap.frameWidth * scale, height};
}

// Plain mean of the three channels, from 0 to 255, with alpha ignored.
int Luminance(const Rgba8& p)
{
  return (p.r + p.g + p.b) / 3;
}

/** Direction of a knob's cream pointer line, degrees clockwise from twelve o'clock; NaN when there is none. */
double PointerDegrees(const Frame& f)
{
  double sumX = 0.0, sumY = 0.0;
  int count = 0;
  for (int y = 0; y < f.height; ++y)
  {
    for (int x = 0; x < f.width; ++x)
    {
      const Rgba8 p = f.At(x, y);
      // A pixel counts as pointer when it is nearly opaque and bright, with blue allowed lower
      // than red and green.
      if (p.a > 200 && p.r > 200 && p.g > 185 && p.b > 150)
      {
        // Offsets are taken from the frame centre, using pixel centres (+0.5), and y grows
        // downward.
        sumX += x + 0.5 - f.width * 0.5;
        sumY += y + 0.5 - f.height * 0.5;
        ++count;
      }
    }
  }
  // atan2(x, -y) turns clockwise from straight up because y grows downward. Pixels above the
  // centre give a negative sumY and 0 degrees; pixels to the right give 90. Fewer than three
  // matches count as no pointer.
  return count < 3 ? std::nan("") : std::atan2(sumX, -sumY) * 180.0 / kPi;
}

/** Mean x of the needle's dark, solid pixels; NaN when there are none. */
double NeedleCentreX(const Frame& f)
{
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (const Rgba8 p = f.At(x, y); p.a > 150 && Luminance(p) < 70)
      {
        sum += x + 0.5;
        ++count;
      }
  return count == 0 ? std::nan("") : sum / count;
}

// The chosen edges must be fully transparent: the top row, the bottom row, and with sides set both
// the leftmost and rightmost columns. Any alpha other than 0 fails.
bool BorderIsTransparent(const Frame& f, bool top, bool bottom, bool sides)
{
  for (int x = 0; x < f.width; ++x)
    if ((top && f.At(x, 0).a != 0) || (bottom && f.At(x, f.height - 1).a != 0))
      return false;
  for (int y = 0; y < f.height; ++y)
    if (sides && (f.At(0, y).a != 0 || f.At(f.width - 1, y).a != 0))
      return false;
  return true;
}

} // namespace

// Every bitmap the layout names must have an expected entry with the same frame count, and the
// background must be a single frame.
TEST(ArtworkFiles, LayoutNamesOnlyBitmapsThatExistWithTheirFrameCounts)
{
  EXPECT_EQ(ExpectedBitmapOf(kvor::kBackgroundBitmap).frames, 1);
  for (const kvor::ControlPlacement& control : kvor::kEditorControls)
    EXPECT_EQ(ExpectedBitmapOf(control.bitmap).frames, control.frames) << control.bitmap;
}

TEST(ArtworkFiles, EachResolutionHasTheFrameGeometryOfTheLayout)
{
  for (const ExpectedBitmap& bitmap : kExpectedBitmaps)
  {
    for (int scale : kResolutionScales)
    {
      const std::string name = kvor::artwork::ScaledFileName(bitmap.file, scale);
      const PngImage& image = Committed(name);
      // ASSERT ends the whole test at the first missing or unreadable file, rather than going on
      // to check sizes against an empty image.
      ASSERT_FALSE(image.Empty()) << name << " is missing or unreadable in " << KVOR_RESOURCES_DIR;
      EXPECT_EQ(image.fileChannels, 4) << name << " must be RGBA";
      EXPECT_EQ(image.width, bitmap.frameWidth * scale) << name;
      // All frames share one column, so the height is frameHeight × frames × scale. For example,
      // 61 frames of 50 at scale 2 give 6100 rows.
      EXPECT_EQ(image.height, bitmap.frameHeight * bitmap.frames * scale) << name;
    }
  }
}

TEST(ArtworkFiles, BackgroundIsOpaqueAndControlsLetThePanelShowAroundThem)
{
  for (int scale : kResolutionScales)
  {
    const Frame panel = FrameOf("BG.png", scale, 0);
    for (int y = 0; y < panel.height; ++y)
      for (int x = 0; x < panel.width; ++x)
        ASSERT_EQ(panel.At(x, y).a, 255) << "BG at scale " << scale << " (" << x << ", " << y << ")";

    // Knobs keep a clear border in every frame, so no frame reaches into its neighbour; the needle enters from the
    // bottom edge only; switches have rounded, transparent corners.
    for (int frame = 0; frame < 61; ++frame)
    {
      EXPECT_TRUE(BorderIsTransparent(FrameOf("SKNOB.png", scale, frame), true, true, true)) << frame;
      EXPECT_TRUE(BorderIsTransparent(FrameOf("BKNOB.png", scale, frame), true, true, true)) << frame;
      EXPECT_TRUE(BorderIsTransparent(FrameOf("NEEDLE.png", scale, frame), true, false, true)) << frame;
    }
    for (const char* file : {"OVER.png", "BY.png"})
    {
      for (int frame = 0; frame < 2; ++frame)
      {
        const Frame f = FrameOf(file, scale, frame);
        // Only the four corner pixels are checked, in both the off frame and the on frame.
        for (const auto& [x, y] : {std::pair{0, 0}, {f.width - 1, 0}, {0, f.height - 1}, {f.width - 1, f.height - 1}})
          EXPECT_EQ(f.At(x, y).a, 0) << file << " frame " << frame << " corner (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(ArtworkFiles, KnobPointerTurnsFromMinus135ToPlus135AcrossTheFrames)
{
  for (const char* file : {"SKNOB.png", "BKNOB.png"})
  {
    for (int scale : kResolutionScales)
    {
      for (int frame = 0; frame <= 60; frame += 5)
      {
        // The 61 frames spread 270 degrees evenly: frame 0 gives -135, frame 30 gives 0 (straight
        // up) and frame 60 gives +135. Every fifth frame is checked to within 2 degrees.
        const double expected = -135.0 + 270.0 * frame / 60.0;
        EXPECT_NEAR(PointerDegrees(FrameOf(file, scale, frame)), expected, 2.0)
          << file << " at scale " << scale << ", frame " << frame;
      }
    }
  }
}

TEST(ArtworkFiles, SwitchLampIsLitOnlyInTheSecondFrame)
{
  for (const char* file : {"OVER.png", "BY.png"})
  {
    for (int scale : kResolutionScales)
    {
      int lamp[2] = {0, 0};
      for (int frame = 0; frame < 2; ++frame)
      {
        // The lamp sits in the middle of the button.
        const Frame f = FrameOf(file, scale, frame);
        long sum = 0;
        int count = 0;
        // The sample is the middle fifth of the height and the middle two fifths of the width. A
        // 40×30 frame gives rows 12 to 17 and columns 12 to 27.
        for (int y = f.height * 2 / 5; y < f.height * 3 / 5; ++y)
          for (int x = f.width * 3 / 10; x < f.width * 7 / 10; ++x, ++count)
            sum += Luminance(f.At(x, y));
        lamp[frame] = static_cast<int>(sum / count);
      }
      // Lit means the on frame is at least 80 levels brighter on average than the off frame.
      EXPECT_GT(lamp[1], lamp[0] + 80) << file << " at scale " << scale << ": off " << lamp[0] << ", on " << lamp[1];
    }
  }
}

TEST(ArtworkFiles, NeedleRestsOnTheLeftAndSweepsRightFrameByFrame)
{
  for (int scale : kResolutionScales)
  {
    const double width = 119.0 * scale;
    double previous = -1.0;
    // Every fourth frame from 0 to 60 must sit strictly to the right of the previous one. Starting
    // from -1 lets frame 0 always pass.
    for (int frame = 0; frame <= 60; frame += 4)
    {
      const double x = NeedleCentreX(FrameOf("NEEDLE.png", scale, frame));
      ASSERT_FALSE(std::isnan(x)) << "no needle in frame " << frame << " at scale " << scale;
      EXPECT_GT(x, previous) << "frame " << frame << " at scale " << scale;
      previous = x;
    }
    // Frame 0 must lie in the left 35% and frame 60 in the right 35%, with frame 30 within 1.5
    // pixels per scale of the middle.
    EXPECT_LT(NeedleCentreX(FrameOf("NEEDLE.png", scale, 0)), width * 0.35);
    EXPECT_NEAR(NeedleCentreX(FrameOf("NEEDLE.png", scale, 30)), width * 0.5, 1.5 * scale);
    EXPECT_GT(NeedleCentreX(FrameOf("NEEDLE.png", scale, 60)), width * 0.65);
  }
}
