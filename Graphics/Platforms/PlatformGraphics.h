// MakeGraphics: how a plug-in makes the Linux platform's graphics object for one open editor.
#pragma once

namespace plug {
namespace graphics {

class Graphics;
class GraphicsEditorDelegate;

/** The platform's graphics object for an editor of w × h user-interface units at draw scale scale, redrawn fps
 * times a second, that looks its resources up under bundleID and the shared sub-path; owned by the caller. Null
 * when the platform cannot make one: the editor then does not open. Main thread. */
Graphics* MakeGraphics(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale, const char* bundleID,
                       const char* sharedResourcesSubPath);

} // namespace graphics
} // namespace plug
