// The audio thread must not allocate: every process call, with automation, switch and latency changes, bypass
// and long blocks, runs with operator new watched.
#include "Examples/KVOR/KVOR.h"
#include "Plug/VST3/PlugVST3_Defs.h"
#include "support/DirectProcessing.h"
#include "tools/host/HostApplication.h"
#include "tools/host/ParameterChanges.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

using namespace kvor;

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::atomic<bool> sWatching{false};
std::atomic<int> sAllocations{0};

void* Allocate(std::size_t size)
{
  if (sWatching.load(std::memory_order_relaxed))
    sAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

/** Counts the allocations made while it exists. */
struct AllocationWatch
{
  AllocationWatch()
  {
    sAllocations = 0;
    sWatching = true;
  }
  ~AllocationWatch() { sWatching = false; }
  int Count() const { return sAllocations.load(); }
};

} // namespace

void* operator new(std::size_t size)
{
  return Allocate(size);
}
void* operator new[](std::size_t size)
{
  return Allocate(size);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

TEST(AudioThread, ProcessingAllocatesNothing)
{
  static_assert(std::atomic<double>::is_always_lock_free, "parameter values cross threads without locks");

  plug::host::HostApplication host;
  KVOR* kvor = MakePlug(plug::InstanceInfo());
  ASSERT_EQ(plug::test::StartPlugin(*kvor, static_cast<IHostApplication*>(&host), 256), kResultOk);

  // Everything the blocks use is made before watching starts.
  plug::test::StereoBlock block(1000, 0.25f, -0.25f);
  plug::host::ParameterChanges changes;
  ProcessData& data = block.data;
  data.inputParameterChanges = &changes;

  struct Block
  {
    int frames;
    std::vector<std::pair<ParamID, double>> changes;
  };
  const std::vector<Block> blocks = {
    {256, {{kCompression, 0.5}, {kInputGain, 0.7}}},
    {256, {{kOversampling, 1.0}}},             // latency 16 -> 80
    {128, {{kEqualizerBypass, 0.0}}},          // 80 -> 64
    {1000, {{kMidFrequency, 0.9}}},            // longer than the set-up: processed in chunks
    {256, {{plug::kBypassParamTag, 1.0}}},     // host bypass through the delay line
    {0, {{kOversampling, 0.0}}},               // an empty block still moves the latency
    {256, {{plug::kBypassParamTag, 0.0}, {kEqualizerBypass, 1.0}}},
  };

  AllocationWatch watch;
  for (const Block& block : blocks)
  {
    changes.Clear();
    for (const auto& change : block.changes)
      changes.AddChange(change.first, 0, change.second);
    data.numSamples = block.frames;
    kvor->process(data);
  }
  EXPECT_EQ(watch.Count(), 0);
  EXPECT_EQ(kvor->getLatencySamples(), 16u);

  plug::test::StopPlugin(*kvor);
}
