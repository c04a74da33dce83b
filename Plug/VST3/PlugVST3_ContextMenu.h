// PlugVST3_ContextMenu: the host's context menu for a parameter: the plug-in's items and the targets the host calls.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <vector>

namespace plug {

namespace graphics {
class IControl;
class IPopupMenu;
} // namespace graphics

/** What the host calls when one of a control's items is chosen: the control's OnContextSelection with the item's
 * tag. The host may hold it after the menu closed; once forgotten (the editor closed) it calls nothing. */
class PlugVST3ContextMenuTarget : public Steinberg::FObject, public Steinberg::Vst::IContextMenuTarget
{
public:
  explicit PlugVST3ContextMenuTarget(graphics::IControl& control) : mControl(&control) {}

  Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) noexcept SMTG_OVERRIDE;
  void Forget() { mControl = nullptr; }

  OBJ_METHODS(PlugVST3ContextMenuTarget, FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IContextMenuTarget)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)

private:
  graphics::IControl* mControl;
};

/** The host context menus of one plug-in object and the targets they were given. Main thread. */
class PlugVST3ContextMenus
{
public:
  PlugVST3ContextMenus() = default;
  ~PlugVST3ContextMenus() { ForgetControls(); }
  PlugVST3ContextMenus(const PlugVST3ContextMenus&) = delete;
  PlugVST3ContextMenus& operator=(const PlugVST3ContextMenus&) = delete;

  /** Asks the host (its IComponentHandler3) for the context menu of the parameter in view, adds the menu's items
   * (names cut to 128 UTF-16 units, the item's position as tag, its disabled flag) for the control and pops it up
   * at (x, y) in view pixels. Nothing when there is no handler, no view, no IComponentHandler3 or no host menu. */
  void Popup(Steinberg::Vst::IComponentHandler* handler, Steinberg::IPlugView* view, graphics::IControl& control,
             int paramIdx, const graphics::IPopupMenu& menu, int x, int y);
  /** The controls are going: no target the host still holds reaches one. */
  void ForgetControls();

private:
  std::vector<Steinberg::IPtr<PlugVST3ContextMenuTarget>> mTargets;
};

} // namespace plug
