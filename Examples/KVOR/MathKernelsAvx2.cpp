// The math kernels in four lanes, for CPUs with AVX2 and FMA (this file alone is built with -mavx2 -mfma).
#define KVOR_MATH_TABLE kAvx2Kernels
#include "Examples/KVOR/MathKernelsBody.h"

static_assert(KVOR_MATH_LANES == 4, "the AVX2 kernels must be built with -mavx2 -mfma and without AVX-512");
