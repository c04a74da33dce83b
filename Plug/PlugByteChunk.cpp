// IByteChunk: bounded appends and position-checked reads, with every position sum done in 64 bits.
#include "Plug/PlugByteChunk.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace plug {

namespace {

constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();

/** True when count bytes starting at pos lie inside size bytes; 64-bit so that no sum can wrap. */
bool Fits(int pos, int64_t count, int size)
{
  return pos >= 0 && count >= 0 && static_cast<int64_t>(pos) + count <= size;
}

} // namespace

bool IByteChunk::Reserve(int64_t extra)
{
  const int64_t needed = static_cast<int64_t>(mBytes.size()) + extra;
  if (extra < 0 || needed > kMaxSize)
    return false;
  const size_t want = static_cast<size_t>(needed);
  if (want <= mBytes.capacity())
    return true;
  // Whole steps of kGrowStep; big chunks also grow by half so a long run of appends stays linear in time.
  size_t target = std::max(want, mBytes.capacity() + mBytes.capacity() / 2);
  target = (target + kGrowStep - 1) / kGrowStep * kGrowStep;
  try
  {
    mBytes.reserve(target);
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  catch (const std::length_error&)
  {
    return false;
  }
  return true;
}

int IByteChunk::PutBytes(const void* data, int count)
{
  if (count < 0 || (count > 0 && !data))
    return 0;
  if (count == 0)
    return Size();
  // The source may be our own storage, which Reserve can move: remember where it sits.
  const uint8_t* src = static_cast<const uint8_t*>(data);
  const uint8_t* begin = mBytes.data();
  const bool inside = begin && !std::less<const uint8_t*>()(src, begin) &&
                      std::less<const uint8_t*>()(src, begin + mBytes.size());
  const size_t ownOffset = inside ? static_cast<size_t>(src - begin) : 0;
  if (!Reserve(count))
    return 0;
  if (inside)
    src = mBytes.data() + ownOffset;
  const size_t oldSize = mBytes.size();
  mBytes.resize(oldSize + static_cast<size_t>(count)); // capacity is there: no allocation, no throw
  std::memmove(mBytes.data() + oldSize, src, static_cast<size_t>(count));
  return Size();
}

int IByteChunk::PutBool(bool value)
{
  const uint8_t byte = value ? 1 : 0;
  return PutBytes(&byte, 1);
}

int IByteChunk::PutStr(const char* text)
{
  const size_t len = text ? std::strlen(text) : 0;
  if (len > static_cast<size_t>(kMaxSize))
    return 0;
  // Reserve both parts first so the chunk cannot end up with a length but no text.
  if (!Reserve(4 + static_cast<int64_t>(len)))
    return 0;
  const int32_t len32 = static_cast<int32_t>(len);
  PutBytes(&len32, 4);
  return len ? PutBytes(text, len32) : Size();
}

int IByteChunk::PutChunk(const IByteChunk* other)
{
  if (!other)
    return 0;
  if (other->Size() == 0)
    return Size();
  return PutBytes(other->GetData(), other->Size());
}

int IByteChunk::PutVersionMarker(IByteChunk& chunk)
{
  const int32_t marker[2] = {kVersionMagic, kFrameworkVersion};
  return chunk.PutBytes(marker, static_cast<int>(sizeof(marker)));
}

int IByteChunk::GetBytes(void* dst, int count, int startPos) const
{
  if (!Fits(startPos, count, Size()) || (count > 0 && !dst))
    return -1;
  if (count > 0)
    std::memcpy(dst, mBytes.data() + startPos, static_cast<size_t>(count));
  return startPos + count;
}

int IByteChunk::GetBool(bool* dst, int startPos) const
{
  uint8_t byte = 0;
  if (!dst)
    return -1;
  const int next = GetBytes(&byte, 1, startPos);
  if (next >= 0)
    *dst = byte != 0;
  return next;
}

int IByteChunk::GetStr(StrBuf& text, int startPos) const
{
  int32_t len = 0;
  const int textPos = Get(&len, startPos);
  // A negative or overlong length means the data is damaged: fail rather than hand back a bogus position.
  if (textPos < 0 || !Fits(textPos, len, Size()))
    return -1;
  if (len > 0)
    text.Set(reinterpret_cast<const char*>(mBytes.data() + textPos), len);
  else
    text.Clear();
  return textPos + len;
}

void IByteChunk::GetVersionMarker(const IByteChunk& chunk, int& pos)
{
  int32_t magic = 0;
  const int versionPos = chunk.Get(&magic, pos);
  if (versionPos < 0 || magic != kVersionMagic)
    return;
  int32_t version = 0;
  pos = chunk.Get(&version, versionPos);
}

int IByteChunk::Resize(int newSize)
{
  if (newSize < 0)
    newSize = 0;
  if (newSize > Size() && !Reserve(static_cast<int64_t>(newSize) - Size()))
    return Size();
  mBytes.resize(static_cast<size_t>(newSize), 0);
  return Size();
}

} // namespace plug
