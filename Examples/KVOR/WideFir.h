// PairFir with AVX-512 vectors for the CPUs that have them, chosen at run time; the results stay bit-identical.
#pragma once

#include "Examples/KVOR/StereoFilters.h"

#include <cstring>

namespace kvor {

/*
 * A vector of eight doubles holds four consecutive stereo samples, so each lane is still one channel of one
 * output and adds its own terms in the same order as PairFir: only more outputs are summed per instruction.
 * (Vectors of four doubles were no faster than PairFir's pairs on the machines measured, so there are none.)
 */

namespace widefir {

typedef double v8d __attribute__((vector_size(64)));

/** Sums groups of 16 samples from begin on; returns the first sample left for PairFir. */
template <int M, int NEAR, int FAR>
__attribute__((target("avx512f"))) int Groups512(const v2d* a, const StereoTaps<M>& coef, double centre,
                                                 const v2d* b, v2d* out, int begin, int count)
{
  constexpr int kStep = 4; // samples per vector
  constexpr int kAcc = 4; // vectors summed side by side
  const double* pa = reinterpret_cast<const double*>(a);
  const double* pb = reinterpret_cast<const double*>(b);
  double* po = reinterpret_cast<double*>(out);
  int i = begin;
  for (; i + kAcc * kStep <= count; i += kAcc * kStep)
  {
    v8d s[kAcc];
    for (int k = 0; k < kAcc; ++k)
    {
      v8d near, far;
      std::memcpy(&near, pa + 2 * (i + k * kStep - NEAR), sizeof(v8d));
      std::memcpy(&far, pa + 2 * (i + k * kStep - FAR), sizeof(v8d));
      s[k] = coef.v[0][0] * (near + far);
    }
#pragma GCC unroll 32
    for (int j = 1; j < M; ++j)
    {
      const double c = coef.v[j][0];
      for (int k = 0; k < kAcc; ++k)
      {
        v8d near, far;
        std::memcpy(&near, pa + 2 * (i + k * kStep - NEAR - j), sizeof(v8d));
        std::memcpy(&far, pa + 2 * (i + k * kStep - FAR + j), sizeof(v8d));
        s[k] = s[k] + c * (near + far);
      }
    }
    for (int k = 0; k < kAcc; ++k)
    {
      v8d centreSample;
      std::memcpy(&centreSample, pb + 2 * (i + k * kStep), sizeof(v8d));
      const v8d r = s[k] + centre * centreSample;
      std::memcpy(po + 2 * (i + k * kStep), &r, sizeof(v8d));
    }
  }
  return i;
}

/** The widest vector, in doubles, that the filter sums can use here: 8 with AVX-512, else 2. */
inline int SupportedWidth()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? 8 : 2;
}

} // namespace widefir

/** PairFir over all count outputs, with vectors of eight doubles where width allows. */
template <int M, int NEAR, int FAR>
inline void PairFirWide(int width, const v2d* a, const StereoTaps<M>& coef, double centre, const v2d* b, v2d* out,
                        int count)
{
  const int done = width >= 8 ? widefir::Groups512<M, NEAR, FAR>(a, coef, centre, b, out, 0, count) : 0;
  PairFir<M, NEAR, FAR>(a, coef, centre, b, out, done, count);
}

} // namespace kvor
