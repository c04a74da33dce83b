// IMidiQueue: ordered insertion, compaction before growth, and allocation failures that leave the queue as is.
#include "Plug/PlugMidiQueue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace plug {

namespace {

// The largest multiple of kGrowUnit that fits an int32: 2147483647 / 512 = 4194303, times 512 =
// 2147483136.
constexpr int64_t kMaxCapacity = std::numeric_limits<int32_t>::max() / IMidiQueue::kGrowUnit * IMidiQueue::kGrowUnit;

int64_t RoundUp(int64_t count)
{
  // Rounds up to the next multiple: 1 gives 512, 512 stays 512, 0 stays 0.
  return (count + IMidiQueue::kGrowUnit - 1) / IMidiQueue::kGrowUnit * IMidiQueue::kGrowUnit;
}

// Peek returns a reference to this when the queue is empty, so the reference it hands out never
// dangles.
const IMidiMsg sNoMessage{};

} // namespace

IMidiQueue::IMidiQueue()
{
  mBuf = new (std::nothrow) IMidiMsg[kGrowUnit];
  mCapacity = mBuf ? kGrowUnit : 0;
}

IMidiQueue::~IMidiQueue()
{
  delete[] mBuf;
}

void IMidiQueue::Compact()
{
  if (mFront <= 0)
    return;
  std::copy(mBuf + mFront, mBuf + mBack, mBuf);
  mBack -= mFront;
  mFront = 0;
}

bool IMidiQueue::Reallocate(int newCapacity)
{
  IMidiMsg* buf = nullptr;
  if (newCapacity > 0)
  {
    buf = new (std::nothrow) IMidiMsg[static_cast<size_t>(newCapacity)];
    if (!buf)
      return false;
    // Messages keep their indices in the new array, so mFront and mBack stay valid without
    // compacting.
    std::copy(mBuf + mFront, mBuf + mBack, buf + mFront);
  }
  delete[] mBuf;
  mBuf = buf;
  mCapacity = newCapacity;
  return true;
}

void IMidiQueue::Add(const IMidiMsg& msg)
{
  if (mBack >= mCapacity)
  {
    // Free slots at the front are reused before any allocation, which keeps allocation off the
    // audio thread.
    if (mFront > 0)
      Compact();
    else
    {
      if (mGrow <= 0)
        return;
      // The next multiple of the step above the capacity, in 64 bits so the overflow test works:
      // 1024 with a step of 512 gives 1536.
      const int64_t grown = (static_cast<int64_t>(mCapacity) / mGrow + 1) * mGrow;
      if (grown > std::numeric_limits<int32_t>::max() || !Reallocate(static_cast<int>(grown)))
        return;
    }
  }

  // Walk back past every later message; equal offsets stay behind the ones added before them.
  int pos = mBack;
  // Messages added in offset order stop this loop after one comparison.
  while (pos > mFront && mBuf[pos - 1].mOffset > msg.mOffset)
    --pos;
  std::copy_backward(mBuf + pos, mBuf + mBack, mBuf + mBack + 1);
  mBuf[pos] = msg;
  ++mBack;
}

const IMidiMsg& IMidiQueue::Peek() const
{
  return Empty() ? sNoMessage : mBuf[mFront];
}

void IMidiQueue::Remove()
{
  if (!Empty())
    ++mFront;
}

void IMidiQueue::Flush(int nFrames)
{
  Compact();
  // Offsets become relative to the next block: a message at 700 flushed with 512 frames moves to
  // 188.
  for (int i = 0; i < mBack; ++i)
    mBuf[i].mOffset -= nFrames;
}

void IMidiQueue::Resize(int size)
{
  Compact();
  mGrow = static_cast<int>(std::min(RoundUp(std::max(size, 0)), kMaxCapacity));
  // The capacity never drops below the queued count: 1300 messages with size 512 keep max(512,
  // 1536) = 1536.
  const int newCapacity = std::max(mGrow, static_cast<int>(RoundUp(mBack)));
  if (newCapacity != mCapacity)
    Reallocate(newCapacity);
}

} // namespace plug
