// PtrList: an ordered list of pointers; the owner deletes the elements explicitly.
#pragma once

#include <algorithm>
#include <vector>

namespace plug {

template <class T>
class PtrList
{
public:
  PtrList() = default;
  PtrList(const PtrList&) = delete;
  PtrList& operator=(const PtrList&) = delete;

  int GetSize() const { return static_cast<int>(mItems.size()); }
  /** The element at idx, or null outside the list. */
  T* Get(int idx) const { return (idx >= 0 && idx < GetSize()) ? mItems[static_cast<size_t>(idx)] : nullptr; }
  T* GetLast() const { return mItems.empty() ? nullptr : mItems.back(); }

  T* Add(T* item) { mItems.push_back(item); return item; }
  /** Inserts before idx; an index outside the list appends. */
  T* Insert(int idx, T* item)
  {
    if (idx < 0 || idx >= GetSize())
      mItems.push_back(item);
    else
      mItems.insert(mItems.begin() + idx, item);
    return item;
  }
  /** The index of item, or -1. */
  int Find(const T* item) const
  {
    auto it = std::find(mItems.begin(), mItems.end(), item);
    return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
  }
  /** Removes the element at idx, deleting it when deleteItem is set. */
  void Delete(int idx, bool deleteItem = false)
  {
    if (idx < 0 || idx >= GetSize())
      return;
    T* item = mItems[static_cast<size_t>(idx)];
    mItems.erase(mItems.begin() + idx);
    if (deleteItem)
      delete item;
  }
  /** Removes every element, deleting them when deleteItems is set (last first). */
  void Empty(bool deleteItems = false)
  {
    if (deleteItems)
      while (!mItems.empty())
      {
        T* item = mItems.back();
        mItems.pop_back();
        delete item;
      }
    mItems.clear();
  }

  T* const* begin() const { return mItems.data(); }
  T* const* end() const { return mItems.data() + mItems.size(); }

private:
  std::vector<T*> mItems;
};

} // namespace plug
