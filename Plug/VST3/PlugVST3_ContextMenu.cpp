// PlugVST3_ContextMenu: filling and showing the host's parameter menu, and the callback to the control.
#include "Plug/VST3/PlugVST3_ContextMenu.h"

#include "Graphics/IControl.h"
#include "Graphics/IPopupMenu.h"
#include "Plug/Common/Utf16.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {

// mControl is null once Forget has run, so a host that calls back after the editor closed reaches
// no control; the host gets kResultOk either way.
tresult PLUGIN_API PlugVST3ContextMenuTarget::executeMenuItem(int32 tag) noexcept
{
  if (mControl)
    mControl->OnContextSelection(static_cast<int>(tag));
  return kResultOk;
}

void PlugVST3ContextMenus::Popup(IComponentHandler* handler, IPlugView* view, graphics::IControl& control,
                                 int paramIdx, const graphics::IPopupMenu& menu, int x, int y)
{
  if (!handler || !view)
    return;
  // The host menu comes only through IComponentHandler3; a handler that does not give that
  // interface gets no menu.
  FUnknownPtr<IComponentHandler3> handler3(handler);
  if (!handler3)
    return;
  const ParamID tag = static_cast<ParamID>(paramIdx);
  // owned() adopts the reference createContextMenu returns, so hostMenu's release balances it.
  IPtr<IContextMenu> hostMenu = owned(handler3->createContextMenu(view, &tag));
  if (!hostMenu)
    return;

  // Targets the host has let go of are no longer needed.
  mTargets.erase(std::remove_if(mTargets.begin(), mTargets.end(),
                                [](const IPtr<PlugVST3ContextMenuTarget>& t) { return t->getRefCount() == 1; }),
                 mTargets.end());
  // The target starts with the one reference mTargets keeps; a count back at 1 means the host let
  // go, which the pruning above relies on.
  IPtr<PlugVST3ContextMenuTarget> target = owned(new PlugVST3ContextMenuTarget(control));
  mTargets.push_back(target);

  for (int idx = 0; idx < menu.NItems(); ++idx)
  {
    const graphics::IPopupMenu::Item* item = menu.GetItem(idx);
    IContextMenuItem hostItem{};
    UTF8ToUTF16(item->GetText(), reinterpret_cast<char16_t*>(hostItem.name), 128);
    // The item's position is the tag executeMenuItem hands back, so choosing the third item calls
    // OnContextSelection(2).
    hostItem.tag = idx;
    hostItem.flags = item->GetEnabled() ? 0 : IContextMenuItem::kIsDisabled;
    hostMenu->addItem(hostItem, target);
  }
  hostMenu->popup(x, y);
}

void PlugVST3ContextMenus::ForgetControls()
{
  // Targets are forgotten before clearing, because the host may still hold references that outlive
  // mTargets'.
  for (auto& target : mTargets)
    target->Forget();
  mTargets.clear();
}

} // namespace plug
