// The math kernels one value at a time, for CPUs with FMA but without AVX2 (this file alone is built with -mfma).
#define KVOR_MATH_TABLE kScalarKernels
#include "Examples/KVOR/MathKernelsBody.h"

static_assert(KVOR_MATH_LANES == 1, "the scalar kernels must be built with -mfma and without AVX2 or AVX-512");
