// TestStream: a memory IBStream for component state that can also misbehave the ways real host streams do.
#include "tools/host/TestStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace plug {
namespace host {

// The position starts at 0, so the first read begins at the start of data.
TestStream::TestStream(std::vector<char> data)
: mData(std::move(data))
{
}

// Counts every call, including rejected ones. The byte count is zeroed first, so a caller sees 0
// on every early return.
tresult PLUGIN_API TestStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  ++mReads;
  if (numBytesRead)
    *numBytesRead = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0))
    return kInvalidArgument;

  const int64 size = static_cast<int64>(mData.size());
  // Clamped to the bytes left, so a position past the end after a seek reads 0. For example, size
  // 10, position 8 and a request for 5 give 2.
  int64 n = std::max<int64>(0, std::min<int64>(numBytes, size - mPosition));
  if (mFaults.mMaxReadChunk > 0)
    n = std::min<int64>(n, mFaults.mMaxReadChunk);
  bool failed = mFaults.mErrorOnEveryRead;
  // For example, with the error at 6, position 4 and a request for 4, the read delivers 2 bytes
  // and answers kResultFalse.
  if (mFaults.mReadErrorAt >= 0 && mPosition + numBytes > mFaults.mReadErrorAt)
  {
    n = std::max<int64>(0, std::min<int64>(n, mFaults.mReadErrorAt - mPosition));
    failed = true;
  }
  if (n > 0)
    std::memcpy(buffer, mData.data() + mPosition, static_cast<size_t>(n));
  mPosition += n;
  if (numBytesRead)
    *numBytesRead = static_cast<int32>(n);
  return failed ? kResultFalse : kResultOk;
}

// A write at a position past the end, after a seek, fills the gap with zeros.
tresult PLUGIN_API TestStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  ++mWrites;
  if (numBytesWritten)
    *numBytesWritten = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0))
    return kInvalidArgument;
  if (mFaults.mRefuseWrites)
    return kResultFalse;

  int64 n = numBytes;
  if (mFaults.mWriteLimit >= 0)
    n = std::max<int64>(0, std::min<int64>(n, mFaults.mWriteLimit - mPosition));
  if (n > 0)
  {
    if (mPosition + n > static_cast<int64>(mData.size()))
      mData.resize(static_cast<size_t>(mPosition + n), 0);
    std::memcpy(mData.data() + mPosition, buffer, static_cast<size_t>(n));
    mPosition += n;
  }
  if (numBytesWritten)
    *numBytesWritten = static_cast<int32>(n);
  return n == numBytes ? kResultOk : kResultFalse;
}

// A position past the end is allowed; a negative target is rejected. A refused seek is still
// counted.
tresult PLUGIN_API TestStream::seek(int64 pos, int32 mode, int64* result)
{
  ++mSeeks;
  if (mFaults.mRefuseSeek)
    return kResultFalse;
  int64 target = 0;
  switch (mode)
  {
    case kIBSeekSet: target = pos; break;
    case kIBSeekCur: target = mPosition + pos; break;
    case kIBSeekEnd: target = static_cast<int64>(mData.size()) + pos; break;
    default: return kInvalidArgument;
  }
  if (target < 0)
    return kInvalidArgument;
  mPosition = target;
  if (result)
    *result = mPosition;
  return kResultOk;
}

tresult PLUGIN_API TestStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = mPosition;
  return kResultOk;
}

tresult PLUGIN_API TestStream::getStreamSize(int64& size)
{
  size = static_cast<int64>(mData.size());
  return kResultOk;
}

// Leaves the position unchanged, even when the stream is shrunk below it.
tresult PLUGIN_API TestStream::setStreamSize(int64 size)
{
  if (size < 0 || (mFaults.mWriteLimit >= 0 && size > mFaults.mWriteLimit) || mFaults.mRefuseWrites)
    return kResultFalse;
  mData.resize(static_cast<size_t>(size), 0);
  return kResultOk;
}

} // namespace host
} // namespace plug
