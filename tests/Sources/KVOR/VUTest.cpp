// Tests of the needle ballistics: fall time, settling with overshoot, magnitude of negative input.
#include "Sources/KVOR/VUClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kvor;

TEST(VUClass, FallsFromFullScaleToOnePercentIn300Ms)
{
  VUClass vu;
  EXPECT_EQ(vu.state, 1.0);
  const double coef = std::exp(-4.60517018599 / (48000.0 * 0.3));
  double reading = vu.state;
  for (int i = 0; i < 14400; ++i)
  {
    const double next = vu.Process(0.0, 48000.0);
    ASSERT_EQ(next, coef * reading);
    reading = next;
  }
  EXPECT_NEAR(reading, 0.01, 1e-9);
}

TEST(VUClass, SteadyInputSettlesAfterOvershooting)
{
  VUClass vu;
  vu.state = 0.0;
  double highest = 0.0;
  for (int i = 0; i < 48000; ++i)
    highest = std::max(highest, vu.Process(0.5, 48000.0));
  EXPECT_GT(highest, 0.5);
  // The reading chatters around 0.5 by one step of (1 - coef) x 0.00625, about 2e-6.
  for (int i = 0; i < 1000; ++i)
    EXPECT_NEAR(vu.Process(0.5, 48000.0), 0.5, 2.1e-6);
}

TEST(VUClass, NegativeInputActsLikeItsMagnitude)
{
  VUClass pos;
  VUClass neg;
  pos.state = neg.state = 0.2;
  for (int i = 0; i < 2000; ++i)
  {
    const double x = 0.8 * std::sin(i * 0.01);
    EXPECT_EQ(pos.Process(std::fabs(x), 44100.0), neg.Process(-std::fabs(x), 44100.0));
  }
}
