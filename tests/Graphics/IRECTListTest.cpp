// Tests of the dirty-rectangle list: the optimiser's documented cases and its area guarantees on random lists.
#include "Graphics/IRECTList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace plug::graphics;

namespace plug {
namespace graphics {

// googletest finds PrintTo in the namespace of IRECT, so failed comparisons print each rectangle
// as (left, top, right, bottom) instead of raw bytes.
void PrintTo(const IRECT& r, std::ostream* os)
{
  *os << "(" << r.L << ", " << r.T << ", " << r.R << ", " << r.B << ")";
}

} // namespace graphics
} // namespace plug

namespace {

// Adds the rectangles in order, runs Optimize once, and reads the list back by index, so the
// expected vectors also check the order in which the optimiser leaves its rectangles.
std::vector<IRECT> Optimized(const std::vector<IRECT>& input)
{
  IRECTList list;
  for (const IRECT& r : input)
    list.Add(r);
  list.Optimize();
  std::vector<IRECT> result;
  for (int i = 0; i < list.Size(); ++i)
    result.push_back(list.Get(i));
  return result;
}

using Cells = std::multiset<std::pair<int, int>>;

/** The unit cells that integer rectangles cover, once per rectangle that covers them. */
Cells CellsOf(const std::vector<IRECT>& rects)
{
  Cells cells;
  // Coordinates are truncated to int, so only integer rectangles are counted exactly, and a
  // rectangle with R <= L or B <= T adds no cells. For example, (0,0,2,2) and (1,1,3,3) give 8
  // entries but only 7 distinct cells, because the shared cell (1,1) is counted twice.
  for (const IRECT& r : rects)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
        cells.emplace(x, y);
  return cells;
}

} // namespace

// Add keeps equal rectangles as separate entries. Indices past either end read as a default IRECT,
// and Set and Delete ignore them, so the size stays 2.
TEST(IRECTList, KeepsInsertionOrderAndBoundsIndices)
{
  IRECTList list;
  list.Add(IRECT(1, 1, 2, 2));
  list.Add(IRECT(1, 1, 2, 2));
  list.Add(IRECT(3, 3, 4, 4));
  EXPECT_EQ(list.Size(), 3);
  list.Delete(0);
  // After Delete(0) the later entries shift down: the list is (1,1,2,2), (3,3,4,4), so index 1 is
  // the third rectangle that was added.
  EXPECT_EQ(list.Get(1), IRECT(3, 3, 4, 4));
  EXPECT_EQ(list.Get(5), IRECT());
  list.Set(-1, IRECT(9, 9, 9, 9));
  list.Delete(7);
  EXPECT_EQ(list.Size(), 2);
}

TEST(IRECTList, DocumentedCases)
{
  struct Case
  {
    const char* what;
    std::vector<IRECT> input;
    std::vector<IRECT> expected;
  };
  // In the equal-areas case the first square stays whole and the second keeps only what lies
  // outside it: the strip below, (5,10,15,15), and the piece to its right, (10,5,15,10). That
  // gives 100 + 50 + 25 = 175 = 100 + 100 - 25 of overlap. In the bar case the crossed square
  // keeps its top (0,0,10,3) and bottom (0,6,10,10): 30 + 60 + 40 = 130 = 100 + 60 - 30.
  const Case cases[] = {
    {"duplicates become one", {IRECT(9.25f, 19.25f, 60.75f, 70.75f), IRECT(9.25f, 19.25f, 60.75f, 70.75f)},
     {IRECT(9.25f, 19.25f, 60.75f, 70.75f)}},
    {"touching neighbours merge", {IRECT(0, 0, 10, 10), IRECT(10, 0, 20, 10)}, {IRECT(0, 0, 20, 10)}},
    {"equal areas split the later one",
     {IRECT(0, 0, 10, 10), IRECT(5, 5, 15, 15)},
     {IRECT(0, 0, 10, 10), IRECT(5, 10, 15, 15), IRECT(10, 5, 15, 10)}},
    {"a covered rectangle goes", {IRECT(2, 2, 4, 4), IRECT(0, 0, 10, 10)}, {IRECT(0, 0, 10, 10)}},
    {"a bar across keeps both sides of the crossed rectangle",
     {IRECT(0, 0, 10, 10), IRECT(-5, 3, 15, 6)},
     {IRECT(0, 0, 10, 3), IRECT(-5, 3, 15, 6), IRECT(0, 6, 10, 10)}},
    {"an upright bar keeps both sides too",
     {IRECT(0, 0, 10, 10), IRECT(3, -5, 6, 15)},
     {IRECT(0, 0, 3, 10), IRECT(3, -5, 6, 15), IRECT(6, 0, 10, 10)}},
    {"an empty rectangle merges into the next", {IRECT(), IRECT(1, 1, 2, 2)}, {IRECT(1, 1, 2, 2)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Optimized(c.input), c.expected) << c.what;
}

// Split(r, x) cuts r around its corner x into two pieces: one is appended to the list and the
// other is returned. In the first case x is the top-left quarter, the appended piece is the strip
// beside it, (5,0,10,5), and the returned piece is the full-width bottom half. Together with x the
// two pieces tile r.
TEST(IRECTList, SplitCases)
{
  struct Case
  {
    IRECT r, x, appended, returned;
  };
  const Case cases[] = {
    {IRECT(0, 0, 10, 10), IRECT(0, 0, 5, 5), IRECT(5, 0, 10, 5), IRECT(0, 5, 10, 10)},
    {IRECT(0, 0, 10, 10), IRECT(0, 5, 5, 10), IRECT(0, 0, 10, 5), IRECT(5, 5, 10, 10)},
    {IRECT(0, 0, 10, 10), IRECT(5, 0, 10, 5), IRECT(0, 0, 5, 5), IRECT(0, 5, 10, 10)},
    {IRECT(0, 0, 10, 10), IRECT(5, 5, 10, 10), IRECT(0, 0, 10, 5), IRECT(0, 5, 5, 10)},
  };
  for (const Case& c : cases)
  {
    IRECTList list;
    EXPECT_EQ(list.Split(c.r, c.x), c.returned);
    // The list starts empty, so the appended piece is the only entry and sits at index 0.
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list.Get(0), c.appended);
  }
}

// The optimised list must redraw exactly what was dirty (no stale pixels) and each pixel once.
TEST(IRECTList, RandomListsKeepTheirAreaWithoutOverlap)
{
  // A fixed seed makes every run draw the same lists, so a failing round number can be replayed.
  // Small coordinates and sizes crowd up to 9 rectangles into a 38-cell span so they overlap
  // often, and a minimum size of 1 means no input rectangle is empty.
  std::mt19937 random(20260801);
  std::uniform_int_distribution<int> coordinate(-6, 20);
  std::uniform_int_distribution<int> size(1, 12);
  std::uniform_int_distribution<int> count(1, 9);
  for (int round = 0; round < 3000; ++round)
  {
    std::vector<IRECT> input;
    const int n = count(random);
    for (int i = 0; i < n; ++i)
    {
      const int l = coordinate(random);
      const int t = coordinate(random);
      input.emplace_back(static_cast<float>(l), static_cast<float>(t), static_cast<float>(l + size(random)),
                         static_cast<float>(t + size(random)));
    }
    const std::vector<IRECT> output = Optimized(input);
    const Cells inputCells = CellsOf(input);
    // Overlapping input is allowed, so the dirty area is the set of distinct cells, not the
    // multiset.
    const std::set<std::pair<int, int>> covered(inputCells.begin(), inputCells.end());
    const Cells outputCells = CellsOf(output);
    const std::set<std::pair<int, int>> redrawn(outputCells.begin(), outputCells.end());
    ASSERT_EQ(redrawn, covered) << "round " << round;
    // A multiset with as many entries as its set of distinct cells has no cell covered by two
    // output rectangles.
    ASSERT_EQ(outputCells.size(), redrawn.size()) << "round " << round << ": some area is redrawn twice";
  }
}
