// Array kernels for tanh, atan, exp and the effect's saturation: the C library's or the project's vector code.
#pragma once

namespace kvor {
namespace math {

/**
 * Where the transcendental functions come from. The three kernel paths run the same operations in every lane
 * (the same IEEE additions, multiplications, divisions and fused multiply-adds in the same order), so they give
 * the same bits; they differ only in how many lanes one instruction carries.
 */
enum class Path
{
  kLibm, // the C library, one call per value
  kScalar, // the kernels one value at a time, for CPUs without AVX2 and FMA
  kAvx2, // the kernels in four lanes (AVX2 and FMA)
  kAvx512 // the kernels in eight lanes (AVX-512F)
};

/** Whether this CPU runs the path (kLibm and kScalar always). */
bool Available(Path path);

/** The widest kernel path this CPU runs. */
Path WidestPath();

/** The effect's choice: kLibm when built with KVOR_LIBM_TRANSCENDENTALS, else the widest kernel path. */
Path DefaultPath();

/** A short name for reports ("libm", "scalar", "avx2", "avx512"). */
const char* PathName(Path path);

// Each kernel takes n values from in and writes n results to out; out may be in. A path this CPU cannot run is
// replaced by the widest one it can. They allocate nothing and take no lock (audio-thread safe).
// The kernels match the C library to within 4 units in the last place for every finite argument and give its
// results for +-0, subnormals, +-inf and NaN.

void Tanh(Path path, const double* in, double* out, int n);
void Atan(Path path, const double* in, double* out, int n);
void Exp(Path path, const double* in, double* out, int n);

/**
 * The effect's fixed waveshaper, v - atan(tanh(v^2) 1e-5 + tanh(v^3) 0.001) + atan(v^7) (-0.0001), with its
 * powers and sums in that order; only the evaluation of tanh and atan depends on the path.
 */
void Saturate(Path path, const double* in, double* out, int n);

} // namespace math
} // namespace kvor
