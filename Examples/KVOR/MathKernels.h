// Array kernels for tanh, atan, exp, log and the effect's saturation: the C library's or the project's vector code.
#pragma once

namespace kvor {
namespace math {

/**
 * Where the transcendental functions come from. The three kernel paths run the same operations in every lane
 * (the same IEEE additions, multiplications, divisions and fused multiply-adds in the same order), so they give
 * the same bits; they differ only in how many lanes one instruction carries. Every kernel path needs hardware
 * fused multiply-adds: without them each one would be a call of the C library's software fma, dozens of times
 * slower, and the C library's functions are the faster choice.
 */
enum class Path
{
  kLibm, // the C library, one call per value
  kScalar, // the kernels one value at a time, for CPUs with FMA but without AVX2
  kAvx2, // the kernels in four lanes (AVX2 and FMA)
  kAvx512 // the kernels in eight lanes (AVX-512F, AVX2 and FMA)
};

/** The instruction-set features the kernel paths are built for, each usable only where the operating system
 *  saves the registers it needs. */
struct CpuFeatures
{
  bool fma = false; // FMA3, with the AVX register state saved
  bool avx2 = false; // with the AVX register state saved
  bool avx512f = false; // with the AVX-512 register state (opmasks and all 32 ZMM registers) saved
};

/**
 * This CPU's features, read once. __builtin_cpu_supports reports FMA and AVX2 only when XGETBV shows the AVX
 * state enabled by the operating system, and AVX-512F only when it shows the AVX-512 state too.
 */
CpuFeatures ThisCpu();

/** Whether a CPU with these features runs the path's code (kLibm runs on every one). */
bool Runs(Path path, const CpuFeatures& cpu);

/** The path for a CPU with these features: the widest kernel path it runs, else (without FMA) kLibm. */
Path ChoosePath(const CpuFeatures& cpu);

/** The path whose code answers a request on a CPU with these features: the requested one where it runs, else
 *  ChoosePath's. It names the kernel table that the dispatch actually takes. */
Path ServingPath(Path requested, const CpuFeatures& cpu);

/** Whether this CPU runs the path. */
bool Available(Path path);

/** The path this CPU runs best, ChoosePath (ThisCpu ()): its widest kernel path, or kLibm without FMA. */
Path WidestPath();

/** The effect's choice: kLibm when built with KVOR_LIBM_TRANSCENDENTALS, else WidestPath (). */
Path DefaultPath();

/** A short name for reports ("libm", "scalar", "avx2", "avx512"). */
const char* PathName(Path path);

// Each kernel takes n values from in and writes n results to out; out may be in. A path this CPU cannot run is
// replaced by WidestPath (). They allocate nothing and take no lock (audio-thread safe).
// The kernels match the C library to within 4 units in the last place for every finite argument (the logarithm to
// within 1, and within 1 of the exact value) and give its results for +-0, subnormals, +-inf and NaN.

void Tanh(Path path, const double* in, double* out, int n);
void Atan(Path path, const double* in, double* out, int n);
void Exp(Path path, const double* in, double* out, int n);
void Log(Path path, const double* in, double* out, int n);

/**
 * The effect's fixed waveshaper, v - atan(tanh(v^2) 1e-5 + tanh(v^3) 0.001) + atan(v^7) (-0.0001), with its
 * powers and sums in that order; only the evaluation of tanh and atan depends on the path.
 */
void Saturate(Path path, const double* in, double* out, int n);

} // namespace math
} // namespace kvor
