// PanelPicture: what KVOR's editor should show, composed on the CPU from the bundle's bitmaps, and how close a
// window's pixels come to it.
#pragma once

#include "Examples/KVOR/EditorLayout.h"
#include "support/PngImage.h"
#include "support/XTestInput.h"

#include <string>
#include <vector>

namespace kvor_test {

/** A rectangle in device pixels. */
struct PixelRect
{
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

/** The panel at one scale: the background with every control's frame drawn over it, as the editor draws them. */
class PanelPicture
{
public:
  /** Loads the bitmaps of the scale (1: NAME.png, 2: NAME@2x.png) from the bundle's resources folder. */
  PanelPicture(const std::string& resourcesDir, int scale);

  bool Ok() const { return mOk; }
  int Scale() const { return mScale; }

  /** Where a control of kEditorControls sits, in device pixels. */
  PixelRect ControlRect(int control) const;
  /** The frame (1-based) a control shows for a normalised value. */
  int FrameFor(int control, double value) const;
  /** The background with the frame of one control over it, cut to the control's rectangle. */
  plug::test::RgbImage ControlWithFrame(int control, int frame) const;
  /** The background alone, cut to r. */
  plug::test::RgbImage Background(const PixelRect& r) const;

private:
  const kvor::test::PngImage& StripOf(int control) const;

  int mScale;
  bool mOk = false;
  kvor::test::PngImage mBackground;
  std::vector<kvor::test::PngImage> mStrips; // one per control of kEditorControls
};

/** An image of r's size, black. */
plug::test::RgbImage Blank(const PixelRect& r);
/** The window's pixels inside r. */
plug::test::RgbImage Cut(const plug::test::RgbImage& image, const PixelRect& r);
/** The mean of the absolute differences of two equal-sized images, over every channel. */
double MeanDifference(const plug::test::RgbImage& a, const plug::test::RgbImage& b);

/** How a control's window pixels compare with its frames: the best matching frame and the mean difference to
 * the frame expected. */
struct FrameMatch
{
  int bestFrame = 0;
  double bestDifference = 0.0;
  double expectedDifference = 0.0;
};
FrameMatch MatchFrame(const PanelPicture& panel, const plug::test::RgbImage& window, int control, int expectedFrame);

} // namespace kvor_test
