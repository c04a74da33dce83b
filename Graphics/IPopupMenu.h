// IPopupMenu: the platform-neutral popup menu the engine fills for the host's context menu and value prompts.
#pragma once

#include "Plug/Common/StrBuf.h"

#include <memory>
#include <vector>

namespace plug {
namespace graphics {

/** A title, items with flags, tags and submenus, and the index the user chose. A menu owns its items and each
 * item its submenu. */
class IPopupMenu
{
public:
  class Item
  {
  public:
    enum EFlags : int
    {
      kNoFlags = 0,
      kDisabled = 1,
      kTitle = 2,
      kChecked = 4,
      kSeparator = 8
    };

    Item(const char* text, int flags = kNoFlags, int tag = -1) : mText(text), mFlags(flags), mTag(tag) {}
    Item(const char* text, IPopupMenu* submenu) : mText(text), mSubmenu(submenu) {}

    const char* GetText() const { return mText.Get(); }
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    bool GetEnabled() const { return (mFlags & kDisabled) == 0; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

  private:
    StrBuf mText;
    std::unique_ptr<IPopupMenu> mSubmenu;
    int mFlags = kNoFlags;
    int mTag = -1;
  };

  explicit IPopupMenu(const char* title = "", int prefix = 0) : mPrefix(prefix), mTitle(title) {}

  /** Appends at index -1, else inserts at index (negative positions count as 0, positions past the end append);
   * the menu takes the item. */
  Item* AddItem(Item* item, int index = -1);
  Item* AddItem(const char* text, int index = -1, int tag = -1, int flags = Item::kNoFlags);

  int NItems() const { return static_cast<int>(mItems.size()); }
  /** The item at idx, or null. */
  Item* GetItem(int idx) const;

  int GetChosenItemIdx() const { return mChosenIndex; }
  void SetChosenItemIdx(int idx) { mChosenIndex = idx; }
  const char* GetRootTitle() const { return mTitle.Get(); }
  void SetRootTitle(const char* title) { mTitle.Set(title); }
  int GetPrefix() const { return mPrefix; }

  /** Numbering back to none, the flag cleared, every item deleted. */
  void Clear();

private:
  int mPrefix = 0;
  int mChosenIndex = -1;
  bool mCanMultiCheck = false;
  std::vector<std::unique_ptr<Item>> mItems;
  StrBuf mTitle;
};

} // namespace graphics
} // namespace plug
