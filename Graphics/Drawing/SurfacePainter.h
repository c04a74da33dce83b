// SurfacePainter: draws the platform layer's own windows (menus, text fields) with an editor's NanoVG context.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Graphics/IRECT.h"

namespace plug {
namespace graphics {

class GraphicsNanoVG;

/** Draws outside the editor's frames, straight into a framebuffer the platform names (the window of a menu or of
 * a text field), with the editor's NanoVG context and the fonts loaded into it, so that what the platform shows
 * of its own looks like the editor. Coordinates are points: device pixels divided by the scale Begin is given. A
 * style whose font was never loaded falls back to the context's first font.
 *
 * Main thread, with the editor's GL context current (on the window drawn into); never inside an editor frame.
 * Without a NanoVG context nothing is drawn and texts measure 0. */
class SurfacePainter
{
public:
  explicit SurfacePainter(GraphicsNanoVG& backend)
  : mBackend(backend)
  {
  }

  /** Binds framebuffer (0: the current window's) over widthPx × heightPx device pixels, fills it with background
   * and opens a frame at scale device pixels per point. False, with nothing opened, without a NanoVG context, for
   * an empty size or a scale that is not positive. */
  bool Begin(unsigned framebuffer, int widthPx, int heightPx, float scale, const IColor& background);
  /** Renders what was drawn since Begin. */
  void End();

  void FillRect(const IColor& color, const IRECT& r);
  /** A stroked line through the points (x0, y0, x1, y1, ...). */
  void Polyline(const IColor& color, const float* xy, int nPoints, float thickness);
  /** A filled polygon through the points (x0, y0, x1, y1, ...). */
  void FillPolygon(const IColor& color, const float* xy, int nPoints);
  /** Later drawing shows only inside r; ResetClip lifts it. */
  void ClipTo(const IRECT& r);
  void ResetClip();

  /** str laid out in r by the style's alignments, in its font and size, in color. */
  void Text(const IText& style, const IColor& color, const IRECT& r, const char* str);
  /** The advance of the bytes [str, end) (end null: to the terminator) in the style's font and size, in points. */
  float TextWidth(const IText& style, const char* str, const char* end = nullptr) const;

private:
  GraphicsNanoVG& mBackend;
  bool mOpen = false;
};

} // namespace graphics
} // namespace plug
