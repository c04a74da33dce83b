// StaticStorage: a locked, user-counted cache of owned items, each under a name and a scale.
#pragma once

#include "Plug/Common/RecursiveMutex.h"
#include "Plug/Common/StrBuf.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plug {
namespace graphics {

/** Items are found by their name and their scale, both compared exactly. Every access happens under the
 * cache's recursive lock (hold an Accessor); the owners that share the cache count themselves in and out, and
 * the last one out empties it. */
template <class T>
class StaticStorage
{
public:
  /** Holds the cache's lock for its lifetime. */
  class Accessor
  {
  public:
    explicit Accessor(StaticStorage& storage) : mLock(storage.mMutex) {}
    Accessor(const Accessor&) = delete;
    Accessor& operator=(const Accessor&) = delete;

  private:
    ScopedLock mLock;
  };

  StaticStorage() = default;
  StaticStorage(const StaticStorage&) = delete;
  StaticStorage& operator=(const StaticStorage&) = delete;
  ~StaticStorage() { Clear(); }

  /** The hash of the key text "<name>-<scale with one decimal>x". */
  static uint64_t Hash(const char* name, double scale)
  {
    char suffix[64];
    std::snprintf(suffix, sizeof(suffix), "-%.1fx", scale);
    return std::hash<std::string>()(std::string(name ? name : "") + suffix);
  }

  /** The first item added under exactly this name and scale, or null. */
  T* Find(const char* name, double scale = 1.0)
  {
    Accessor lock(*this);
    if (mEntries.empty())
      return nullptr;
    const uint64_t hash = Hash(name, scale);
    const std::string key(name ? name : "");
    for (const auto& entry : mEntries)
      if (entry->mHash == hash && entry->mScale == scale && key == entry->mName.Get())
        return entry->mItem.get();
    return nullptr;
  }

  /** Takes ownership of item; an existing entry under the same key stays in front of it. */
  void Add(T* item, const char* name, double scale = 1.0)
  {
    Accessor lock(*this);
    auto entry = std::make_unique<DataKey>();
    entry->mHash = Hash(name, scale);
    entry->mName.Set(name);
    entry->mScale = scale;
    entry->mItem.reset(item);
    mEntries.push_back(std::move(entry));
  }

  /** Deletes the first entry holding item, with the item; nothing when no entry holds it. */
  void Remove(T* item)
  {
    Accessor lock(*this);
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
      if ((*it)->mItem.get() == item)
      {
        mEntries.erase(it);
        return;
      }
  }

  /** True when an entry holds item. */
  bool Holds(const T* item)
  {
    Accessor lock(*this);
    for (const auto& entry : mEntries)
      if (entry->mItem.get() == item)
        return true;
    return false;
  }

  /** One more owner shares the cache. */
  void Retain()
  {
    Accessor lock(*this);
    ++mCount;
  }

  /** One owner less; the last one empties the cache. */
  void Release()
  {
    Accessor lock(*this);
    if (--mCount == 0)
      Clear();
  }

  void Clear()
  {
    Accessor lock(*this);
    mEntries.clear();
  }

  int NUsers()
  {
    Accessor lock(*this);
    return mCount;
  }

  int NEntries()
  {
    Accessor lock(*this);
    return static_cast<int>(mEntries.size());
  }

private:
  struct DataKey
  {
    uint64_t mHash = 0;
    StrBuf mName;
    double mScale = 1.0;
    std::unique_ptr<T> mItem;
  };

  int mCount = 0;
  RecursiveMutex mMutex;
  std::vector<std::unique_ptr<DataKey>> mEntries;
};

} // namespace graphics
} // namespace plug
