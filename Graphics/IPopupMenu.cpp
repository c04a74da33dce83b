// IPopupMenu: building menus (plain, sorted and submenu items), item lookups and reset.
#include "Graphics/IPopupMenu.h"

#include "Plug/Common/Utf16.h"

#include <algorithm>

namespace plug {
namespace graphics {

IPopupMenu::Item::Item(const char* text, int flags, int tag) : mFlags(flags), mTag(tag)
{
  SetText(text);
}

IPopupMenu::Item::Item(const char* text, IPopupMenu* submenu) : mSubmenu(submenu)
{
  SetText(text);
}

void IPopupMenu::Item::SetText(const char* text)
{
  // A length of 0 means "no limit" to StrBuf, so an empty text is cleared instead.
  const int len = FitUTF8(text, kMaxItemTextLen);
  if (len > 0)
    mItemText.Set(text, len);
  else
    mItemText.Clear();
}

// Each listed text becomes a plain item appended in list order; the menu owns every item through
// mItems.
IPopupMenu::IPopupMenu(const char* title, int prefix, bool canMultiCheck, std::initializer_list<const char*> items)
: mPrefix(prefix), mCanMultiCheck(canMultiCheck), mTitle(title)
{
  for (const char* text : items)
    AddItem(new Item(text));
}

// The function is set after the items are added, so an AddItem call made with a submenu inside
// this constructor would not pass it on.
IPopupMenu::IPopupMenu(const char* title, std::initializer_list<const char*> items, PopupFunction func)
: IPopupMenu(title, 0, false, items)
{
  mPopupFunction = std::move(func);
}

namespace {

/** Byte order with ASCII letters folded to lower case, whatever the host's locale. */
int CompareNoCase(const char* a, const char* b)
{
  // Only A to Z are folded; other bytes, including those of multi-byte UTF-8 text, compare by raw
  // value.
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y)
  {
    const int diff = fold(*x) - fold(*y);
    // A zero in x with no difference means both strings ended together; a shorter prefix sorts
    // first, e.g. "ab" against "abc" gives 0 minus 'c', which is negative.
    if (diff != 0 || *x == 0)
      return diff;
  }
}

} // namespace

// Binary search that assumes the items are already in CompareNoCase order. Example: items "Alpha"
// and "Gamma" with text "beta": mid 1 gives a negative order, so hi becomes 1; mid 0 gives a
// positive order, so lo becomes 1; the item goes at 1. An equal text returns that match's index,
// so the new item goes before it.
int IPopupMenu::SortedPosition(const char* text) const
{
  int lo = 0;
  int hi = NItems();
  while (lo < hi)
  {
    const int mid = lo + (hi - lo) / 2;
    const int order = CompareNoCase(text, mItems[static_cast<size_t>(mid)]->GetText());
    if (order == 0)
      return mid;
    if (order > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

IPopupMenu::Item* IPopupMenu::AddItem(Item* item, int index)
{
  if (!item)
    return nullptr;
  const int size = NItems();
  int at = size;
  if (index == kSorted)
    at = SortedPosition(item->GetText());
  else if (index != kAppend)
    at = std::min(std::max(index, 0), size);
  mItems.insert(mItems.begin() + at, std::unique_ptr<Item>(item));
  return item;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, IPopupMenu* submenu)
{
  // A submenu gets only the function set at the time it is added; one set later is not passed
  // down.
  if (submenu && mPopupFunction)
    submenu->SetFunction(mPopupFunction);
  return AddItem(new Item(text, submenu), index);
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, IPopupMenu* submenu, int index)
{
  return AddItem(text, index, submenu);
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int tag, int flags)
{
  return AddItem(new Item(text, flags, tag), index);
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index)
{
  return AddItem(new Item("", Item::kSeparator), index);
}

void IPopupMenu::RemoveItem(int idx)
{
  // An index outside the items is ignored.
  if (GetItem(idx))
    mItems.erase(mItems.begin() + idx);
}

void IPopupMenu::RemoveEmptySubmenus()
{
  // Deleting the items taken out also deletes their (empty) submenus: nothing else refers to them.
  mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                              [](const std::unique_ptr<Item>& item) {
                                const IPopupMenu* submenu = item->GetSubmenu();
                                // Only one level is checked: a submenu that holds only empty
                                // submenus still has items and stays.
                                return submenu && submenu->NItems() == 0;
                              }),
               mItems.end());
}

void IPopupMenu::Clear()
{
  // The title and the popup function survive a reset.
  mPrefix = 0;
  mCanMultiCheck = false;
  mChosenIndex = -1;
  mItems.clear();
}

IPopupMenu::Item* IPopupMenu::GetItem(int idx) const
{
  return (idx >= 0 && idx < NItems()) ? mItems[static_cast<size_t>(idx)].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int idx) const
{
  const Item* item = GetItem(idx);
  return item ? item->GetText() : "";
}

int IPopupMenu::GetIndexOfTag(int tag) const
{
  // A linear scan in which the first item with the tag wins when tags repeat.
  for (int idx = 0; idx < NItems(); ++idx)
    if (mItems[static_cast<size_t>(idx)]->GetTag() == tag)
      return idx;
  return -1;
}

bool IPopupMenu::CheckItem(int idx, bool checked)
{
  Item* item = GetItem(idx);
  // An index outside the items changes nothing and reports false.
  if (!item)
    return false;
  item->SetChecked(checked);
  return true;
}

bool IPopupMenu::EnableItem(int idx, bool enabled)
{
  Item* item = GetItem(idx);
  if (!item)
    return false;
  item->SetEnabled(enabled);
  return true;
}

void IPopupMenu::UncheckAll()
{
  // Submenus keep their checks.
  for (auto& item : mItems)
    item->SetChecked(false);
}

void IPopupMenu::ExecFunction()
{
  if (mPopupFunction)
    mPopupFunction(this);
}

} // namespace graphics
} // namespace plug
