// Two-thread stress of the lock-free queue: strict order, no loss, intact payloads (also run under ThreadSanitizer).
#include "Plug/PlugMidi.h"
#include "Plug/PlugQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

using namespace plug;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kInTsan = true;
#else
constexpr bool kInTsan = false;
#endif

using Clock = std::chrono::steady_clock;

// ThreadSanitizer slows every atomic access down a lot; fewer items still wrap the small queue many times.
constexpr int64_t kIntItems = kInTsan ? 600000 : 3000000;
constexpr int64_t kSysexItems = kInTsan ? 60000 : 300000;

// On a busy machine the two threads rarely run at once and every hand-over waits for the scheduler: a run stops
// early once its time is spent, having still passed every item through a full queue this many times.
constexpr auto kTimeBudget = std::chrono::seconds(kInTsan ? 10 : 5);
constexpr int64_t kMinWraps = 200;
// A queue that loses an item would keep the consumer waiting for ever; long past the budget the run gives up.
constexpr auto kGiveUp = std::chrono::seconds(600);

uint8_t PayloadByte(int64_t seq, int i)
{
  return static_cast<uint8_t>(seq * 31 + i * 7);
}

/** Runs producer and consumer on two threads; the producer retries every push that finds the queue full. At most
 *  count items; fewer when the time budget is spent, but never fewer than kMinWraps times the queue. */
template <class T, class MakeFn, class CheckFn>
void RunPair(PlugQueue<T>& q, int64_t count, MakeFn make, CheckFn check)
{
  const int64_t minItems = std::min<int64_t>(count, kMinWraps * (q.Capacity() + 1));
  const Clock::time_point start = Clock::now();
  std::atomic<int64_t> produced{-1}; // the number pushed, once the producer is done
  std::atomic<bool> abandoned{false};

  std::thread producer([&] {
    int64_t seq = 0;
    for (; seq < count && !abandoned.load(); ++seq)
    {
      if (seq >= minItems && seq % 256 == 0 && Clock::now() - start > kTimeBudget)
        break;
      const T item = make(seq);
      while (!q.Push(item) && !abandoned.load())
        std::this_thread::yield();
    }
    produced.store(seq, std::memory_order_release);
  });

  int64_t expect = 0;
  int64_t failures = 0;
  for (;;)
  {
    T item{};
    if (!q.Pop(item))
    {
      const int64_t total = produced.load(std::memory_order_acquire);
      if (total >= 0 && expect >= total)
        break;
      if (Clock::now() - start > kGiveUp)
      {
        abandoned.store(true);
        break;
      }
      std::this_thread::yield();
      continue;
    }
    const int available = q.Available();
    if (available < 0 || available > q.Capacity() || !check(item, expect))
      ++failures;
    ++expect;
  }
  producer.join();

  const int64_t total = produced.load();
  EXPECT_FALSE(abandoned.load()) << "items were lost: " << expect << " of " << total << " arrived";
  EXPECT_EQ(expect, total) << "every item pushed arrives, and no other";
  EXPECT_GE(total, minItems);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(q.Available(), 0);
  T left{};
  EXPECT_FALSE(q.Pop(left));
  ::testing::Test::RecordProperty("items", std::to_string(total));
}

} // namespace

TEST(QueueStress, SequencedIntegersArriveInOrderWithoutLoss)
{
  PlugQueue<int64_t> q(7);
  RunPair(
    q, kIntItems, [](int64_t seq) { return seq; }, [](int64_t got, int64_t expect) { return got == expect; });
}

TEST(QueueStress, ParamTuplesKeepIndexAndValueTogether)
{
  PlugQueue<ParamTuple> q(32);
  RunPair(
    q, kIntItems,
    [](int64_t seq) { return ParamTuple(static_cast<int32_t>(seq), static_cast<double>(seq) * 0.5); },
    [](const ParamTuple& got, int64_t expect) {
      return got.idx == static_cast<int32_t>(expect) && got.value == static_cast<double>(expect) * 0.5;
    });
}

TEST(QueueStress, SysExPayloadsArriveWhole)
{
  PlugQueue<SysExData> q(4);
  RunPair(
    q, kSysexItems,
    [](int64_t seq) {
      uint8_t bytes[SysExData::kMaxSize];
      for (int i = 0; i < SysExData::kMaxSize; ++i)
        bytes[i] = PayloadByte(seq, i);
      return SysExData(static_cast<int32_t>(seq), 1 + static_cast<int32_t>(seq % SysExData::kMaxSize), bytes);
    },
    [](const SysExData& got, int64_t expect) {
      if (got.mOffset != static_cast<int32_t>(expect) || got.mSize != 1 + expect % SysExData::kMaxSize)
        return false;
      for (int i = 0; i < SysExData::kMaxSize; ++i)
        if (got.mData[i] != (i < got.mSize ? PayloadByte(expect, i) : 0))
          return false;
      return true;
    });
}
