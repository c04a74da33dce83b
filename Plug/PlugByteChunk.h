// IByteChunk: the growable byte array that every state, preset and file serialisation is written into.
#pragma once

#include "Plug/Common/StrBuf.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace plug {

/**
 * Values are appended end to end in native byte order with no tags or padding; reads take a start position
 * and return the position after the value, or -1 when the value does not fit. A failed read leaves its
 * destination untouched and every read at a negative position fails, so callers can chain reads and test
 * the final position once.
 *
 * Writes return the new size. A write that cannot happen (the size would pass INT32_MAX, memory runs out,
 * bad arguments) returns 0 and leaves the chunk unchanged.
 */
class IByteChunk
{
public:
  /** The first int32 of the version marker: the bytes "tffp" in little-endian storage. */
  static constexpr int32_t kVersionMagic = 0x70666674;
  /** The framework version written after the magic: major << 16 | minor << 8 | fix (1.0.0). */
  static constexpr int32_t kFrameworkVersion = 0x00010000;
  /** Storage grows in multiples of this many bytes so long runs of small writes do not reallocate often. */
  static constexpr int kGrowStep = 4096;

  IByteChunk() = default;

  /** Appends the bytes of one plain value (bool, int32, float32, float64 ...). */
  template <class T>
  int Put(const T* value)
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values can be stored");
    if constexpr (std::is_same<T, bool>::value)
      return value ? PutBool(*value) : 0;
    else
      return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  /** Appends count bytes as they are; the source may lie inside this chunk. */
  int PutBytes(const void* data, int count);
  /** Appends one byte, 0 or 1. */
  int PutBool(bool value);
  /** Appends the text's byte count as int32, then the bytes without the terminator; null is the empty text. */
  int PutStr(const char* text);
  /** Appends all bytes of another chunk (which may be this one). */
  int PutChunk(const IByteChunk* other);
  int PutChunk(const IByteChunk& other) { return PutChunk(&other); }

  /** Appends the version marker: kVersionMagic then kFrameworkVersion. */
  static int PutVersionMarker(IByteChunk& chunk);

  /** Reads one plain value at startPos. */
  template <class T>
  int Get(T* dst, int startPos) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values can be read");
    // A stored byte other than 0 or 1 must not be copied into a bool as it is.
    if constexpr (std::is_same<T, bool>::value)
      return GetBool(dst, startPos);
    else
      return GetBytes(dst, static_cast<int>(sizeof(T)), startPos);
  }

  /** Reads count bytes at startPos. */
  int GetBytes(void* dst, int count, int startPos) const;
  /** Reads one byte at startPos; 0 is false, any other byte true. */
  int GetBool(bool* dst, int startPos) const;
  /**
   * Reads an int32 length and that many bytes into text, cut at the first zero byte. A negative length or
   * one that runs past the end fails with -1 and leaves text as it was.
   */
  int GetStr(StrBuf& text, int startPos) const;

  /** Moves pos past a version marker when one starts there; else leaves pos as it was. A marker whose version
   *  does not fit sets pos to -1. */
  static void GetVersionMarker(const IByteChunk& chunk, int& pos);

  int Size() const { return static_cast<int>(mBytes.size()); }
  /** The first byte, or null when the chunk is empty. */
  uint8_t* GetData() { return mBytes.empty() ? nullptr : mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.empty() ? nullptr : mBytes.data(); }

  /** Size becomes 0; the memory is kept for the next writes. */
  void Clear() { mBytes.clear(); }
  /** Sets the size to newSize bytes (negative counts as 0); added bytes are zero. Returns the size afterwards,
   *  which is the old size when memory runs out. */
  int Resize(int newSize);

private:
  /** Makes room for `extra` more bytes; false when the size would pass INT32_MAX or memory runs out. */
  bool Reserve(int64_t extra);

  std::vector<uint8_t> mBytes;
};

} // namespace plug
