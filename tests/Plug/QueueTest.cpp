// Tests of the two queues: the fixed lock-free hand-over (single thread here) and the ordered MIDI queue.
#include "Plug/PlugMidiQueue.h"
#include "Plug/PlugQueue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plug;

TEST(PlugQueue, HoldsItsCapacityDropsTheNextAndKeepsOrder)
{
  PlugQueue<int> q(32);
  EXPECT_EQ(q.Capacity(), 32);
  for (int i = 0; i < 32; ++i)
    EXPECT_TRUE(q.Push(i));
  EXPECT_EQ(q.Available(), 32);
  EXPECT_FALSE(q.Push(999));
  EXPECT_EQ(q.Available(), 32);
  for (int i = 0; i < 32; ++i)
  {
    int v = -1;
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_EQ(q.Available(), 0);
}

TEST(PlugQueue, IndicesWrapAndAvailableStaysRight)
{
  PlugQueue<int> q(32);
  int next = 0, expect = 0;
  // Keep 5 items in flight over many laps so both indices pass the wrap point at every offset.
  for (int i = 0; i < 5; ++i)
    q.Push(next++);
  for (int lap = 0; lap < 200; ++lap)
  {
    ASSERT_EQ(q.Available(), 5);
    ASSERT_TRUE(q.Push(next++));
    int v = -1;
    ASSERT_TRUE(q.Pop(v));
    ASSERT_EQ(v, expect++);
  }
  int v;
  while (q.Pop(v))
    EXPECT_EQ(v, expect++);
  EXPECT_EQ(q.Available(), 0);
  EXPECT_TRUE(q.Push(1));
  EXPECT_EQ(q.Available(), 1);
}

TEST(PlugQueue, PopOnEmptyLeavesTheDestination)
{
  PlugQueue<ParamTuple> q(4);
  ParamTuple dst(7, 0.5);
  EXPECT_FALSE(q.Pop(dst));
  EXPECT_EQ(dst.idx, 7);
  EXPECT_EQ(dst.value, 0.5);

  q.Push(ParamTuple(1, 0.25));
  EXPECT_TRUE(q.Pop(dst));
  EXPECT_FALSE(q.Pop(dst));
  EXPECT_EQ(dst.idx, 1);
  EXPECT_EQ(dst.value, 0.25);
}

TEST(PlugQueue, ZeroCapacityDropsEverything)
{
  PlugQueue<int> q(0);
  EXPECT_FALSE(q.Push(1));
  int v = 5;
  EXPECT_FALSE(q.Pop(v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(q.Available(), 0);
}

namespace {

IMidiMsg At(int offset, int tag)
{
  IMidiMsg m;
  m.MakeNoteOn(tag, 100, offset);
  return m;
}

/** Takes every queued message, as (offset, note) pairs. */
std::vector<std::pair<int, int>> Drain(IMidiQueue& q)
{
  std::vector<std::pair<int, int>> out;
  while (!q.Empty())
  {
    out.emplace_back(q.Peek().mOffset, q.Peek().mData1);
    q.Remove();
  }
  return out;
}

} // namespace

TEST(MidiQueue, KeepsOffsetOrderAndTheOrderOfEqualOffsets)
{
  IMidiQueue q;
  EXPECT_EQ(q.Capacity(), 512);
  EXPECT_EQ(q.GrowStep(), 512);
  q.Add(At(5, 1));
  q.Add(At(3, 2));
  q.Add(At(5, 3));
  q.Add(At(0, 4));
  q.Add(At(3, 5));
  using P = std::pair<int, int>;
  EXPECT_EQ(Drain(q), (std::vector<P>{{0, 4}, {3, 2}, {3, 5}, {5, 1}, {5, 3}}));
  EXPECT_EQ(q.Peek().mStatus, 0); // empty: a cleared message
  q.Remove();
  EXPECT_TRUE(q.Empty());
}

TEST(MidiQueue, InsertionNeverReachesBehindTheFront)
{
  IMidiQueue q;
  q.Add(At(1, 1));
  q.Add(At(2, 2));
  q.Add(At(3, 3));
  q.Remove();
  q.Remove();
  q.Add(At(0, 4)); // earlier than anything left, but the taken slots stay taken
  using P = std::pair<int, int>;
  EXPECT_EQ(Drain(q), (std::vector<P>{{0, 4}, {3, 3}}));
}

TEST(MidiQueue, GrowsWhenFullFromTheStartAndCompactsOtherwise)
{
  IMidiQueue grows;
  for (int i = 0; i < 512; ++i)
    grows.Add(At(i, i & 0x7F));
  EXPECT_EQ(grows.Capacity(), 512);
  grows.Add(At(512, 0));
  EXPECT_EQ(grows.Capacity(), 1024);
  EXPECT_EQ(grows.Count(), 513);

  IMidiQueue compacts;
  for (int i = 0; i < 512; ++i)
    compacts.Add(At(i, i & 0x7F));
  for (int i = 0; i < 10; ++i)
    compacts.Remove();
  compacts.Add(At(5, 99)); // also an out-of-order insert right after the compaction
  EXPECT_EQ(compacts.Capacity(), 512);
  EXPECT_EQ(compacts.Count(), 503);
  const auto all = Drain(compacts);
  ASSERT_EQ(all.size(), 503u);
  EXPECT_EQ(all[0], std::make_pair(5, 99));
  EXPECT_EQ(all[1], std::make_pair(10, 10));
  EXPECT_EQ(all.back(), std::make_pair(511, 511 & 0x7F));
}

TEST(MidiQueue, FlushCarriesTheRestIntoTheNextBlock)
{
  IMidiQueue q;
  for (int i = 0; i < 5; ++i)
    q.Add(At(60 + i, i));
  for (int i = 0; i < 3; ++i)
    q.Remove();
  q.Flush(64);
  EXPECT_EQ(q.Count(), 2);
  using P = std::pair<int, int>;
  EXPECT_EQ(Drain(q), (std::vector<P>{{-1, 3}, {0, 4}}));
}

TEST(MidiQueue, ResizeRoundsToWholeStepsAndKeepsQueuedMessages)
{
  struct Case
  {
    int size, capacity;
  };
  for (const Case& c : {Case{100, 512}, Case{512, 512}, Case{513, 1024}, Case{4096, 4096}})
  {
    IMidiQueue q;
    q.Resize(c.size);
    EXPECT_EQ(q.Capacity(), c.capacity) << c.size;
    EXPECT_EQ(q.GrowStep(), c.capacity) << c.size;
  }

  // More queued than asked for: the capacity stays large enough for them, and they survive the move.
  IMidiQueue q;
  for (int i = 0; i < 1500; ++i)
    q.Add(At(i, i & 0x7F));
  q.Remove();
  q.Resize(100);
  EXPECT_EQ(q.GrowStep(), 512);
  EXPECT_EQ(q.Capacity(), 1536);
  const auto all = Drain(q);
  ASSERT_EQ(all.size(), 1499u);
  for (size_t i = 0; i < all.size(); ++i)
    ASSERT_EQ(all[i].first, static_cast<int>(i) + 1);

  // A step of 0 leaves no room and no way to grow: messages are dropped, not written anywhere.
  q.Resize(0);
  EXPECT_EQ(q.Capacity(), 0);
  q.Add(At(1, 1));
  EXPECT_TRUE(q.Empty());
  q.Resize(1);
  q.Add(At(1, 1));
  EXPECT_EQ(q.Count(), 1);
}
