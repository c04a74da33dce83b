// The math kernels in eight lanes, for CPUs with AVX-512F (this file alone is built with -mavx512f -mavx2 -mfma).
#define KVOR_MATH_TABLE kAvx512Kernels
#include "Examples/KVOR/MathKernelsBody.h"

static_assert(KVOR_MATH_LANES == 8, "the AVX-512 kernels must be built with -mavx512f -mavx2 -mfma");
