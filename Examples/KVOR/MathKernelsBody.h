// The math kernels' lane code, written once; each instruction-set file includes it under its own build flags.
//
// Include only from MathKernelsScalar.cpp, MathKernelsAvx2.cpp and MathKernelsAvx512.cpp, after defining
// KVOR_MATH_TABLE as the name of the build's kernel table (MathKernelsIsa.h). Everything else here has internal
// linkage, so code built for one instruction set can never stand in for another's at link time.
#pragma once

#include "Examples/KVOR/MathKernelsIsa.h"

#include <cstdint>

#if defined(__AVX2__) || defined(__AVX512F__)
#include <immintrin.h>
#endif

#ifndef KVOR_MATH_TABLE
#error "KVOR_MATH_TABLE names the kernel table built here"
#endif

#if !defined(__FMA__)
#error "every kernel build needs -mfma: without it each fused multiply-add becomes a call of the C library's fma"
#endif

#if defined(__AVX512F__)
#define KVOR_MATH_LANES 8
#elif defined(__AVX2__)
#define KVOR_MATH_LANES 4
#else
#define KVOR_MATH_LANES 1
#endif

namespace kvor {
namespace math {
namespace {

/*
 * Every lane does the same IEEE operations in the same order, whatever the lane count: additions, subtractions,
 * multiplications and divisions as written (the build keeps the compiler from fusing them), fused
 * multiply-adds only where Fma says so, and bit operations. No approximate instruction (reciprocal estimates)
 * and no table is used, so the one-, four- and eight-lane builds give the same bits.
 */

constexpr int kLanes = KVOR_MATH_LANES;

typedef double Vd __attribute__((vector_size(8 * KVOR_MATH_LANES)));
typedef int64_t Vm __attribute__((vector_size(8 * KVOR_MATH_LANES))); // comparison results: all ones or zero
typedef uint64_t Vu __attribute__((vector_size(8 * KVOR_MATH_LANES))); // bit patterns and exponent arithmetic

inline Vd Splat(double v)
{
  Vd r = {};
  for (int i = 0; i < kLanes; ++i)
    r[i] = v;
  return r;
}

inline Vu SplatU(uint64_t v)
{
  Vu r = {};
  for (int i = 0; i < kLanes; ++i)
    r[i] = v;
  return r;
}

inline Vu Bits(Vd v) { return (Vu) v; }
inline Vd FromBits(Vu u) { return (Vd) u; }

/** a * b + c with a single rounding. */
inline Vd Fma(Vd a, Vd b, Vd c)
{
#if KVOR_MATH_LANES == 8
  return (Vd) _mm512_fmadd_pd((__m512d) a, (__m512d) b, (__m512d) c);
#elif KVOR_MATH_LANES == 4
  return (Vd) _mm256_fmadd_pd((__m256d) a, (__m256d) b, (__m256d) c);
#else
  return Vd{__builtin_fma(a[0], b[0], c[0])}; // one instruction under -mfma
#endif
}

inline Vm Greater(Vd a, Vd b) { return (Vm) (a > b); }
inline Vm Less(Vd a, Vd b) { return (Vm) (a < b); }

/** One bit per lane, set where the mask is. */
inline unsigned LaneBits(Vm mask)
{
#if KVOR_MATH_LANES == 8
  return _mm512_test_epi64_mask((__m512i) mask, (__m512i) mask);
#elif KVOR_MATH_LANES == 4
  return static_cast<unsigned>(_mm256_movemask_pd((__m256d) mask));
#else
  return mask[0] != 0 ? 1u : 0u;
#endif
}

inline bool All(Vm mask) { return LaneBits(mask) == (1u << kLanes) - 1u; }
inline bool None(Vm mask) { return LaneBits(mask) == 0u; }

/** a where the mask is set, else b. */
inline Vd Select(Vm mask, Vd a, Vd b) { return FromBits((Bits(a) & (Vu) mask) | (Bits(b) & ~(Vu) mask)); }

constexpr uint64_t kSignBit = 0x8000000000000000ull;

inline Vd Abs(Vd v) { return FromBits(Bits(v) & ~SplatU(kSignBit)); }

/** |magnitude| with the sign of sign; the magnitude must have a clear sign bit. */
inline Vd WithSignOf(Vd magnitude, Vd sign) { return FromBits(Bits(magnitude) | (Bits(sign) & SplatU(kSignBit))); }

// ln 2 in two parts: the high part has 42 significant bits, so k * kLn2Hi is exact for every |k| below 2^11 and
// x - k * kLn2Hi is exact near a multiple of ln 2 (Cody and Waite).
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
constexpr double kLog2e = 0x1.71547652b82fep+0;
// Adding 1.5 * 2^52 rounds a value below 2^51 in size to an integer, which then sits in the low mantissa bits.
constexpr double kShifter = 0x1.8p52;

/**
 * (e^r - 1 - r) / r^2 on |r| <= ln2 / 2 (a little more, for the rounding of k): a minimax polynomial of degree
 * 10, absolute error 1.4e-18, so e^r - 1 = r + r^2 p(r) is within 0.005 ulp before rounding.
 */
constexpr double kExpPoly[11] = {
  0x1.0000000000000p-1, 0x1.5555555555557p-3, 0x1.5555555555558p-5, 0x1.11111111100cep-7,
  0x1.6c16c16c151e6p-10, 0x1.a01a01abef657p-13, 0x1.a01a01ad02d7fp-16, 0x1.71de021a2c5b5p-19,
  0x1.27e4ccba85f3dp-22, 0x1.af4e1a1942e16p-26, 0x1.1f8b6d2684c07p-29};

/**
 * (atan(t) - t) / t^3 as a polynomial in z = t^2 on |t| <= tan(pi/8): minimax of degree 10 with weight z,
 * so atan(t) = t + t z q(z) is within 0.011 ulp before rounding.
 */
constexpr double kAtanPoly[11] = {
  -0x1.555555555553dp-2, 0x1.9999999995863p-3, -0x1.24924922ad97ep-3, 0x1.c71c70e6314aap-4,
  -0x1.745cf8e0155d1p-4, 0x1.3b11194de2ca1p-4, -0x1.10ebb97a0ff65p-4, 0x1.df0f4b9c57304p-5,
  -0x1.9cd26bb9c5955p-5, 0x1.37d3fbc079698p-5, -0x1.2564d27bd8362p-6};

constexpr double kTanPi8 = 0x1.a827999fcef32p-2; // the reduction's bounds, tan(pi/8) and tan(3pi/8)
constexpr double kTan3Pi8 = 0x1.3504f333f9de6p+1;
constexpr double kPi4Hi = 0x1.921fb54442d18p-1; // pi/4 and pi/2 in a high and a low part
constexpr double kPi4Lo = 0x1.1a62633145c07p-55;
constexpr double kPi2Hi = 0x1.921fb54442d18p+0;
constexpr double kPi2Lo = 0x1.1a62633145c07p-54;

template <int N>
inline Vd Horner(const double (&c)[N], Vd x)
{
  Vd p = Splat(c[N - 1]);
  for (int j = N - 2; j >= 0; --j)
    p = Fma(p, x, Splat(c[j]));
  return p;
}

/** x = k ln2 + r with integer k and |r| <= ln2 / 2; k comes back as a two's complement integer. */
struct Reduced
{
  Vd r;
  Vu k;
};

inline Reduced Reduce(Vd x)
{
  const Vd shifter = Splat(kShifter);
  const Vd t = Fma(x, Splat(kLog2e), shifter);
  const Vd k = t - shifter;
  Vd r = Fma(-k, Splat(kLn2Hi), x);
  r = Fma(-k, Splat(kLn2Lo), r);
  return {r, Bits(t) - Bits(shifter)};
}

/** e^r - 1 for a reduced r. */
inline Vd Expm1Reduced(Vd r) { return Fma(r * r, Horner(kExpPoly, r), r); }

/** e^x for every x: 2^k split in two factors, so that subnormal and near-overflow results round only once. */
inline Vd ExpLanes(Vd x)
{
  // Beyond these bounds the result is 0 or inf anyway; NaN fails both tests and stays.
  x = Select(Less(x, Splat(-746.0)), Splat(-746.0), x);
  x = Select(Greater(x, Splat(710.0)), Splat(710.0), x);
  const Reduced red = Reduce(x);
  const Vd p = Splat(1.0) + Expm1Reduced(red.r);
  // k lies in -1076 .. 1024; b = k + 2 * 1023 is positive, and its halves are the biased exponents of
  // 2^floor(k/2) and 2^(k - floor(k/2)), both normal. p * s1 is exact; only the last product rounds.
  const Vu b = red.k + SplatU(2046);
  const Vu e1 = b >> 1;
  const Vd s1 = FromBits(e1 << 52);
  const Vd s2 = FromBits((b - e1) << 52);
  return (p * s1) * s2;
}

/**
 * tanh a for a = |x| below ln3 / 2 (where tanh is 1/2): a + a z r(z) with z = a^2, r a minimax polynomial of
 * degree 10 (weight z, error 0.005 ulp before rounding).
 */
constexpr double kTanhSplit = 0x1.193ea7aad030bp-1; // ln(3) / 2
constexpr double kTanhPoly[11] = {
  -0x1.555555555554fp-2, 0x1.111111111081fp-3, -0x1.ba1ba1b984c20p-5, 0x1.664f485b0b30ap-6,
  -0x1.226e2f48ce892p-7, 0x1.d6d2a3d4ed3bdp-9, -0x1.7d903dcfe04bfp-10, 0x1.3487192bf9ffep-11,
  -0x1.e992a395a546ap-13, 0x1.5dd8ad33b2291p-14, -0x1.4809ed9da0949p-16};

/** tanh a below ln3 / 2. */
inline Vd TanhSmall(Vd a)
{
  const Vd z = a * a;
  return Fma(a * z, Horner(kTanhPoly, z), a);
}

/**
 * tanh a from ln3 / 2 on: 1 - 2 / (e^(2a) + 1); the quotient is at most 1/2, so the subtraction loses nothing.
 * From a = 22 on the result rounds to 1.
 */
inline Vd TanhLarge(Vd a)
{
  a = Select(Greater(a, Splat(22.0)), Splat(22.0), a); // NaN stays
  // e^(2a) + 1 = 2^k (e^r - 1) + (2^k + 1) with k in 2 .. 64, rounded once.
  const Reduced red = Reduce(a + a);
  const Vd twoK = FromBits((red.k + SplatU(1023)) << 52);
  const Vd d = Fma(twoK, Expm1Reduced(red.r), twoK + Splat(1.0));
  return Splat(1.0) - Splat(2.0) / d;
}

/**
 * tanh x, the sign restored. Each lane takes one of the two forms; a vector whose lanes all take the same one
 * skips the other (audio mostly stays below ln3 / 2), which changes no lane's result.
 */
inline Vd TanhLanes(Vd x)
{
  const Vd a = Abs(x);
  const Vm small = Less(a, Splat(kTanhSplit)); // NaN takes the large form, and stays
  Vd t;
  if (All(small))
    t = TanhSmall(a);
  else if (None(small))
    t = TanhLarge(a);
  else
    t = Select(small, TanhSmall(a), TanhLarge(a));
  return WithSignOf(t, x);
}

/** atan a = base + atan t for a reduced t, the base angle added as its high and low parts. */
inline Vd AtanReduced(Vd t, Vd baseHi, Vd baseLo)
{
  const Vd z = t * t;
  return baseHi + (t + Fma(t * z, Horner(kAtanPoly, z), baseLo));
}

/**
 * atan x from a = |x| reduced three ways to |t| <= tan(pi/8): t = a below tan(pi/8), t = (a - 1) / (a + 1) and
 * pi/4 added up to tan(3pi/8), t = -1 / a and pi/2 added above. One division serves all three. A vector whose
 * lanes all lie below tan(pi/8) skips the reduction: there a / 1 and the base 0 would change nothing.
 */
inline Vd AtanLanes(Vd x)
{
  const Vd a = Abs(x);
  const Vm middle = Greater(a, Splat(kTanPi8));
  const Vd zero = Splat(0.0);
  if (None(middle)) // NaN included: it stays NaN either way
    return WithSignOf(AtanReduced(a, zero, zero), x);
  const Vm above = Greater(a, Splat(kTan3Pi8));
  const Vd one = Splat(1.0);
  const Vd num = Select(above, Splat(-1.0), Select(middle, a - one, a));
  const Vd den = Select(above, a, Select(middle, a + one, one));
  const Vd baseHi = Select(above, Splat(kPi2Hi), Select(middle, Splat(kPi4Hi), zero));
  const Vd baseLo = Select(above, Splat(kPi2Lo), Select(middle, Splat(kPi4Lo), zero));
  return WithSignOf(AtanReduced(num / den, baseHi, baseLo), x);
}

/**
 * (log(1 + f) - f + f^2 / 2) / s - f^2 / 2 as a series in z = s^2, s = f / (2 + f): log(1 + f) = 2 atanh s, whose
 * terms are 2 s^(2i+1) / (2i + 1). With |s| <= 0.1716 (m between sqrt(1/2) and sqrt 2) the terms left out after
 * z^10 are below 1e-18 of the result.
 */
constexpr double kLogSeries[10] = {2.0 / 3.0,  2.0 / 5.0,  2.0 / 7.0,  2.0 / 9.0,  2.0 / 11.0,
                                   2.0 / 13.0, 2.0 / 15.0, 2.0 / 17.0, 2.0 / 19.0, 2.0 / 21.0};
constexpr uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdull; // sqrt(1/2), where the mantissa's range starts

/**
 * log x = k ln2 + log m with m = 1 + f in [sqrt(1/2), sqrt 2), and log(1 + f) = f - f^2/2 + s (f^2/2 + R) with
 * k ln2 added as its high part last (Cody and Waite): f and k ln2hi are exact, so near x = 1 and near powers of
 * two the result keeps its full precision.
 */
inline Vd LogLanes(Vd x)
{
  const Vd one = Splat(1.0);
  // Subnormals are brought into the normal range first, their exponent corrected below.
  const Vm subnormal = Less(x, Splat(0x1p-1022));
  const Vd scaled = Select(subnormal, x * Splat(0x1p54), x);
  // The exponent counted from sqrt(1/2)'s, as a two's complement integer: m keeps the remaining bits.
  const Vu offset = Bits(scaled) - SplatU(kSqrtHalfBits);
  const Vu k = (Vu) ((Vm) offset >> 52);
  const Vd m = FromBits(Bits(scaled) - (k << 52));
  // k as a double: added to 1.5 * 2^52's bits it sits in the low mantissa bits (|k| stays far below 2^51).
  const Vd shifter = Splat(kShifter);
  const Vd kd = (FromBits(Bits(shifter) + k) - shifter) - Select(subnormal, Splat(54.0), Splat(0.0));

  const Vd f = m - one;
  const Vd s = f / (Splat(2.0) + f);
  const Vd z = s * s;
  const Vd hfsq = Splat(0.5) * f * f;
  const Vd r = z * Horner(kLogSeries, z);
  const Vd logm = Fma(s, hfsq + r, kd * Splat(kLn2Lo));
  const Vd result = kd * Splat(kLn2Hi) - ((hfsq - logm) - f);

  // log 0 = -inf, log inf = inf, and NaN for NaN and every negative number.
  const Vd inf = Splat(__builtin_inf());
  const Vm finitePositive = Greater(x, Splat(0.0)) & Less(x, inf);
  if (All(finitePositive))
    return result;
  const Vd special = Select((Vm) (x == Splat(0.0)), -inf, Select((Vm) (x == inf), inf, Splat(__builtin_nan(""))));
  return Select(finitePositive, result, special);
}

/** The effect's waveshaper, with its own operations in their order and the kernels for tanh and atan. */
inline Vd SaturateLanes(Vd v)
{
  const Vd q2 = v * v;
  const Vd q3 = v * q2;
  const Vd q7 = q3 * v * v * v * v;
  return (v - AtanLanes(TanhLanes(q2) * Splat(1e-5) + TanhLanes(q3) * Splat(0.001))) +
         AtanLanes(q7) * Splat(-0.0001);
}

/** Applies f to n values; the last partial vector goes through a zero-padded copy. */
template <class F>
inline void Map(const double* in, double* out, int n, F f)
{
  int i = 0;
  for (; i + kLanes <= n; i += kLanes)
  {
    Vd x;
    __builtin_memcpy(&x, in + i, sizeof x);
    const Vd y = f(x);
    __builtin_memcpy(out + i, &y, sizeof y);
  }
  if (i < n)
  {
    const unsigned long bytes = static_cast<unsigned long>(n - i) * sizeof(double);
    Vd x = {};
    __builtin_memcpy(&x, in + i, bytes);
    const Vd y = f(x);
    __builtin_memcpy(out + i, &y, bytes);
  }
}

void TanhArray(const double* in, double* out, int n) { Map(in, out, n, [](Vd x) { return TanhLanes(x); }); }
void AtanArray(const double* in, double* out, int n) { Map(in, out, n, [](Vd x) { return AtanLanes(x); }); }
void ExpArray(const double* in, double* out, int n) { Map(in, out, n, [](Vd x) { return ExpLanes(x); }); }
void LogArray(const double* in, double* out, int n) { Map(in, out, n, [](Vd x) { return LogLanes(x); }); }
void SaturateArray(const double* in, double* out, int n)
{
  Map(in, out, n, [](Vd x) { return SaturateLanes(x); });
}

constexpr Path kBuiltPath = kLanes == 8 ? Path::kAvx512 : kLanes == 4 ? Path::kAvx2 : Path::kScalar;

} // namespace

const KernelTable KVOR_MATH_TABLE = {kBuiltPath, TanhArray, AtanArray, ExpArray, LogArray, SaturateArray};

} // namespace math
} // namespace kvor
