// IPopupMenu: the platform-neutral popup menu the engine fills for the host's context menu and value prompts.
#pragma once

#include "Plug/Common/StrBuf.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace plug {
namespace graphics {

/** A title, items with flags, tags and submenus, a numbering style, the index the user chose and a function to
 * call after a choice. A menu owns its items and each item its submenu. Main thread only. */
class IPopupMenu
{
public:
  using PopupFunction = std::function<void(IPopupMenu* pMenu)>;

  /** Longest item text in bytes: a platform menu is as wide as its widest text. Longer texts are cut at a
   * character boundary. */
  static constexpr int kMaxItemTextLen = 255;

  /** Where AddItem puts an item. */
  enum EIndex : int
  {
    kAppend = -1,
    kSorted = -2
  };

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

    Item(const char* text, int flags = kNoFlags, int tag = -1);
    /** Takes the submenu at once (it goes with the item). */
    Item(const char* text, IPopupMenu* submenu);

    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const char* GetText() const { return mItemText.Get(); }
    void SetText(const char* text);
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    void SetTag(int tag) { mTag = tag; }
    bool GetEnabled() const { return (mFlags & kDisabled) == 0; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    void SetEnabled(bool enabled) { SetFlag(kDisabled, !enabled); }
    void SetChecked(bool checked) { SetFlag(kChecked, checked); }
    void SetTitle(bool title) { SetFlag(kTitle, title); }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

  private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    StrBuf mItemText;
    std::unique_ptr<IPopupMenu> mSubmenu;
    int mFlags = kNoFlags;
    int mTag = -1;
  };

  /** Every text becomes an item without flags and with tag -1, in order. */
  explicit IPopupMenu(const char* title = "", int prefix = 0, bool canMultiCheck = false,
                      std::initializer_list<const char*> items = {});
  IPopupMenu(const char* title, std::initializer_list<const char*> items, PopupFunction func);

  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  /** Appends at kAppend, keeps case-insensitive text order at kSorted, else inserts at index (negative
   * positions count as 0, positions past the end append); the menu takes the item. */
  Item* AddItem(Item* item, int index = kAppend);
  /** A new item with a submenu, added as above. With a popup function of its own, this menu hands the submenu a
   * copy of it: choices anywhere in the tree reach the same function. */
  Item* AddItem(const char* text, int index = kAppend, IPopupMenu* submenu = nullptr);
  Item* AddItem(const char* text, IPopupMenu* submenu, int index = kAppend);
  Item* AddItem(const char* text, int index, int tag, int flags = Item::kNoFlags);
  Item* AddSeparator(int index = kAppend);
  /** Deletes the item at idx with its submenu; nothing for an index outside the list. */
  void RemoveItem(int idx);
  /** Takes every item whose submenu exists but is empty out of the list and deletes it; the rest keep their
   * order. */
  void RemoveEmptySubmenus();
  /** Numbering back to none, the flag cleared, every item deleted. */
  void Clear();

  int NItems() const { return static_cast<int>(mItems.size()); }
  /** The item at idx, or null. */
  Item* GetItem(int idx) const;
  /** The text of the item at idx, or "". */
  const char* GetItemText(int idx) const;
  /** Position of the first item with this tag, or -1. */
  int GetIndexOfTag(int tag) const;
  /** Sets or clears the check mark of the item at idx; false for an index outside the list. */
  bool CheckItem(int idx, bool checked);
  /** Enables or disables the item at idx; false for an index outside the list. */
  bool EnableItem(int idx, bool enabled);
  /** Clears every check mark of this menu (not of its submenus). */
  void UncheckAll();

  int GetChosenItemIdx() const { return mChosenIndex; }
  /** The platform notes the choice here; an index outside the list notes none (-1). */
  void SetChosenItemIdx(int idx) { mChosenIndex = GetItem(idx) ? idx : -1; }
  /** The chosen item, or null. */
  Item* GetChosenItem() const { return GetItem(mChosenIndex); }

  const char* GetRootTitle() const { return mTitle.Get(); }
  void SetRootTitle(const char* title) { mTitle.Set(title); }
  /** Numbering of the shown texts: 0 none, 1 "%1d: ", 2 "%02d: ", 3 "%03d: " of the 1-based position. */
  int GetPrefix() const { return mPrefix; }
  void SetPrefix(int prefix) { mPrefix = prefix; }
  bool GetCanMultiCheck() const { return mCanMultiCheck; }
  void SetMultiCheck(bool multiCheck) { mCanMultiCheck = multiCheck; }

  void SetFunction(PopupFunction func) { mPopupFunction = std::move(func); }
  const PopupFunction& GetFunction() const { return mPopupFunction; }
  bool HasFunction() const { return static_cast<bool>(mPopupFunction); }
  /** Calls the popup function with this menu, when there is one. */
  void ExecFunction();

private:
  /** Position for sorted insertion: binary search by case-insensitive text, equal texts go before. */
  int SortedPosition(const char* text) const;

  int mPrefix = 0;
  int mChosenIndex = -1;
  bool mCanMultiCheck = false;
  std::vector<std::unique_ptr<Item>> mItems;
  PopupFunction mPopupFunction;
  StrBuf mTitle;
};

} // namespace graphics
} // namespace plug
