// The math kernels one value at a time, for CPUs without AVX2 and FMA (built with the project's default flags).
#define KVOR_MATH_TABLE kScalarKernels
#include "Examples/KVOR/MathKernelsBody.h"

static_assert(KVOR_MATH_LANES == 1, "the scalar kernels must be built without AVX2 or AVX-512");
