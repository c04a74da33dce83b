// MakeGraphics: the Linux platform's graphics object, the NanoVG backend in an X11 editor window.
#include "Graphics/Platforms/PlatformGraphics.h"

#include "Graphics/Platforms/GraphicsLinux.h"

#include <new>

namespace plug {
namespace graphics {

Graphics* MakeGraphics(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale, const char* bundleID,
                       const char* sharedResourcesSubPath)
{
  auto* graphics = new (std::nothrow) GraphicsLinux(dlg, w, h, fps, scale);
  if (!graphics)
    return nullptr;
  graphics->SetBundleID(bundleID);
  graphics->SetSharedResourcesSubPath(sharedResourcesSubPath);
  return graphics;
}

} // namespace graphics
} // namespace plug
