// Composes the background and one frame of each control at the editor's positions.
#include "tools/artwork/Preview.h"

#include "Examples/KVOR/EditorLayout.h"

#include <cmath>
#include <string>

namespace kvor::artwork {

namespace {

// Composites frame 0 of the background, then one frame of each placed control at its editor
// position. SampleValue gives each parameter's value, or 0 for any parameter not listed.
double SampleValue(int paramIdx)
{
  switch (paramIdx)
  {
    case kInputGain: return 0.5;
    case kOutputGain: return 0.62;
    case kLowGain: return 0.35;
    case kMidGain: return 0.5;
    case kMidFrequency: return 0.2;
    case kHighGain: return 0.8;
    case kCompression: return 0.4;
    case kMeter: return 0.3;
    case kEqualizerBypass: return 1.0;
    case kCompressorBypass: return 1.0;
    default: return 0.0;
  }
}

const BitmapArt* ArtFor(const std::string& file)
{
  for (const BitmapArt& art : AllArtwork())
    if (art.file == file)
      return &art;
  return nullptr;
}

} // namespace

Canvas RenderPreview(const Fonts& fonts, int scale)
{
  Canvas panel(kEditorWidth * scale, kEditorHeight * scale);
  if (const BitmapArt* background = ArtFor(kBackgroundBitmap))
    panel.Composite(RenderFrame(*background, fonts, scale, 0), 0, 0);
  for (const ControlPlacement& c : kEditorControls)
  {
    const BitmapArt* art = ArtFor(c.bitmap);
    // Controls without artwork are skipped. Otherwise the frame is value × (frames − 1) rounded;
    // for example, 0.3 over 65 frames gives floor(0.5 + 19.2) = 19.
    if (!art)
      continue;
    // The frame the editor shows for a value: the nearest one.
    const int frame = static_cast<int>(std::floor(0.5 + SampleValue(c.paramIdx) * (art->frames - 1)));
    // Placement coordinates are truncated to whole units before scaling.
    panel.Composite(RenderFrame(*art, fonts, scale, frame), static_cast<int>(c.x) * scale,
                    static_cast<int>(c.y) * scale);
  }
  return panel;
}

Canvas Magnified(const Canvas& canvas, int zoom)
{
  Canvas out(canvas.Width() * zoom, canvas.Height() * zoom);
  // Integer division maps each output pixel to its source pixel, so each source pixel fills a zoom
  // × zoom block.
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      out.Blend(x, y, canvas.At(x / zoom, y / zoom), 1.0);
  return out;
}

} // namespace kvor::artwork
