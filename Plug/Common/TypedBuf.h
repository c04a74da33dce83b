// TypedBuf and HeapBuf: growable typed and raw buffers for lists and scratch memory.
#pragma once

#include <cstdint>
#include <vector>

namespace plug {

/** A growable array of plain values; resizing keeps the first elements and zero-fills new ones. */
template <class T>
class TypedBuf
{
public:
  T* Get() { return mData.empty() ? nullptr : mData.data(); }
  const T* Get() const { return mData.empty() ? nullptr : mData.data(); }
  int GetSize() const { return static_cast<int>(mData.size()); }
  /** Sets the element count; memory is only given back by Clear. */
  T* Resize(int count)
  {
    mData.resize(count > 0 ? static_cast<size_t>(count) : 0u, T{});
    return Get();
  }
  /** Makes room for count elements without changing the size, so later resizes up to it do not allocate. */
  void Reserve(int count)
  {
    if (count > 0)
      mData.reserve(static_cast<size_t>(count));
  }
  void Clear() { std::vector<T>().swap(mData); }
  T& operator[](int idx) { return mData[static_cast<size_t>(idx)]; }
  const T& operator[](int idx) const { return mData[static_cast<size_t>(idx)]; }

private:
  std::vector<T> mData;
};

/** A growable run of raw bytes. */
using HeapBuf = TypedBuf<uint8_t>;

} // namespace plug
