// Tests of the byte chunk: reads at the edges, chained failures, texts, the version marker, size changes.
#include "Plug/PlugByteChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace plug;

namespace {

/** A chunk of n bytes 1, 2, 3 ... so that any misplaced read shows. */
IByteChunk CountingChunk(int n)
{
  IByteChunk chunk;
  for (int i = 0; i < n; ++i)
  {
    const uint8_t b = static_cast<uint8_t>(i + 1);
    chunk.PutBytes(&b, 1);
  }
  return chunk;
}

/** Reads a T at pos; checks the result and, on failure, that the destination kept its sentinel. */
template <class T>
void ExpectRead(const IByteChunk& chunk, int pos, bool fits)
{
  T value;
  std::memset(&value, 0xAB, sizeof(T));
  T sentinel = value;
  const int next = chunk.Get(&value, pos);
  if (fits)
  {
    EXPECT_EQ(next, pos + static_cast<int>(sizeof(T))) << "width " << sizeof(T) << " at " << pos;
    EXPECT_EQ(std::memcmp(&value, chunk.GetData() + pos, sizeof(T)), 0);
  }
  else
  {
    EXPECT_EQ(next, -1) << "width " << sizeof(T) << " at " << pos;
    EXPECT_EQ(std::memcmp(&value, &sentinel, sizeof(T)), 0) << "destination touched";
  }
}

template <class T>
void ExpectEdges(const IByteChunk& chunk)
{
  const int width = static_cast<int>(sizeof(T));
  ExpectRead<T>(chunk, 0, true);
  ExpectRead<T>(chunk, chunk.Size() - width, true);
  ExpectRead<T>(chunk, chunk.Size() - width + 1, false);
  ExpectRead<T>(chunk, chunk.Size(), false);
  ExpectRead<T>(chunk, -1, false);
  ExpectRead<T>(chunk, std::numeric_limits<int>::min(), false);
  ExpectRead<T>(chunk, std::numeric_limits<int>::max(), false);
}

} // namespace

TEST(ByteChunk, ReadsFitExactlyAtTheEndAndFailOneBytePast)
{
  const IByteChunk chunk = CountingChunk(21);
  ExpectEdges<int32_t>(chunk);
  ExpectEdges<float>(chunk);
  ExpectEdges<double>(chunk);
  ExpectEdges<uint8_t>(chunk);
}

TEST(ByteChunk, ValuesRoundTripInNativeOrderWithoutPadding)
{
  IByteChunk chunk;
  const int32_t i = -123456;
  const float f = 0.25f;
  const double d = -1.0e300;
  const bool t = true;
  EXPECT_EQ(chunk.Put(&i), 4);
  EXPECT_EQ(chunk.Put(&t), 5);
  EXPECT_EQ(chunk.Put(&f), 9);
  EXPECT_EQ(chunk.Put(&d), 17);
  EXPECT_EQ(chunk.PutBool(false), 18);

  const uint8_t expectInt[4] = {0xC0, 0x1D, 0xFE, 0xFF}; // -123456, little-endian
  EXPECT_EQ(std::memcmp(chunk.GetData(), expectInt, 4), 0);
  EXPECT_EQ(chunk.GetData()[4], 1);

  int32_t i2 = 0;
  bool t2 = false, f3 = true;
  float f2 = 0;
  double d2 = 0;
  int pos = chunk.Get(&i2, 0);
  pos = chunk.Get(&t2, pos);
  pos = chunk.Get(&f2, pos);
  pos = chunk.Get(&d2, pos);
  pos = chunk.GetBool(&f3, pos);
  EXPECT_EQ(pos, 18);
  EXPECT_EQ(i2, i);
  EXPECT_TRUE(t2);
  EXPECT_EQ(f2, f);
  EXPECT_EQ(d2, d);
  EXPECT_FALSE(f3);
}

TEST(ByteChunk, AnyNonZeroByteReadsAsTrue)
{
  IByteChunk chunk;
  const uint8_t bytes[2] = {0, 0x7E};
  chunk.PutBytes(bytes, 2);
  bool a = true, b = false, c = false;
  EXPECT_EQ(chunk.GetBool(&a, 0), 1);
  EXPECT_EQ(chunk.Get(&b, 1), 2);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(chunk.GetBool(&c, 2), -1);
  EXPECT_FALSE(c);
}

TEST(ByteChunk, AFailedReadMakesTheRestOfTheChainFail)
{
  IByteChunk chunk;
  const int32_t a = 7;
  chunk.Put(&a);
  const double d = 1.5;
  chunk.Put(&d);

  int32_t x = 0;
  double y = 0, z = -9;
  StrBuf text("keep");
  bool flag = true;
  int pos = chunk.Get(&x, 0);
  pos = chunk.Get(&y, pos + 1); // misaligned by one: the double no longer fits
  EXPECT_EQ(pos, -1);
  pos = chunk.Get(&z, pos);
  pos = chunk.GetStr(text, pos);
  pos = chunk.GetBool(&flag, pos);
  pos = chunk.GetBytes(&x, 0, pos);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, -9);
  EXPECT_STREQ(text.Get(), "keep");
  EXPECT_TRUE(flag);
}

TEST(ByteChunk, ByteRunsFollowTheSameRules)
{
  const IByteChunk chunk = CountingChunk(10);
  uint8_t dst[12];
  std::memset(dst, 0xEE, sizeof(dst));
  EXPECT_EQ(chunk.GetBytes(dst, 10, 0), 10);
  EXPECT_EQ(dst[9], 10);
  EXPECT_EQ(chunk.GetBytes(dst, 0, 10), 10); // an empty run fits at the very end
  std::memset(dst, 0xEE, sizeof(dst));
  EXPECT_EQ(chunk.GetBytes(dst, 11, 0), -1);
  EXPECT_EQ(chunk.GetBytes(dst, -1, 0), -1);
  EXPECT_EQ(chunk.GetBytes(nullptr, 1, 0), -1);
  EXPECT_EQ(dst[0], 0xEE);
}

TEST(ByteChunk, PositionSumsNeverWrap)
{
  const IByteChunk chunk = CountingChunk(200);
  uint8_t dst = 0xEE;
  // 100 + 0x7FFFFFFF wraps to a negative int in 32 bits, which would pass a naive "end <= Size" check.
  EXPECT_EQ(chunk.GetBytes(&dst, std::numeric_limits<int>::max(), 100), -1);
  EXPECT_EQ(chunk.GetBytes(&dst, 1, std::numeric_limits<int>::max()), -1);
  EXPECT_EQ(dst, 0xEE);
}

TEST(ByteChunk, WritesPastTheLargestSizeFailAndChangeNothing)
{
  IByteChunk chunk;
  chunk.PutBool(true);
  const uint8_t small[4] = {1, 2, 3, 4};
  // Only the count is looked at: the size would pass INT32_MAX, so nothing is read from `small`.
  EXPECT_EQ(chunk.PutBytes(small, std::numeric_limits<int>::max()), 0);
  EXPECT_EQ(chunk.Size(), 1);
  EXPECT_EQ(chunk.PutBytes(small, -1), 0);
  EXPECT_EQ(chunk.PutBytes(nullptr, 2), 0);
  EXPECT_EQ(chunk.Put(static_cast<const double*>(nullptr)), 0);
  EXPECT_EQ(chunk.PutChunk(nullptr), 0);
  EXPECT_EQ(chunk.Size(), 1);
  EXPECT_EQ(chunk.PutBytes(small, 0), 1);
  EXPECT_EQ(chunk.GetData()[0], 1);
}

TEST(ByteChunk, TextsRoundTripAndCutAtTheFirstZero)
{
  IByteChunk chunk;
  EXPECT_EQ(chunk.PutStr(""), 4);
  EXPECT_EQ(chunk.PutStr("Mid Gain"), 16);
  EXPECT_EQ(chunk.PutStr(nullptr), 20);
  const int32_t four = 4;
  chunk.Put(&four);
  chunk.PutBytes("ab\0c", 4);

  StrBuf text("old");
  int pos = chunk.GetStr(text, 0);
  EXPECT_EQ(pos, 4);
  EXPECT_STREQ(text.Get(), "");
  pos = chunk.GetStr(text, pos);
  EXPECT_EQ(pos, 16);
  EXPECT_STREQ(text.Get(), "Mid Gain");
  text.Set("old");
  pos = chunk.GetStr(text, pos);
  EXPECT_EQ(pos, 20);
  EXPECT_STREQ(text.Get(), "");
  pos = chunk.GetStr(text, pos);
  EXPECT_EQ(pos, 28); // past all four bytes, not just the two letters
  EXPECT_STREQ(text.Get(), "ab");
  EXPECT_EQ(pos, chunk.Size());
}

TEST(ByteChunk, DamagedTextLengthsFailAndKeepTheText)
{
  struct Case
  {
    const char* what;
    int32_t length;
    int bytesAfter;
  };
  const Case cases[] = {
    {"negative length", -1, 8},
    {"most negative length", std::numeric_limits<int32_t>::min(), 8},
    {"one byte past the end", 9, 8},
    {"length that would wrap the position", std::numeric_limits<int32_t>::max(), 8},
    {"length with no bytes at all", 1, 0},
    {"length itself cut short", 0, -2},
  };
  for (const Case& c : cases)
  {
    IByteChunk chunk;
    chunk.PutBytes(std::vector<uint8_t>(100, 'x').data(), 100); // the text starts at position 100
    chunk.Put(&c.length);
    if (c.bytesAfter >= 0)
      chunk.PutBytes(std::vector<uint8_t>(static_cast<size_t>(c.bytesAfter), 'y').data(), c.bytesAfter);
    else
      chunk.Resize(chunk.Size() + c.bytesAfter);
    StrBuf text("untouched");
    EXPECT_EQ(chunk.GetStr(text, 100), -1) << c.what;
    EXPECT_STREQ(text.Get(), "untouched") << c.what;
  }
}

TEST(ByteChunk, VersionMarker)
{
  IByteChunk marked;
  EXPECT_EQ(IByteChunk::PutVersionMarker(marked), 8);
  EXPECT_EQ(std::memcmp(marked.GetData(), "tffp", 4), 0);
  const int32_t payload = 42;
  marked.Put(&payload);
  int pos = 0;
  IByteChunk::GetVersionMarker(marked, pos);
  EXPECT_EQ(pos, 8);
  int32_t value = 0;
  EXPECT_EQ(marked.Get(&value, pos), 12);
  EXPECT_EQ(value, 42);

  // Without the marker the data is read from where it starts.
  IByteChunk plain;
  plain.Put(&payload);
  plain.Put(&payload);
  pos = 0;
  IByteChunk::GetVersionMarker(plain, pos);
  EXPECT_EQ(pos, 0);

  // Too short for even the magic: nothing moves; a position that already failed stays failed.
  IByteChunk tiny;
  tiny.PutBool(true);
  pos = 0;
  IByteChunk::GetVersionMarker(tiny, pos);
  EXPECT_EQ(pos, 0);
  pos = -1;
  IByteChunk::GetVersionMarker(marked, pos);
  EXPECT_EQ(pos, -1);

  // The magic without its version: the read fails.
  IByteChunk truncated;
  truncated.Put(&IByteChunk::kVersionMagic);
  truncated.PutBool(false);
  pos = 0;
  IByteChunk::GetVersionMarker(truncated, pos);
  EXPECT_EQ(pos, -1);
}

TEST(ByteChunk, ResizeZeroFillsAndClearEmpties)
{
  IByteChunk chunk = CountingChunk(3);
  EXPECT_EQ(chunk.Resize(6000), 6000);
  EXPECT_EQ(chunk.GetData()[2], 3);
  for (int i = 3; i < 6000; ++i)
    ASSERT_EQ(chunk.GetData()[i], 0) << i;
  EXPECT_EQ(chunk.Resize(2), 2);
  EXPECT_EQ(chunk.Resize(3), 3);
  EXPECT_EQ(chunk.GetData()[2], 0); // regrown bytes are zero again, not the old 3
  EXPECT_EQ(chunk.Resize(-5), 0);
  EXPECT_EQ(chunk.GetData(), nullptr);

  chunk = CountingChunk(5);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
  EXPECT_EQ(chunk.GetData(), nullptr);
  int32_t value = 0;
  EXPECT_EQ(chunk.Get(&value, 0), -1);
  EXPECT_EQ(chunk.PutBool(true), 1);
}

TEST(ByteChunk, CopiesOwnTheirBytesAndChunksAppendToEachOther)
{
  IByteChunk a = CountingChunk(4);
  IByteChunk b = a;
  b.GetData()[0] = 99;
  EXPECT_EQ(a.GetData()[0], 1);

  EXPECT_EQ(a.PutChunk(b), 8);
  EXPECT_EQ(a.GetData()[4], 99);
  EXPECT_EQ(a.PutChunk(IByteChunk()), 8);

  // Appending a chunk to itself, across a growth step, must copy the bytes from before the move.
  IByteChunk big = CountingChunk(3000);
  EXPECT_EQ(big.PutChunk(&big), 6000);
  EXPECT_EQ(std::memcmp(big.GetData(), big.GetData() + 3000, 3000), 0);
}
