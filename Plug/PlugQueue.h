// PlugQueue: the fixed-capacity lock-free hand-over between exactly one producer and one consumer thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace plug {

/**
 * Holds up to N elements in N + 1 slots, so that "full" and "empty" can be told apart with two indices.
 * Each index is written by one side only and published with release order after its slot was written or
 * read; the other side loads it with acquire order. Nothing blocks and nothing allocates after construction.
 */
template <class T>
class PlugQueue
{
public:
  /** Allocates capacity + 1 slots (a negative capacity counts as 0). If that fails the capacity is 0 and
   *  every push is dropped. */
  explicit PlugQueue(int capacity)
  {
    const size_t slots = static_cast<size_t>(capacity > 0 ? capacity : 0) + 1;
    mSlots.reset(new (std::nothrow) T[slots]);
    mSlotCount = mSlots ? slots : 1;
  }

  PlugQueue(const PlugQueue&) = delete;
  PlugQueue& operator=(const PlugQueue&) = delete;

  /** Producer side. Copies item in; when the queue is full the item is dropped and false returned. */
  bool Push(const T& item)
  {
    const size_t write = mWriteIdx.load(std::memory_order_relaxed);
    const size_t next = Next(write);
    if (next == mReadIdx.load(std::memory_order_acquire))
      return false;
    mSlots[write] = item;
    mWriteIdx.store(next, std::memory_order_release);
    return true;
  }

  /** Consumer side. Copies the oldest element into dst; when the queue is empty dst is left untouched and
   *  false returned. */
  bool Pop(T& dst)
  {
    const size_t read = mReadIdx.load(std::memory_order_relaxed);
    if (read == mWriteIdx.load(std::memory_order_acquire))
      return false;
    dst = mSlots[read];
    mReadIdx.store(Next(read), std::memory_order_release);
    return true;
  }

  /** The number of queued elements; exact on either side for what that side has done itself. */
  int Available() const
  {
    const size_t write = mWriteIdx.load(std::memory_order_acquire);
    const size_t read = mReadIdx.load(std::memory_order_acquire);
    // Added before subtracting so the unsigned difference never wraps.
    return static_cast<int>(write >= read ? write - read : write + mSlotCount - read);
  }

  /** The most elements the queue holds at once. */
  int Capacity() const { return static_cast<int>(mSlotCount - 1); }

private:
  size_t Next(size_t idx) const { return idx + 1 == mSlotCount ? 0 : idx + 1; }

  std::unique_ptr<T[]> mSlots;
  size_t mSlotCount = 1;
  // One cache line per index: the producer's stores must not invalidate the consumer's line and vice versa.
  alignas(64) std::atomic<size_t> mWriteIdx{0};
  alignas(64) std::atomic<size_t> mReadIdx{0};
};

} // namespace plug
