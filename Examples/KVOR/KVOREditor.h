// KVOR's editor: the function that makes its graphics object and the one that lays its panel out.
#pragma once

namespace plug {
namespace graphics {
class Graphics;
class GraphicsEditorDelegate;
} // namespace graphics
} // namespace plug

namespace kvor {

/** The editor redraws at most this often per second. */
constexpr int kEditorFPS = 60;

/** The platform's graphics object for the panel at its nominal size and scale 1, finding its bitmaps and font in
 * the bundle; null where the platform has none. */
plug::graphics::Graphics* MakeEditorGraphics(plug::graphics::GraphicsEditorDelegate& dlg);

/** Attaches the panel: resize handle, background, value bubble, font, then the controls of kEditorControls in
 * their order, each knob showing the bubble as it turns. Nothing for a null graphics object. */
void LayoutEditor(plug::graphics::Graphics* g);

} // namespace kvor
