// Paired left/right filter kernels: each SIMD lane runs one channel's exact sequence of IEEE operations.
#pragma once

#include "Sources/KVOR/Biquad.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvor {

/** Left channel in lane 0, right in lane 1. Lane-wise operations round exactly like the scalar ones. */
typedef double v2d __attribute__((vector_size(16)));
typedef float v2f __attribute__((vector_size(8)));
typedef int64_t v2i __attribute__((vector_size(16)));

/** Rounds each lane to the nearest float and widens it again. */
inline v2d RoundToFloat(v2d v)
{
#if defined(__SSE2__)
  // The generic conversion adds a move that clears the unused upper half, one more cycle in every filter chain.
  return reinterpret_cast<v2d>(_mm_cvtps_pd(_mm_cvtpd_ps(reinterpret_cast<__m128d>(v))));
#else
  return __builtin_convertvector(__builtin_convertvector(v, v2f), v2d);
#endif
}

/** All ones in a lane whose value is finite (v - v is 0 only for finite v; inf and NaN give NaN). */
inline v2i FiniteMask(v2d v) { return (v - v) == 0.0; }

/** Keeps the lanes selected by the mask, puts +0 in the others. */
inline v2d KeepLanes(v2d v, v2i mask) { return reinterpret_cast<v2d>(reinterpret_cast<v2i>(v) & mask); }

/** Lane-wise |v|. */
inline v2d Abs(v2d v)
{
  const v2i noSign = {INT64_MAX, INT64_MAX};
  return reinterpret_cast<v2d>(reinterpret_cast<v2i>(v) & noSign);
}

inline v2d Splat(double v) { return v2d{v, v}; }

/** Bitwise equality, so that -0 and +0 (or two NaNs) count as different or equal exactly as their bits say. */
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

/**
 * Two Biquad sections with the same coefficients, one per lane: Process() performs Biquad::process's
 * operations in the same order, including the float rounding of the result.
 */
struct StereoBiquad
{
  v2d a0 = Splat(1.0), a1 = Splat(0.0), a2 = Splat(0.0), b1 = Splat(0.0), b2 = Splat(0.0);
  v2d z1 = Splat(0.0), z2 = Splat(0.0);

  void SetCoefficients(const Biquad& b)
  {
    a0 = Splat(b.a0);
    a1 = Splat(b.a1);
    a2 = Splat(b.a2);
    b1 = Splat(b.b1);
    b2 = Splat(b.b2);
  }

  /** Takes float-valued lanes and returns float-valued lanes. */
  v2d Process(v2d x)
  {
    const v2d out = x * a0 + z1;
    z1 = (x * a1 + z2) - b1 * out;
    z2 = x * a2 - b2 * out;
    return RoundToFloat(out);
  }

  /** Clears both state values of a lane in which either is not finite. */
  void ClearNonFinite()
  {
    const v2i keep = FiniteMask(z1) & FiniteMask(z2);
    z1 = KeepLanes(z1, keep);
    z2 = KeepLanes(z2, keep);
  }
};

/**
 * A sample history as a linear array: the newest HIST samples before the current chunk sit right before the
 * write position, so a filter reads its whole window with plain offsets. The array moves its tail back to the
 * start only when a chunk no longer fits, instead of shifting on every sample.
 */
template <int HIST, int CAP>
class StereoHistory
{
public:
  /** Start of room for n (at most CAP) new samples; element -k is the k-th newest sample before them. */
  v2d* Reserve(int n)
  {
    if (mWrite + n > HIST + CAP)
    {
      std::memmove(mBuf, mBuf + mWrite - HIST, sizeof(v2d) * HIST);
      mWrite = HIST;
    }
    return mBuf + mWrite;
  }

  void Commit(int n) { mWrite += n; }

  /** The newest sample is element -1 of the returned pointer. */
  v2d* End() { return mBuf + mWrite; }

  void Clear()
  {
    for (v2d& v : mBuf)
      v = Splat(0.0);
    mWrite = HIST;
  }

private:
  v2d mBuf[HIST + CAP] = {};
  int mWrite = HIST;
};

/** A filter's taps, each already in both lanes. */
template <int M>
struct StereoTaps
{
  v2d v[M];
};

/**
 * The sum of a symmetric FIR over pairs of samples, in the filters' own order:
 *   out[i] = ((coef[0] (a[i-NEAR] + a[i-FAR]) + coef[1] (a[i-NEAR-1] + a[i-FAR+1]) + ...) + centre * b[i]
 * with the terms added one after the other, for i from begin to count - 1. Four outputs are summed side by
 * side so that their independent additions hide each other's latency; each still adds its terms in order.
 */
template <int M, int NEAR, int FAR>
inline void PairFir(const v2d* a, const StereoTaps<M>& coef, double centre, const v2d* b, v2d* out, int begin,
                    int count)
{
  int i = begin;
  for (; i + 4 <= count; i += 4)
  {
    const v2d* p = a + i;
    v2d s0 = coef.v[0] * (p[0 - NEAR] + p[0 - FAR]);
    v2d s1 = coef.v[0] * (p[1 - NEAR] + p[1 - FAR]);
    v2d s2 = coef.v[0] * (p[2 - NEAR] + p[2 - FAR]);
    v2d s3 = coef.v[0] * (p[3 - NEAR] + p[3 - FAR]);
#pragma GCC unroll 32
    for (int j = 1; j < M; ++j)
    {
      const v2d c = coef.v[j];
      s0 = s0 + c * (p[0 - NEAR - j] + p[0 - FAR + j]);
      s1 = s1 + c * (p[1 - NEAR - j] + p[1 - FAR + j]);
      s2 = s2 + c * (p[2 - NEAR - j] + p[2 - FAR + j]);
      s3 = s3 + c * (p[3 - NEAR - j] + p[3 - FAR + j]);
    }
    out[i] = s0 + centre * b[i];
    out[i + 1] = s1 + centre * b[i + 1];
    out[i + 2] = s2 + centre * b[i + 2];
    out[i + 3] = s3 + centre * b[i + 3];
  }
  for (; i < count; ++i)
  {
    const v2d* p = a + i;
    v2d s = coef.v[0] * (p[-NEAR] + p[-FAR]);
    for (int j = 1; j < M; ++j)
      s = s + coef.v[j] * (p[-NEAR - j] + p[-FAR + j]);
    out[i] = s + centre * b[i];
  }
}

} // namespace kvor
