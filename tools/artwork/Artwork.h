// The editor's bitmap files: what each holds (frame size, frame count, how a frame is drawn) and how a strip is made.
#pragma once

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvor::artwork {

/** The faces the artwork sets its legends in. */
struct Fonts
{
  std::unique_ptr<Font> regular;
  std::unique_ptr<Font> medium;
  std::unique_ptr<Font> bold;
  std::unique_ptr<Font> condensed; // for the legends that must fit a narrow column

  /** Reads Roboto-Regular, -Medium, -Bold (in RobotoTTF/) and RobotoCondensed-Medium from the folder of
   *  Debian's unhinted Roboto; false with a message when one is missing or unusable. */
  bool Load(const std::string& folder, std::string& error);
};

/** One bitmap file: a strip of equal frames stacked vertically. */
struct BitmapArt
{
  std::string file;
  int frameWidth;  // user-interface units
  int frameHeight;
  int frames;
  /** Draws frame `frame` (0-based) into a painter whose canvas is exactly one frame. */
  std::function<void(Painter&, const Fonts&, int frame)> drawFrame;
};

/** Every bitmap of the editor. */
const std::vector<BitmapArt>& AllArtwork();

/** The value a frame stands for: frame k of N shows value k / (N - 1). */
double FrameValue(int frame, int frames);

/** The strip drawn at a resolution scale (each frame drawn at that resolution, not scaled up). */
Canvas RenderStrip(const BitmapArt& art, const Fonts& fonts, int scale);
/** One frame alone at a resolution scale. */
Canvas RenderFrame(const BitmapArt& art, const Fonts& fonts, int scale, int frame);

/** The file name of a scale's variant: BG.png, BG@2x.png, BG@3x.png. */
std::string ScaledFileName(const std::string& file, int scale);

/** The panel behind the controls, drawn for the background file. */
void DrawPanel(Painter& painter, const Fonts& fonts);

} // namespace kvor::artwork
