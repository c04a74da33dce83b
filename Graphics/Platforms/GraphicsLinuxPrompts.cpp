// GraphicsLinux: the engine's text entries and popup menus, and the window's calls that reach them.
#include "Graphics/Platforms/GraphicsLinux.h"

namespace plug {
namespace graphics {

void GraphicsLinux::ForceEndUserEdit()
{
  mPrompts.CancelTextEntry();
}

void GraphicsLinux::CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                                            const char* str)
{
  if (!mPrompts.OpenTextEntry(paramIdx, text, bounds, length, str))
    OnTextEntryCancelled();
}

IPopupMenu* GraphicsLinux::CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync)
{
  // Without a window no pump would ever show it: nothing chosen, at once.
  isAsync = mWindow.IsOpen();
  if (isAsync)
    mPrompts.RequestMenu(menu, bounds);
  return nullptr;
}

void GraphicsLinux::DismissPlatformPopupMenu()
{
  mPrompts.DismissMenu();
}

void GraphicsLinux::OnFocusChanged(bool focused)
{
  mPrompts.OnFocusChanged(focused);
}

void GraphicsLinux::OnEventsHandled()
{
  mPrompts.OnEventsHandled();
}

void GraphicsLinux::OnSurfaceExposed(unsigned long surface)
{
  mPrompts.OnSurfaceExposed(surface);
}

void GraphicsLinux::OnGrabbedPointer(const PlatformGrabbedPointerEvent& event)
{
  mPrompts.OnGrabbedPointer(event);
}

void GraphicsLinux::OnGrabbedKey(const PlatformKeyEvent& event)
{
  mPrompts.OnGrabbedKey(event);
}

} // namespace graphics
} // namespace plug
