// ContextMenu: the host's parameter menu: items in, targets called back.
#include "tools/host/ContextMenu.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

bool ContextMenu::Choose(int index)
{
  // An index out of range or an entry added without a target is refused before anything is called.
  if (index < 0 || index >= static_cast<int>(mEntries.size()) || !mEntries[static_cast<size_t>(index)].mTarget)
    return false;
  const Entry& entry = mEntries[static_cast<size_t>(index)];
  // True only when the target accepts the tag with kResultOk.
  return entry.mTarget->executeMenuItem(entry.mItem.tag) == kResultOk;
}

int32 PLUGIN_API ContextMenu::getItemCount()
{
  return static_cast<int32>(mEntries.size());
}

tresult PLUGIN_API ContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target)
{
  if (index < 0 || index >= static_cast<int32>(mEntries.size()))
    return kInvalidArgument;
  const Entry& entry = mEntries[static_cast<size_t>(index)];
  item = entry.mItem;
  if (target)
  {
    *target = entry.mTarget.get();
    // The caller owns the reference it is handed, so one is added here; with no target, null is
    // written.
    if (*target)
      (*target)->addRef();
  }
  return kResultOk;
}

tresult PLUGIN_API ContextMenu::addItem(const Item& item, IContextMenuTarget* target)
{
  // The IPtr holds its own reference to target, keeping it alive with the entry; a null target is
  // stored as is.
  mEntries.push_back(Entry{item, target});
  return kResultOk;
}

tresult PLUGIN_API ContextMenu::removeItem(const Item& item, IContextMenuTarget* target)
{
  // Only the first entry matching both tag and target is removed; duplicates stay.
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
    if (it->mItem.tag == item.tag && it->mTarget.get() == target)
    {
      mEntries.erase(it);
      return kResultOk;
    }
  return kResultFalse;
}

tresult PLUGIN_API ContextMenu::popup(UCoord x, UCoord y)
{
  mPopups.emplace_back(x, y);
  return kResultOk;
}

} // namespace host
} // namespace plug
