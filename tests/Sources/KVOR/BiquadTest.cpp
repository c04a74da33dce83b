// Tests of the biquad section: coefficients per type and gain sign, pass-through, state keeping, stability.
#include "Sources/KVOR/Biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace kvor;

namespace {

struct Coeffs
{
  double a0, a1, a2, b1, b2;
};

// The coefficient table written out row by row, in the order of operations every implementation must keep.
Coeffs ExpectedCoeffs(int type, double fc, double q, double gain)
{
  // K is the bilinear pre-warp of the normalised corner, so fc = 0.25 gives K = tan(pi/4) = 1, and
  // fc = 0.495 gives K of about 64.
  const double K = std::tan(3.141592653589793 * fc);
  const double K2 = K * K;
  // V is the linear amplitude of |gain| in dB. Gain 6 gives about 1.995, and gain 0 gives exactly
  // 1, because pow(10, 0) is exact.
  const double V = std::pow(10.0, std::fabs(gain) / 20.0);
  // -0.0 >= 0.0 is true, so a gain of -0.0 takes the boost branch just as +0.0 does.
  const bool boost = gain >= 0.0;
  Coeffs c{};
  // n divides every coefficient by the leading denominator term, so the denominator starts with an
  // implicit 1, as Magnitude assumes.
  double n = 0.0;
  switch (type)
  {
    // The numerator is K²·n·(1, 2, 1), so it vanishes at z = -1. This is the low-pass shape, with
    // no response at Nyquist.
    case 0:
      n = 1.0 / (1.0 + K / q + K2);
      c = {K2 * n, 2.0 * (K2 * n), K2 * n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      break;
    // The numerator is n·(1, -2, 1), which vanishes at z = 1. This is the high-pass shape, with no
    // response at DC.
    case 1:
      n = 1.0 / (1.0 + K / q + K2);
      c = {n, -2.0 * n, n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      break;
    // The numerator is (K/q)·n·(1, 0, -1), which is zero at both DC and Nyquist. a2 is the exact
    // negation of a0.
    case 2:
      n = 1.0 / (1.0 + K / q + K2);
      c = {(K / q) * n, 0.0, -((K / q) * n), 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      break;
    // The notch's a1 uses the same expression as b1, and a0 equals a2.
    case 3:
      n = 1.0 / (1.0 + K / q + K2);
      c = {(1.0 + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      break;
    // A cut moves V from the numerator's middle term to the denominator's, so the gain at fc is V
    // for a boost and 1/V for a cut. With V = 1 the numerator equals the denominator.
    case 4:
      if (boost)
      {
        n = 1.0 / (1.0 + K / q + K2);
        c = {(1.0 + (V / q) * K + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 - (V / q) * K + K2) * n,
             2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      }
      else
      {
        n = 1.0 / (1.0 + (V / q) * K + K2);
        c = {(1.0 + K / q + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n, 2.0 * (K2 - 1.0) * n,
             (1.0 - (V / q) * K + K2) * n};
      }
      break;
    // At z = 1 the numerator sums to 4·V·K²·n and the denominator to 4·K²·n, giving gain V at DC.
    // At z = -1 both sums are 4·n, giving 1 at Nyquist.
    case 5:
      if (boost)
      {
        n = 1.0 / (1.0 + K / q + K2);
        c = {(1.0 + (V / q) * K + V * K2) * n, 2.0 * (V * K2 - 1.0) * n, (1.0 - (V / q) * K + V * K2) * n,
             2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n};
      }
      else
      {
        n = 1.0 / (1.0 + (V / q) * K + V * K2);
        c = {(1.0 + K / q + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n, 2.0 * (V * K2 - 1.0) * n,
             (1.0 - (V / q) * K + V * K2) * n};
      }
      break;
    // Here V replaces the constant terms instead. At z = 1 both sums are 4·K²·n, giving 1 at DC.
    // At z = -1 the sums are 4·V·n against 4·n, giving V at Nyquist.
    case 6:
      if (boost)
      {
        n = 1.0 / (1.0 + K / q + K2);
        c = {(V + (V / q) * K + K2) * n, 2.0 * (K2 - V) * n, (V - (V / q) * K + K2) * n, 2.0 * (K2 - 1.0) * n,
             (1.0 - K / q + K2) * n};
      }
      else
      {
        n = 1.0 / (V + (V / q) * K + K2);
        c = {(1.0 + K / q + K2) * n, 2.0 * (K2 - 1.0) * n, (1.0 - K / q + K2) * n, 2.0 * (K2 - V) * n,
             (V - (V / q) * K + K2) * n};
      }
      break;
    // Any other type leaves every coefficient at zero.
    default:
      break;
  }
  return c;
}

// |H| at the normalised frequency f (0 = DC, 0.5 = Nyquist).
double Magnitude(const Biquad& f, double freq)
{
  // z1 is z^-1 on the unit circle: 1 at freq 0 and -1 at freq 0.5.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.141592653589793 * freq);
  const std::complex<double> z2 = z1 * z1;
  // This evaluates (a0 + a1·z^-1 + a2·z^-2) / (1 + b1·z^-1 + b2·z^-2), the same sign convention
  // that process uses for the feedback terms.
  return std::abs((f.a0 + f.a1 * z1 + f.a2 * z2) / (1.0 + f.b1 * z1 + f.b2 * z2));
}

// A second-order section is stable when its poles lie inside the unit circle (the stability triangle).
bool IsStable(const Biquad& f) { return std::fabs(f.b2) < 1.0 && std::fabs(f.b1) < 1.0 + f.b2; }

} // namespace

// The grid covers 7 types × 4 corners × 3 Qs × 6 gains, which is 504 cases. Signed zeros are
// included so the gain-sign branch is exercised at V = 1.
TEST(Biquad, CoefficientsFollowTheTablePerTypeAndGainSign)
{
  // 0.495 sits just below Nyquist, where K is large. 500/48000 is the corner the wide band-pass
  // test uses.
  const std::vector<double> fcs = {0.01, 500.0 / 48000.0, 0.2, 0.495};
  const std::vector<double> qs = {0.305, 0.707, 2.5};
  const std::vector<double> gains = {6.0, -6.0, 13.7, -13.7, 0.0, -0.0};

  for (int type = 0; type <= 6; ++type)
    for (double fc : fcs)
      for (double q : qs)
        for (double gain : gains)
        {
          SCOPED_TRACE(testing::Message() << "type " << type << " Fc " << fc << " Q " << q << " gain " << gain);
          Biquad f;
          f.setBiquad(type, fc, q, gain);
          const Coeffs e = ExpectedCoeffs(type, fc, q, gain);
          // Bit for bit: an optimised signal chain is compared against these values.
          EXPECT_EQ(f.a0, e.a0);
          EXPECT_EQ(f.a1, e.a1);
          EXPECT_EQ(f.a2, e.a2);
          EXPECT_EQ(f.b1, e.b1);
          EXPECT_EQ(f.b2, e.b2);

          // The constructor must reach the same coefficients as setBiquad on a default section.
          const Biquad ctor(type, fc, q, gain);
          EXPECT_EQ(ctor.a0, e.a0);
          EXPECT_EQ(ctor.b2, e.b2);
          // The stability triangle must hold across the whole grid, including Q 0.305 and the
          // near-Nyquist corner.
          EXPECT_TRUE(IsStable(f));
        }
}

TEST(Biquad, ResponsesHaveTheirDesignGains)
{
  // What each type is for, checked on its frequency response rather than on the formulas.
  const double fc = 0.05;
  // Responses are compared to 1e-9 rather than bit for bit, since the complex evaluation adds its
  // own rounding.
  const double tol = 1e-9;
  const double g = 9.0;
  // V = 10^(9/20) is about 2.818, so a cut should read about 0.355.
  const double V = std::pow(10.0, g / 20.0);

  Biquad f(kLowPass, fc, 0.707, 0.0);
  EXPECT_NEAR(Magnitude(f, 0.0), 1.0, tol);
  EXPECT_NEAR(Magnitude(f, 0.5), 0.0, tol);
  // The pre-warp maps fc exactly onto K, so the low-pass gain at fc equals Q.
  EXPECT_NEAR(Magnitude(f, fc), 0.707, tol);

  // setType recomputes from the stored Fc, Q and gain, so each type below uses fc 0.05, Q 0.707
  // and gain 0.
  f.setType(kHighPass);
  EXPECT_NEAR(Magnitude(f, 0.0), 0.0, tol);
  EXPECT_NEAR(Magnitude(f, 0.5), 1.0, tol);

  f.setType(kBandPass);
  // The band-pass peak gain at fc is 1 whatever Q is.
  EXPECT_NEAR(Magnitude(f, fc), 1.0, tol);

  f.setType(kNotch);
  EXPECT_NEAR(Magnitude(f, fc), 0.0, tol);
  EXPECT_NEAR(Magnitude(f, 0.0), 1.0, tol);
  EXPECT_NEAR(Magnitude(f, 0.5), 1.0, tol);

  for (double sign : {1.0, -1.0})
  {
    const double expected = sign > 0.0 ? V : 1.0 / V;
    f.setBiquad(kPeak, fc, 0.707, sign * g);
    EXPECT_NEAR(Magnitude(f, fc), expected, tol);
    EXPECT_NEAR(Magnitude(f, 0.0), 1.0, tol);
    // The shelves are tested at Q 0.305 with the same ±9 dB as the peak.
    f.setBiquad(kLowShelf, fc, 0.305, sign * g);
    EXPECT_NEAR(Magnitude(f, 0.0), expected, tol);
    EXPECT_NEAR(Magnitude(f, 0.5), 1.0, tol);
    f.setBiquad(kHighShelf, fc, 0.305, sign * g);
    EXPECT_NEAR(Magnitude(f, 0.0), 1.0, tol);
    EXPECT_NEAR(Magnitude(f, 0.5), expected, tol);
  }
}

// Exact equality, together with zero state afterwards, means the default section acts as a wire
// whatever its stored type, Fc and Q.
TEST(Biquad, DefaultAndZeroGainSectionsPassTheInputThrough)
{
  // The input mixes signs, a tiny 1e-20 and trailing zeros, so any leftover state would show.
  const std::vector<float> input = {0.0f, 1.0f, -0.5f, 0.123456789f, -0.987654321f, 1e-20f, 0.25f, 0.0f};

  Biquad plain;
  EXPECT_EQ(plain.type, kLowPass);
  EXPECT_EQ(plain.Fc, 0.5);
  EXPECT_EQ(plain.Q, 0.707);
  for (float x : input)
    EXPECT_EQ(plain.process(x), x);
  EXPECT_EQ(plain.z1, 0.0);
  EXPECT_EQ(plain.z2, 0.0);

  for (int type : {kPeak, kLowShelf, kHighShelf})
    for (double gain : {0.0, -0.0})
    {
      SCOPED_TRACE(testing::Message() << "type " << type << " gain " << gain);
      Biquad f(type, 0.1, 0.305, gain);
      // V/Q and 1/Q round differently, so these hold to the last bits only.
      EXPECT_DOUBLE_EQ(f.a0, 1.0);
      // With V exactly 1, V·K2 and K2 - V collapse to K2 and K2 - 1. a1 is then computed by the
      // same expression as b1, so exact equality holds.
      EXPECT_EQ(f.a1, f.b1);
      EXPECT_DOUBLE_EQ(f.a2, f.b2);
      for (float x : input)
        EXPECT_FLOAT_EQ(f.process(x), x);
    }
}

TEST(Biquad, UnknownTypeKeepsTheCoefficientsInForce)
{
  Biquad f(kLowShelf, 0.03, 0.305, 4.0);
  const Coeffs before{f.a0, f.a1, f.a2, f.b1, f.b2};

  // An unknown type still stores its type, Fc, Q and gain.
  f.setBiquad(7, 0.2, 1.0, -12.0);
  EXPECT_EQ(f.type, 7);
  EXPECT_EQ(f.Fc, 0.2);
  EXPECT_EQ(f.a0, before.a0);
  EXPECT_EQ(f.a1, before.a1);
  EXPECT_EQ(f.a2, before.a2);
  EXPECT_EQ(f.b1, before.b1);
  EXPECT_EQ(f.b2, before.b2);

  // A known type again computes from the values stored meanwhile.
  f.setType(kHighShelf);
  // The expected row is built from the values stored by the unknown-type call.
  const Coeffs e = ExpectedCoeffs(kHighShelf, 0.2, 1.0, -12.0);
  EXPECT_EQ(f.a0, e.a0);
  EXPECT_EQ(f.b2, e.b2);
}

TEST(Biquad, WideBandPassBlocksDcAndNyquist)
{
  // The effect's DC filter: 500 Hz at 48 kHz with Q 0.001.
  Biquad dc(kBandPass, 500.0 / 48000.0, 0.001, 0.0);
  // K = tan(pi·500/48000) is about 0.03274, so K/q is about 32.74. a0 = 32.74 / (1 + 32.74 + K²)
  // is about 0.970.
  EXPECT_NEAR(dc.a0, 0.97, 0.001);
  EXPECT_EQ(dc.a1, 0.0);
  // a2 is the exact negation of a0, so the sums below cancel without rounding.
  EXPECT_EQ(dc.a2, -dc.a0);
  // The numerator vanishes exactly at z = 1 and z = -1.
  EXPECT_EQ(dc.a0 + dc.a1 + dc.a2, 0.0);
  EXPECT_EQ(dc.a0 - dc.a1 + dc.a2, 0.0);
  // 1 kHz lies inside the very wide pass band, so its gain is close to 1.
  EXPECT_NEAR(Magnitude(dc, 1000.0 / 48000.0), 1.0, 0.001);

  // A DC step and a Nyquist tone both die away; the DC tail is slow (the low corner sits near 0.5 Hz).
  Biquad nyq = dc;
  float dcOut = 1.0f;
  float nyqOut = 1.0f;
  // This is ten seconds at 48 kHz, or 480,000 samples, enough for the slow DC tail to fall below
  // 1e-3.
  for (int i = 0; i < 10 * 48000; ++i)
  {
    dcOut = dc.process(1.0f);
    // Alternating +1 and -1 is a tone at exactly Nyquist.
    nyqOut = nyq.process(i % 2 ? -1.0f : 1.0f);
  }
  EXPECT_LT(std::fabs(dcOut), 1e-3f);
  EXPECT_LT(std::fabs(nyqOut), 1e-3f);
}

TEST(Biquad, SettersKeepTheState)
{
  Biquad f(kPeak, 0.05, 0.707, 6.0);
  // A few samples of mixed input leave both state values non-zero, so the check that follows can
  // tell kept from cleared.
  for (int i = 0; i < 10; ++i)
    f.process(i % 3 ? 0.5f : -0.25f);
  const double z1 = f.z1;
  const double z2 = f.z2;
  ASSERT_NE(z1, 0.0);
  ASSERT_NE(z2, 0.0);

  // Each setter changes only its own parameter and the coefficients, never z1 or z2.
  f.setBiquad(kLowShelf, 0.01, 0.305, -3.0);
  f.setType(kHighShelf);
  f.setFc(0.2);
  f.setQ(0.5);
  f.setPeakGain(2.0);
  EXPECT_EQ(f.z1, z1);
  EXPECT_EQ(f.z2, z2);
  EXPECT_EQ(f.type, kHighShelf);
  EXPECT_EQ(f.Fc, 0.2);
  EXPECT_EQ(f.Q, 0.5);
  EXPECT_EQ(f.peakGain, 2.0);

  // The constructor starts from a cleared state.
  const Biquad fresh(kPeak, 0.05, 0.707, 6.0);
  EXPECT_EQ(fresh.z1, 0.0);
  EXPECT_EQ(fresh.z2, 0.0);
}

TEST(Biquad, ProcessRunsTheTransposedDirectForm)
{
  Biquad f(kPeak, 0.07, 0.707, 5.0);
  double z1 = 0.0;
  double z2 = 0.0;
  for (float in : {1.0f, 0.3f, -0.7f, 0.0f, 0.0f, 0.11f})
  {
    // x is widened to double before any product, so the reference rounds exactly as process does.
    const double x = in;
    const double out = x * f.a0 + z1;
    z1 = (x * f.a1 + z2) - f.b1 * out;
    z2 = x * f.a2 - f.b2 * out;
    // process hands back the double output rounded to float, while its state stays in double.
    EXPECT_EQ(f.process(in), static_cast<float>(out));
    EXPECT_EQ(f.z1, z1);
    EXPECT_EQ(f.z2, z2);
  }
}

TEST(Biquad, FrequenciesAtOrAboveHalfTheRateAreLimited)
{
  // At 8 kHz the effect's high shelf asks for 10000 / 8000 / 2 = 0.625 of the running rate.
  for (int type = 0; type <= 6; ++type)
    for (double fc : {0.5, 0.6, 0.625, 0.75, 0.99, 1.3})
    {
      SCOPED_TRACE(testing::Message() << "type " << type << " Fc " << fc);
      // The peak is cut rather than boosted here, while every other type gets +8.
      Biquad f(type, fc, 0.305, type == kPeak ? -8.0 : 8.0);
      // Any Fc at or above 0.5 is computed as kMaxFc, yet the stored Fc keeps the requested value.
      const Coeffs e = ExpectedCoeffs(type, Biquad::kMaxFc, 0.305, type == kPeak ? -8.0 : 8.0);
      EXPECT_EQ(f.Fc, fc);
      EXPECT_EQ(f.a0, e.a0);
      EXPECT_EQ(f.a1, e.a1);
      EXPECT_EQ(f.a2, e.a2);
      EXPECT_EQ(f.b1, e.b1);
      EXPECT_EQ(f.b2, e.b2);
      EXPECT_TRUE(IsStable(f));
    }

  // The impulse response stays bounded and dies away.
  Biquad f(kLowPass, 0.6, 0.707, 0.0);
  // The first output is the response to the impulse itself.
  float peak = std::fabs(f.process(1.0f));
  float last = 0.0f;
  for (int i = 0; i < 10000; ++i)
  {
    last = f.process(0.0f);
    peak = std::max(peak, std::fabs(last));
  }
  // The response must stay below 2 and fall under 1e-6 within 10,000 samples.
  EXPECT_LT(peak, 2.0f);
  EXPECT_LT(std::fabs(last), 1e-6f);
}
