// Tests of the half-band filters: impulse responses against the tap tables, DC gains, offset and history handling.
#include "Examples/KVOR/Oversampling.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvor;

namespace {

// The non-zero taps below the centre (odd k), as published with the filters.
constexpr double kOsaaOddTaps[32] = {
  -0.000005, 0.000012, -0.000025, 0.000045, -0.000075, 0.000118, -0.00018, 0.000264,
  -0.000377, 0.000524, -0.000713, 0.000954, -0.001255, 0.001627, -0.002082, 0.002635,
  -0.003301, 0.004099, -0.005051, 0.006187, -0.007542, 0.009163, -0.011119, 0.013505,
  -0.01647, 0.020254, -0.025272, 0.032309, -0.043056, 0.061915, -0.105047, 0.317956};

constexpr double kOseqOddTaps[16] = {
  -0.000016, 0.000067, -0.000189, 0.000438, -0.000891, 0.001653, -0.002862, 0.00469,
  -0.007364, 0.011189, -0.016631, 0.0245, -0.036479, 0.056928, -0.101933, 0.316897};

double OsaaTap(int k) { return k == 64 ? 0.5 : (k % 2 ? kOsaaOddTaps[k / 2] : 0.0); }
double OseqTap(int k) { return k == 32 ? 0.5 : (k % 2 ? kOseqOddTaps[k / 2] : 0.0); }

} // namespace

TEST(OSAA, ImpulseResponseRunsThroughTheTaps)
{
  OSAA f;
  f.dn = 0.0;
  // The new sample meets the zero tap c[0] first, so it shows one call later; the tail is symmetric.
  EXPECT_EQ(f.process(1.0), 0.0);
  for (int call = 2; call <= 140; ++call)
  {
    const int pos = call - 1;
    const double expected = pos <= 64 ? OsaaTap(pos) : (pos <= 128 ? OsaaTap(128 - pos) : 0.0);
    SCOPED_TRACE(call);
    EXPECT_EQ(f.process(0.0), expected);
  }
  for (int k = 0; k <= 64; ++k)
    EXPECT_EQ(OSAA::c[k], OsaaTap(k)) << k;
}

TEST(OSAA, DcGainSettlesWithTheOffsetRemoved)
{
  OSAA f;
  double y = 0.0;
  for (int i = 0; i < 129; ++i)
    y = f.process(1.0);
  for (int i = 0; i < 64; ++i)
  {
    y = f.process(1.0);
    EXPECT_NEAR(y, 0.999994, 1e-12);
  }

  // Silence in gives no more than the offset's rounding out.
  OSAA quiet;
  for (int i = 0; i < 300; ++i)
    EXPECT_LT(std::fabs(quiet.process(0.0)), 1e-14);
}

TEST(OSAA, OffsetAlternatesAndRidesInTheHistory)
{
  OSAA f;
  EXPECT_EQ(f.dn, 1e-15);
  f.process(0.25);
  EXPECT_EQ(f.dn, -1e-15);
  EXPECT_EQ(f.x[0], 0.25 - 1e-15);
  f.process(0.5);
  EXPECT_EQ(f.dn, 1e-15);
  EXPECT_EQ(f.x[0], 0.5 + 1e-15);
  EXPECT_EQ(f.x[1], 0.25 - 1e-15);

  // Clearing the history keeps the offset's phase.
  f.ClearHistory();
  EXPECT_EQ(f.dn, 1e-15);
  for (double v : f.x)
    EXPECT_EQ(v, 0.0);
}

TEST(OSEQ, EarlierSampleMeetsOnlyTheCentreTap)
{
  OSEQ d;
  EXPECT_EQ(d.process(1.0, 0.0), 0.0);
  for (int call = 2; call <= 40; ++call)
    EXPECT_EQ(d.process(0.0, 0.0), call == 17 ? 1.0 : 0.0) << call;
}

TEST(OSEQ, LaterSampleRunsThroughTheOddTaps)
{
  OSEQ d;
  EXPECT_EQ(d.process(0.0, 1.0), 0.0);
  for (int call = 2; call <= 40; ++call)
  {
    double expected = 0.0;
    if (call <= 17)
      expected = 2.0 * OseqTap(2 * call - 3);
    else if (call <= 33)
      expected = 2.0 * OseqTap(65 - 2 * (call - 1));
    EXPECT_EQ(d.process(0.0, 0.0), expected) << call;
  }
  for (int k = 0; k <= 32; ++k)
    EXPECT_EQ(OSEQ::c[k], OseqTap(k)) << k;
}

TEST(OSEQ, ConstantPairsSettleAtTheDcGain)
{
  OSEQ d;
  for (int i = 0; i < 33; ++i)
    d.process(1.0, 1.0);
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(d.process(1.0, 1.0), 1.999988, 1e-12);

  d.ClearHistory();
  for (double v : d.x)
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(d.process(0.0, 0.0), 0.0);
}

TEST(HalfBandFilters, SumsRoundInTheDocumentedOrder)
{
  // Other code reproduces these outputs bit for bit, so the order of the additions is part of the contract:
  // OSAA from the outer pair inward, then the centre; OSEQ over the odd taps ascending, then the centre, doubled.
  OSAA up;
  OSEQ down;
  double hx[129] = {};
  double ex[65] = {};
  double dn = up.dn;
  unsigned seed = 12345u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  for (int i = 0; i < 400; ++i)
  {
    const double in = next();
    dn = -dn;
    for (int k = 128; k > 0; --k)
      hx[k] = hx[k - 1];
    hx[0] = in + dn;
    double y = OsaaTap(0) * (hx[0] + hx[128]);
    for (int k = 1; k < 64; ++k)
      y = y + OsaaTap(k) * (hx[k] + hx[128 - k]);
    y = y + 0.5 * hx[64];
    ASSERT_EQ(up.process(in), y - dn) << i;

    const double a = next();
    const double b = next();
    for (int k = 64; k > 1; --k)
      ex[k] = ex[k - 2];
    ex[1] = a;
    ex[0] = b;
    double s = OseqTap(1) * (ex[2] + ex[64]);
    for (int k = 3; k < 32; k += 2)
      s = s + OseqTap(k) * (ex[k + 1] + ex[65 - k]);
    s = s + 0.5 * ex[33];
    ASSERT_EQ(down.process(a, b), s + s) << i;
  }
}
