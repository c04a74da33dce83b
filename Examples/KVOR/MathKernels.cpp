// Chooses the math kernels' instruction set from the CPU's features, and holds the C library's path beside them.
#include "Examples/KVOR/MathKernels.h"

#include "Examples/KVOR/MathKernelsIsa.h"

#include <cmath>

namespace kvor {
namespace math {

namespace {

// The C library's path makes one call per value; since out[i] is written only after in[i] is read,
// out may be in.
void LibmTanh(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::tanh(in[i]);
}

void LibmAtan(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::atan(in[i]);
}

void LibmExp(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::exp(in[i]);
}

void LibmLog(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::log(in[i]);
}

void LibmSaturate(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
  {
    // Uses the same operations in the same order as SaturateLanes, with the C library's tanh and
    // atan; v^7 is built as v^3·v·v·v·v.
    const double v = in[i];
    const double q2 = v * v;
    const double q3 = v * q2;
    const double q7 = q3 * v * v * v * v;
    out[i] = (v - std::atan(std::tanh(q2) * 1e-5 + std::tanh(q3) * 0.001)) + std::atan(q7) * (-0.0001);
  }
}

// Fields go in the order path, tanh, atan, exp, log, saturate, as in the vector tables.
constexpr KernelTable kLibmKernels{Path::kLibm, LibmTanh, LibmAtan, LibmExp, LibmLog, LibmSaturate};

CpuFeatures Detect()
{
  // __builtin_cpu_init fills the data that __builtin_cpu_supports reads, so it must run first.
  __builtin_cpu_init();
  CpuFeatures cpu;
  cpu.fma = __builtin_cpu_supports("fma") != 0;
  cpu.avx2 = __builtin_cpu_supports("avx2") != 0;
  cpu.avx512f = __builtin_cpu_supports("avx512f") != 0;
  return cpu;
}

const KernelTable& TableFor(Path requested, const CpuFeatures& cpu)
{
  // A requested path the CPU cannot run falls back to the widest one it can run: kAvx512 requested
  // on a CPU with only FMA and AVX2 is served by kAvx2.
  switch (Runs(requested, cpu) ? requested : ChoosePath(cpu))
  {
    case Path::kScalar:
      return kScalarKernels;
    case Path::kAvx2:
      return kAvx2Kernels;
    case Path::kAvx512:
      return kAvx512Kernels;
    // kLibm, and any value outside the enum, end at the C library table below.
    case Path::kLibm:
      break;
  }
  return kLibmKernels;
}

const KernelTable& TableForThisCpu(Path requested) { return TableFor(requested, ThisCpu()); }

} // namespace

CpuFeatures ThisCpu()
{
  // Detected once, on the first call (the signal chain's constructor, on the main thread).
  static const CpuFeatures cpu = Detect();
  return cpu;
}

bool Runs(Path path, const CpuFeatures& cpu)
{
  // Every kernel build is compiled with -mfma, the wider ones with their own instruction sets besides.
  switch (path)
  {
    // Each wider path needs every feature of the narrower ones too, so a CPU with FMA and AVX-512F
    // but no AVX2 runs only kScalar.
    case Path::kLibm:
      return true;
    case Path::kScalar:
      return cpu.fma;
    case Path::kAvx2:
      return cpu.fma && cpu.avx2;
    case Path::kAvx512:
      return cpu.fma && cpu.avx2 && cpu.avx512f;
  }
  return false;
}

Path ChoosePath(const CpuFeatures& cpu)
{
  // Paths are tried widest first and the first that runs wins; without FMA none runs, and kLibm is
  // returned.
  constexpr Path kWidestFirst[] = {Path::kAvx512, Path::kAvx2, Path::kScalar};
  for (Path path : kWidestFirst)
    if (Runs(path, cpu))
      return path;
  return Path::kLibm;
}

// Reads the path field of the table TableFor picks, so it names exactly the code the dispatch
// would call.
Path ServingPath(Path requested, const CpuFeatures& cpu) { return TableFor(requested, cpu).path; }

bool Available(Path path) { return Runs(path, ThisCpu()); }

Path WidestPath()
{
  // Computed once on the first call; later calls return the cached choice.
  static const Path chosen = ChoosePath(ThisCpu());
  return chosen;
}

Path DefaultPath()
{
#if defined(KVOR_LIBM_TRANSCENDENTALS)
  return Path::kLibm;
#else
  return WidestPath();
#endif
}

const char* PathName(Path path)
{
  switch (path)
  {
    case Path::kLibm:
      return "libm";
    case Path::kScalar:
      return "scalar";
    case Path::kAvx2:
      return "avx2";
    case Path::kAvx512:
      return "avx512";
  }
  return "unknown";
}

// Each call looks the table up anew; since ThisCpu's result is cached, this costs a switch and an
// indirect call, with no allocation or lock.
void Tanh(Path path, const double* in, double* out, int n) { TableForThisCpu(path).tanh(in, out, n); }
void Atan(Path path, const double* in, double* out, int n) { TableForThisCpu(path).atan(in, out, n); }
void Exp(Path path, const double* in, double* out, int n) { TableForThisCpu(path).exp(in, out, n); }
void Log(Path path, const double* in, double* out, int n) { TableForThisCpu(path).log(in, out, n); }
void Saturate(Path path, const double* in, double* out, int n) { TableForThisCpu(path).saturate(in, out, n); }

} // namespace math
} // namespace kvor
