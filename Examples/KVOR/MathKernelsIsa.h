// The entry points of each instruction-set build of the math kernels, for the dispatcher in MathKernels.cpp.
#pragma once

namespace kvor {
namespace math {

namespace scalar {
void Tanh(const double* in, double* out, int n);
void Atan(const double* in, double* out, int n);
void Exp(const double* in, double* out, int n);
void Saturate(const double* in, double* out, int n);
} // namespace scalar

namespace avx2 {
void Tanh(const double* in, double* out, int n);
void Atan(const double* in, double* out, int n);
void Exp(const double* in, double* out, int n);
void Saturate(const double* in, double* out, int n);
} // namespace avx2

namespace avx512 {
void Tanh(const double* in, double* out, int n);
void Atan(const double* in, double* out, int n);
void Exp(const double* in, double* out, int n);
void Saturate(const double* in, double* out, int n);
} // namespace avx512

} // namespace math
} // namespace kvor
