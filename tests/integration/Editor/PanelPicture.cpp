// PanelPicture: the bundle's bitmaps decoded and composed as the editor composes them, and pixel comparisons.
#include "PanelPicture.h"

#include "tools/artwork/Artwork.h"

#include <cmath>
#include <cstdlib>

namespace kvor_test {

using kvor::test::PngImage;
using kvor::test::ReadPng;
using plug::test::RgbImage;

// Loads the background and one strip per control at the given scale. mOk ends true only when the
// background measures kEditorWidth*scale by kEditorHeight*scale and every strip is non-empty with
// a height that divides evenly by its frame count.
PanelPicture::PanelPicture(const std::string& resourcesDir, int scale)
: mScale(scale)
{
  mBackground = ReadPng(resourcesDir + "/" + kvor::artwork::ScaledFileName(kvor::kBackgroundBitmap, scale));
  mOk = mBackground.width == kvor::kEditorWidth * scale && mBackground.height == kvor::kEditorHeight * scale;
  for (const kvor::ControlPlacement& placement : kvor::kEditorControls)
  {
    mStrips.push_back(ReadPng(resourcesDir + "/" + kvor::artwork::ScaledFileName(placement.bitmap, scale)));
    // The divisibility check matters because ControlRect takes one frame's height as strip.height
    // / frames, so a remainder would misplace every frame below the first.
    mOk = mOk && !mStrips.back().Empty() && mStrips.back().height % placement.frames == 0;
  }
}

const PngImage& PanelPicture::StripOf(int control) const
{
  return mStrips[static_cast<size_t>(control)];
}

PixelRect PanelPicture::ControlRect(int control) const
{
  const kvor::ControlPlacement& placement = kvor::kEditorControls[control];
  const PngImage& strip = StripOf(control);
  // Only the position is multiplied by mScale. The size comes from the strip already drawn at this
  // scale: its full width and the height of one frame.
  return PixelRect{static_cast<int>(placement.x) * mScale, static_cast<int>(placement.y) * mScale, strip.width,
                   strip.height / placement.frames};
}

int PanelPicture::FrameFor(int control, double value) const
{
  const int n = kvor::kEditorControls[control].frames;
  // Rounds value*(n-1) to the nearest step and adds one for 1-based frames, capped at n. For n = 5
  // and value 0.56: 0.5 + 2.24 = 2.74, which truncates to 2, giving frame 3. A value of 1.0 gives
  // frame 5.
  return std::min(n, 1 + static_cast<int>(0.5 + value * (n - 1)));
}

RgbImage Blank(const PixelRect& r)
{
  RgbImage out;
  out.width = r.w;
  out.height = r.h;
  // The buffer is zero-filled, which is why a blank image is black.
  out.rgb.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 3);
  return out;
}

RgbImage PanelPicture::Background(const PixelRect& r) const
{
  RgbImage out = Blank(r);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
    {
      // An opaque background over the cleared (transparent black) frame: its colour times its alpha.
      const unsigned char* bg =
        &mBackground.pixels[(static_cast<size_t>(r.y + y) * static_cast<size_t>(mBackground.width) + static_cast<size_t>(r.x + x)) * 4];
      // r must lie inside the background image, because rows and columns are read from r.y and r.x
      // with no clipping.
      unsigned char* o = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)) * 3];
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<unsigned char>(std::lround(bg[c] * bg[3] / 255.0));
    }
  return out;
}

RgbImage PanelPicture::ControlWithFrame(int control, int frame) const
{
  const PixelRect r = ControlRect(control);
  RgbImage out = Background(r);
  const PngImage& strip = StripOf(control);
  // A strip stacks its frames vertically, so frame f starts at row (f-1)*h.
  const int top = (frame - 1) * r.h;
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
    {
      const unsigned char* src =
        &strip.pixels[(static_cast<size_t>(top + y) * static_cast<size_t>(strip.width) + static_cast<size_t>(x)) * 4];
      unsigned char* o = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)) * 3];
      // Blends the frame source-over onto the background already in out. At alpha 128, a ≈ 0.502,
      // so each channel is about half the strip's colour and half the background's.
      const double a = src[3] / 255.0;
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<unsigned char>(std::lround(src[c] * a + o[c] * (1.0 - a)));
    }
  return out;
}

RgbImage Cut(const RgbImage& image, const PixelRect& r)
{
  RgbImage out = Blank(r);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] =
          (r.x + x < image.width && r.y + y < image.height) ? image.At(r.x + x, r.y + y)[c] : 0;
  return out;
}

double MeanDifference(const RgbImage& a, const RgbImage& b)
{
  // Mismatched or empty images return 255, the largest possible mean, so no threshold below it can
  // pass.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
    return 255.0;
  double sum = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
  return sum / static_cast<double>(a.rgb.size());
}

FrameMatch MatchFrame(const PanelPicture& panel, const RgbImage& window, int control, int expectedFrame)
{
  const RgbImage shown = Cut(window, panel.ControlRect(control));
  FrameMatch match;
  // Starting at 1e9 makes the first frame the best so far. Because the test uses a strict <, ties
  // keep the lower-numbered frame.
  match.bestDifference = 1e9;
  for (int frame = 1; frame <= kvor::kEditorControls[control].frames; ++frame)
  {
    const double difference = MeanDifference(shown, panel.ControlWithFrame(control, frame));
    if (frame == expectedFrame)
      match.expectedDifference = difference;
    if (difference < match.bestDifference)
    {
      match.bestDifference = difference;
      match.bestFrame = frame;
    }
  }
  return match;
}

} // namespace kvor_test
