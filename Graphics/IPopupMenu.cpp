// IPopupMenu: item insertion and reset.
#include "Graphics/IPopupMenu.h"

#include <algorithm>

namespace plug {
namespace graphics {

IPopupMenu::Item* IPopupMenu::AddItem(Item* item, int index)
{
  if (!item)
    return nullptr;
  const int size = NItems();
  const int at = index == -1 ? size : std::min(std::max(index, 0), size);
  mItems.insert(mItems.begin() + at, std::unique_ptr<Item>(item));
  return item;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int tag, int flags)
{
  return AddItem(new Item(text, flags, tag), index);
}

IPopupMenu::Item* IPopupMenu::GetItem(int idx) const
{
  return (idx >= 0 && idx < NItems()) ? mItems[static_cast<size_t>(idx)].get() : nullptr;
}

void IPopupMenu::Clear()
{
  mPrefix = 0;
  mCanMultiCheck = false;
  mItems.clear();
}

} // namespace graphics
} // namespace plug
