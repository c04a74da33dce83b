// The kernel tables of the instruction-set builds of the math kernels, for the dispatcher in MathKernels.cpp.
#pragma once

#include "Examples/KVOR/MathKernels.h"

namespace kvor {
namespace math {

/** One build's kernels; each takes n values from in and writes n results to out, which may be in. */
struct KernelTable
{
  Path path; // the path this build is, told by its own compiler flags, so a misrouted request can be seen
  void (*tanh)(const double* in, double* out, int n);
  void (*atan)(const double* in, double* out, int n);
  void (*exp)(const double* in, double* out, int n);
  void (*log)(const double* in, double* out, int n);
  void (*saturate)(const double* in, double* out, int n);
};

extern const KernelTable kScalarKernels; // MathKernelsScalar.cpp, built with -mfma
extern const KernelTable kAvx2Kernels; // MathKernelsAvx2.cpp, built with -mavx2 -mfma
extern const KernelTable kAvx512Kernels; // MathKernelsAvx512.cpp, built with -mavx512f -mavx2 -mfma

} // namespace math
} // namespace kvor
