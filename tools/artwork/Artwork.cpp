// The list of the editor's bitmaps and the rendering of their frame strips.
#include "tools/artwork/Artwork.h"

#include "Examples/KVOR/EditorLayout.h"
#include "tools/artwork/Controls.h"

#include <utility>

namespace kvor::artwork {

// Fills the four faces in the order listed and stops at the first one Font::Load rejects,
// returning false with the message Font::Load left in error; faces loaded before the failure stay
// loaded. The condensed face is read from the folder itself, not from RobotoTTF/.
bool Fonts::Load(const std::string& folder, std::string& error)
{
  // Pointers to the members let one loop fill every face.
  const std::pair<std::unique_ptr<Font>*, const char*> faces[] = {
    {&regular, "/RobotoTTF/Roboto-Regular.ttf"},
    {&medium, "/RobotoTTF/Roboto-Medium.ttf"},
    {&bold, "/RobotoTTF/Roboto-Bold.ttf"},
    {&condensed, "/RobotoCondensed-Medium.ttf"},
  };
  for (const auto& [face, file] : faces)
  {
    *face = Font::Load(folder + file, error);
    if (!*face)
      return false;
  }
  return true;
}

double FrameValue(int frame, int frames)
{
  // Frames spread the range 0..1 evenly, with the last frame exactly 1: frame 2 of 5 gives 2 / 4 =
  // 0.5. A strip of one frame (or none) gives 0 rather than dividing by zero.
  return frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
}

const std::vector<BitmapArt>& AllArtwork()
{
  // Built once, on the first call, and shared by every later caller. The switch frames draw frame
  // 1 lit and every other frame unlit. The needle's frame size is the meter's size truncated to
  // whole units.
  static const std::vector<BitmapArt> art = {
    {kBackgroundBitmap, kEditorWidth, kEditorHeight, 1,
     [](Painter& p, const Fonts& fonts, int) { DrawPanel(p, fonts); }},
    {kSmallKnobBitmap, 58, 58, kKnobFrames,
     [](Painter& p, const Fonts&, int frame) { DrawKnob(p, kSmallKnob, FrameValue(frame, kKnobFrames)); }},
    {kBigKnobBitmap, 71, 71, kKnobFrames,
     [](Painter& p, const Fonts&, int frame) { DrawKnob(p, kBigKnob, FrameValue(frame, kKnobFrames)); }},
    {kOversamplingBitmap, 40, 20, kSwitchFrames,
     [](Painter& p, const Fonts&, int frame) { DrawLampSwitch(p, 40.0, 20.0, frame == 1); }},
    {kBypassBitmap, 40, 24, kSwitchFrames,
     [](Painter& p, const Fonts&, int frame) { DrawLampSwitch(p, 40.0, 24.0, frame == 1); }},
    {kNeedleBitmap, static_cast<int>(kVuMeter.width), static_cast<int>(kVuMeter.height), kKnobFrames,
     [](Painter& p, const Fonts&, int frame) { DrawNeedle(p, FrameValue(frame, kKnobFrames)); }},
  };
  return art;
}

Canvas RenderFrame(const BitmapArt& art, const Fonts& fonts, int scale, int frame)
{
  // The canvas is sized in device pixels: a 58-unit knob at scale 2 is 116 x 116.
  Canvas canvas(art.frameWidth * scale, art.frameHeight * scale);
  Painter painter(canvas, scale);
  art.drawFrame(painter, fonts, frame);
  return canvas;
}

Canvas RenderStrip(const BitmapArt& art, const Fonts& fonts, int scale)
{
  // Frame k starts at row k * frameHeight * scale: for the 71-unit knob at scale 2, frame 3 starts
  // at row 426. Place replaces pixels, so a frame's transparent pixels stay transparent in the
  // strip.
  Canvas strip(art.frameWidth * scale, art.frameHeight * scale * art.frames);
  // Each frame is drawn on its own canvas, so nothing of one frame can spill into the next.
  for (int frame = 0; frame < art.frames; ++frame)
    strip.Place(RenderFrame(art, fonts, scale, frame), 0, frame * art.frameHeight * scale);
  return strip;
}

std::string ScaledFileName(const std::string& file, int scale)
{
  // Scale 1 keeps the name unchanged, so BG.png stays BG.png.
  if (scale == 1)
    return file;
  // The extension starts at the last dot of the file's own name, not at one in a folder name.
  const size_t slash = file.find_last_of("/\\");
  size_t dot = file.rfind('.');
  if (dot != std::string::npos && slash != std::string::npos && dot < slash)
    dot = std::string::npos;
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  return base + "@" + std::to_string(scale) + "x" + extension;
}

} // namespace kvor::artwork
