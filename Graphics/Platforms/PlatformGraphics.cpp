// MakeGraphics: the platform's graphics object (none yet: it joins the NanoVG backend with the X11 editor window).
#include "Graphics/Platforms/PlatformGraphics.h"

namespace plug {
namespace graphics {

Graphics* MakeGraphics(GraphicsEditorDelegate&, int, int, int, float, const char*, const char*)
{
  // The class that draws through the NanoVG backend into an X11EditorWindow is not part of this layer yet; until
  // it is, no editor opens and the host's attach is answered false.
  return nullptr;
}

} // namespace graphics
} // namespace plug
