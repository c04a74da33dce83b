// The kernel tables of the instruction-set builds of the math kernels, for the dispatcher in MathKernels.cpp.
#pragma once

namespace kvor {
namespace math {

/** One build's kernels; each takes n values from in and writes n results to out, which may be in. */
struct KernelTable
{
  void (*tanh)(const double* in, double* out, int n);
  void (*atan)(const double* in, double* out, int n);
  void (*exp)(const double* in, double* out, int n);
  void (*saturate)(const double* in, double* out, int n);
};

extern const KernelTable kScalarKernels; // MathKernelsScalar.cpp, the project's default flags
extern const KernelTable kAvx2Kernels; // MathKernelsAvx2.cpp, built with -mavx2 -mfma
extern const KernelTable kAvx512Kernels; // MathKernelsAvx512.cpp, built with -mavx512f

} // namespace math
} // namespace kvor
