// IMidiQueue: the offset-sorted, growable queue of MIDI messages that the processor sends out in one block.
#pragma once

#include "Plug/PlugMidi.h"

namespace plug {

/**
 * Audio thread only. Messages are kept in ascending offset order; equal offsets keep the order in which
 * they were added, and messages added in order cost one comparison each. The array grows in steps so that
 * sizing it to the largest block up front (Resize) avoids allocation while processing.
 */
class IMidiQueue
{
public:
  /** Capacities are multiples of this many messages. */
  static constexpr int kGrowUnit = 512;

  /** Capacity and growth step kGrowUnit; if the array cannot be allocated the capacity is 0. */
  IMidiQueue();
  ~IMidiQueue();

  IMidiQueue(const IMidiQueue&) = delete;
  IMidiQueue& operator=(const IMidiQueue&) = delete;

  /** Inserts msg in offset order, growing the array when full; dropped when it cannot grow. */
  void Add(const IMidiMsg& msg);
  /** The message at the front; a cleared message when the queue is empty. */
  const IMidiMsg& Peek() const;
  /** Takes the front message (no effect when empty). */
  void Remove();
  bool Empty() const { return mFront == mBack; }
  /** The number of queued messages. */
  int Count() const { return mBack - mFront; }
  /** Compacts, then moves every queued message nFrames earlier: what is left belongs to the next block. */
  void Flush(int nFrames);
  /** Compacts; the growth step becomes size rounded up to kGrowUnit and the array is reallocated to it (or
   *  to the queued count rounded up, when larger). If that fails the old array and capacity stay. */
  void Resize(int size);

  /** Messages the array holds before it has to grow or compact. */
  int Capacity() const { return mCapacity; }
  int GrowStep() const { return mGrow; }

private:
  void Compact();
  /** Replaces the array by one of newCapacity messages holding the queued ones; false when allocation fails. */
  bool Reallocate(int newCapacity);

  IMidiMsg* mBuf = nullptr;
  int mCapacity = 0;
  int mGrow = kGrowUnit;
  int mFront = 0;
  int mBack = 0;
};

} // namespace plug
