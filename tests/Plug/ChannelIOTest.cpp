// Tests of the channel I/O text and the configuration queries the host interface builds its buses from.
#include "tests/Plug/TestProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using plug::test::TestProcessor;

namespace {

using Buses = std::vector<int>;

// One row of the parse table: the text handed to the parser, the count it should return, the four
// totals it should write back, and the expected bus layout of each configuration it builds.
struct ParseCase
{
  const char* text;
  int nConfigs;
  int totalIn, totalOut, totalInBuses, totalOutBuses;
  // An empty bus list means the configuration has no bus on that side, as "0-2" and "-2" give for
  // inputs.
  std::vector<std::pair<Buses, Buses>> configs; // bus channel counts of each configuration, inputs then outputs
};

// Lists the channel count of each bus on one side, so a whole configuration can be compared with a
// vector literal in one expectation.
Buses BusesOf(const IOConfig& config, ERoute direction)
{
  Buses buses;
  for (int b = 0; b < config.NBuses(direction); ++b)
    buses.push_back(config.NChansOnBusSAFE(direction, b));
  return buses;
}

} // namespace

TEST(ChannelIO, ParseTable)
{
  // The wildcard count is compared as a plain number, so rows that use "*" expect this value on
  // the bus.
  const int W = kWildcardBusChans;
  const ParseCase cases[] = {
    {"1-1 2-2", 2, 2, 2, 1, 1, {{{1}, {1}}, {{2}, {2}}}},
    {"   1-1    2-2  ", 2, 2, 2, 1, 1, {{{1}, {1}}, {{2}, {2}}}},
    {"2.2-2", 1, 4, 2, 2, 1, {{{2, 2}, {2}}}},
    // The wildcard's -64 is below the starting total of 0.
    {"*-2", 1, 0, 2, 1, 1, {{{W}, {2}}}},
    {"*.2-2", 1, 0, 2, 2, 1, {{{W, 2}, {2}}}},
    {"0-2", 1, 0, 2, 0, 1, {{{}, {2}}}},
    {"1.0.1-2", 1, 2, 2, 2, 1, {{{1, 1}, {2}}}},
    {"1--2", 1, 1, 2, 1, 1, {{{1}, {2}}}},
    {"-2", 1, 0, 2, 0, 1, {{{}, {2}}}},
    {"2-", 1, 2, 0, 1, 0, {{{2}, {}}}},
    {"x-2", 1, 0, 2, 0, 1, {{{}, {2}}}},
    {"2x-2", 1, 2, 2, 1, 1, {{{2}, {2}}}},
    {"1-2-3", 1, 1, 2, 1, 1, {{{1}, {2}}}},
    {"1-1 1-1", 2, 1, 1, 1, 1, {{{1}, {1}}, {{1}, {1}}}},
    // Totals are maxima over configurations, each counted on its own.
    {"4-4 2.2-2", 2, 4, 4, 2, 1, {{{4}, {4}}, {{2, 2}, {2}}}},
    // Without "-" an entry is no layout and is skipped.
    {"2", 0, 0, 0, 0, 0, {}},
    {"2 1-1", 1, 1, 1, 1, 1, {{{1}, {1}}}},
    {"", 0, 0, 0, 0, 0, {}},
    {"   ", 0, 0, 0, 0, 0, {}},
  };

  // Each row gets a fresh list and fresh totals, so no row can inherit results from the one
  // before.
  for (const ParseCase& c : cases)
  {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    PtrList<IOConfig> list;
    // Starting at -1 means a total the parser never writes stays visibly wrong instead of matching
    // a zero row by chance.
    int in = -1, out = -1, inBuses = -1, outBuses = -1;
    EXPECT_EQ(PlugProcessor::ParseChannelIOStr(c.text, list, in, out, inBuses, outBuses), c.nConfigs);
    EXPECT_EQ(in, c.totalIn);
    EXPECT_EQ(out, c.totalOut);
    EXPECT_EQ(inBuses, c.totalInBuses);
    EXPECT_EQ(outBuses, c.totalOutBuses);
    // ASSERT rather than EXPECT, because the loop below indexes the expected configurations by the
    // list's size and would run past them on a mismatch.
    ASSERT_EQ(list.GetSize(), static_cast<int>(c.configs.size()));
    for (int i = 0; i < list.GetSize(); ++i)
    {
      EXPECT_EQ(BusesOf(*list.Get(i), kInput), c.configs[static_cast<size_t>(i)].first) << "config " << i;
      EXPECT_EQ(BusesOf(*list.Get(i), kOutput), c.configs[static_cast<size_t>(i)].second) << "config " << i;
    }
    // Empty(true) deletes the configurations the parser allocated, as the PtrList test shows by
    // counting live objects.
    list.Empty(true);
  }
}

// A null text must behave like an empty one and still reset every total.
TEST(ChannelIO, ParseNullTextAndTotalsReset)
{
  PtrList<IOConfig> list;
  // Seven is a value the parser cannot produce here, so the zero sum shows that all four totals
  // were reset.
  int in = 7, out = 7, inBuses = 7, outBuses = 7;
  EXPECT_EQ(PlugProcessor::ParseChannelIOStr(nullptr, list, in, out, inBuses, outBuses), 0);
  EXPECT_EQ(in + out + inBuses + outBuses, 0);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(ChannelIO, ConfigReadOperations)
{
  PtrList<IOConfig> list;
  int in, out, inBuses, outBuses;
  // One wildcard input bus plus a stereo bus, and two mono output buses.
  PlugProcessor::ParseChannelIOStr("*.2-1.1", list, in, out, inBuses, outBuses);
  const IOConfig& config = *list.Get(0);
  // The wildcard's count is added into the total as it stands, so the input total is the wildcard
  // value plus 2, not 2.
  EXPECT_EQ(config.GetTotalNChannels(kInput), kWildcardBusChans + 2);
  EXPECT_EQ(config.GetTotalNChannels(kOutput), 2);
  EXPECT_TRUE(config.ContainsWildcard(kInput));
  EXPECT_FALSE(config.ContainsWildcard(kOutput));
  // Bus indices past the last bus or below zero read as 0 channels, never as a failure.
  EXPECT_EQ(config.NChansOnBusSAFE(kOutput, 5), 0);
  EXPECT_EQ(config.NChansOnBusSAFE(kOutput, -1), 0);
  EXPECT_EQ(config.GetBusInfo(kInput, 1)->mDirection, kInput);
  EXPECT_EQ(config.GetBusInfo(kOutput, 1)->mDirection, kOutput);
  list.Empty(true);
}

TEST(ChannelIO, FrameSizedFromTotals)
{
  const struct
  {
    const char* text;
    int nIn, nOut;
  } cases[] = {{"1-1 2-2", 2, 2}, {"2.2-2", 4, 2}, {"*-2", 0, 2}, {"0-2", 0, 2}, {"2", 0, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    // The processor is built from the text alone, so its frame sizes come straight from the parsed
    // totals; "2" has no layout and sizes both sides to 0.
    TestProcessor proc(c.text);
    EXPECT_EQ(proc.MaxNChannels(kInput), c.nIn);
    EXPECT_EQ(proc.MaxNChannels(kOutput), c.nOut);
  }
}

TEST(ChannelIO, MaxNBuses)
{
  const struct
  {
    const char* text;
    ERoute direction;
    int result, configIdx;
  } cases[] = {
    {"1-1 2-2", kInput, 1, 1}, // ties go to the later configuration
    {"1-1 2-2", kOutput, 1, 1},
    {"2.2-2 1-1", kInput, 2, 0},
    {"1-1 1.1-1 2.2-2", kInput, 2, 2},
    {"0-2 0-1", kInput, 0, 1},
    {"", kInput, 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    TestProcessor proc(c.text);
    // Seeded with -5 so the case with no configurations proves the index is still written, as 0.
    int idx = -5;
    EXPECT_EQ(proc.MaxNBuses(c.direction, &idx), c.result);
    EXPECT_EQ(idx, c.configIdx);
    // The form without an index pointer must give the same count.
    EXPECT_EQ(proc.MaxNBuses(c.direction), c.result);
  }
}

TEST(ChannelIO, MaxNChannelsForBus)
{
  const struct
  {
    const char* text;
    ERoute direction;
    // A result of -1 marks a wildcard first bus; a configuration missing the bus adds 0, so "1-1
    // 2.1-2" bus 1 gives 1 from the second configuration.
    int busIdx, result;
  } cases[] = {
    {"1-1 2-2", kInput, 0, 2},
    {"*-2", kInput, 0, -1},
    {"*-2", kOutput, 0, 2},
    {"2-2 *-2", kInput, 0, 2}, // only the first configuration's wildcard counts
    {"1-1 2.1-2", kInput, 1, 1}, // a configuration without bus 1 counts 0
    {"1-1 2.1-2", kInput, 5, 0},
    {"0-2", kInput, 0, 0},
    {"", kInput, 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.text) + " bus " + std::to_string(c.busIdx));
    EXPECT_EQ(TestProcessor(c.text).MaxNChannelsForBus(c.direction, c.busIdx), c.result);
  }
}

TEST(ChannelIO, GetIOConfigWithChanCounts)
{
  const struct
  {
    const char* text;
    Buses in, out;
    // The index of the first configuration whose bus lists equal both given lists exactly, or -1;
    // bus order matters, so {1, 2} does not match "2.1".
    int result;
  } cases[] = {
    {"1-1 2-2", {2}, {2}, 1},
    {"1-1 2-2", {1}, {2}, -1},
    {"1-1 2-2", {1}, {1}, 0},
    {"1-1 2-2", {}, {}, -1},
    {"1-1 2-2", {2, 2}, {2}, -1},
    {"2.1-2", {2, 1}, {2}, 0},
    {"2.1-2", {1, 2}, {2}, -1},
    {"1-1 0-0 0-0", {}, {}, 1},
    {"0-2 1-1", {}, {2}, 0},
    {"", {}, {}, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TestProcessor(c.text).GetIOConfigWithChanCounts(c.in, c.out), c.result);
  }
}

// A count of -1 leaves that side free, so only the other side must match some configuration; with
// no configurations even -1, -1 is illegal.
TEST(ChannelIO, LegalIO)
{
  const struct
  {
    const char* text;
    int nIn, nOut;
    bool legal;
  } cases[] = {
    {"1-1 2-2", 1, 1, true},   {"1-1 2-2", 2, 2, true},   {"1-1 2-2", 1, 2, false},
    {"1-1 2-2", -1, 2, true},  {"1-1 2-2", 2, -1, true},  {"1-1 2-2", -1, 3, false},
    {"1-1 2-2", 3, -1, false}, {"1-1 2-2", -1, -1, true}, {"", -1, -1, false},
    {"2.2-2", 4, 2, true},     {"0-2", 0, 2, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.nIn) + "," + std::to_string(c.nOut));
    EXPECT_EQ(TestProcessor(c.text).LegalIO(c.nIn, c.nOut), c.legal);
  }
}

// With two buses the input names are Main and Aux; one bus gives the bare side name; any other
// count appends the index; outputs never take Main or Aux.
TEST(ChannelIO, DefaultBusNames)
{
  const struct
  {
    ERoute direction;
    int busIdx, nBuses;
    const char* name;
  } cases[] = {
    {kInput, 0, 2, "Main"},      {kInput, 1, 2, "Aux"},     {kInput, 0, 1, "Input"},
    {kInput, 2, 3, "Input 2"},   {kInput, 0, 3, "Input 0"}, {kOutput, 0, 1, "Output"},
    {kOutput, 1, 3, "Output 1"}, {kOutput, 0, 2, "Output 0"},
  };
  TestProcessor proc;
  for (const auto& c : cases)
  {
    // Starting from "stale" shows that the name is overwritten, not appended to.
    StrBuf name("stale");
    proc.GetBusName(c.direction, c.busIdx, c.nBuses, name);
    EXPECT_STREQ(name.Get(), c.name) << "direction " << c.direction << " bus " << c.busIdx << " of " << c.nBuses;
  }
}

TEST(ChannelIO, LimitToStereoIO)
{
  TestProcessor proc("4-4");
  // All four inputs start connected to host buffers, so the limit's effect on channels 2 and 3 is
  // visible.
  proc.SetChannelConnections(kInput, 0, 4, true);
  double host[4][8] = {};
  double* ptrs[4] = {host[0], host[1], host[2], host[3]};
  proc.AttachBuffers(kInput, 0, 4, ptrs, 8);

  proc.LimitToStereoIO();

  EXPECT_TRUE(proc.IsChannelConnected(kInput, 1));
  EXPECT_FALSE(proc.IsChannelConnected(kInput, 2));
  EXPECT_FALSE(proc.IsChannelConnected(kInput, 3));
  EXPECT_EQ(proc.InputSlot(1), host[1]);
  // A disconnected input's slot points at the processor's own scratch buffer instead of the host's
  // memory.
  EXPECT_EQ(proc.InputSlot(2), proc.Scratch(kInput, 2));
  EXPECT_EQ(proc.InputSlot(3), proc.Scratch(kInput, 3));
  EXPECT_FALSE(proc.IsChannelConnected(kOutput, 0));
  EXPECT_TRUE(proc.IsChannelConnected(kOutput, 2));
  EXPECT_TRUE(proc.IsChannelConnected(kOutput, 3));
  EXPECT_EQ(proc.NChannelsConnected(kOutput), 2);
}
