// Chooses the math kernels' instruction set at run time, and holds the C library's path beside them.
#include "Examples/KVOR/MathKernels.h"

#include "Examples/KVOR/MathKernelsIsa.h"

#include <cmath>

namespace kvor {
namespace math {

namespace {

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

void LibmSaturate(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
  {
    const double v = in[i];
    const double q2 = v * v;
    const double q3 = v * q2;
    const double q7 = q3 * v * v * v * v;
    out[i] = (v - std::atan(std::tanh(q2) * 1e-5 + std::tanh(q3) * 0.001)) + std::atan(q7) * (-0.0001);
  }
}

constexpr KernelTable kLibmKernels{LibmTanh, LibmAtan, LibmExp, LibmSaturate};

/** The widest kernel build the CPU (and the operating system's saved register state) supports. */
Path Detect()
{
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
    return Path::kScalar;
  return __builtin_cpu_supports("avx512f") ? Path::kAvx512 : Path::kAvx2;
}

const KernelTable& TableFor(Path path)
{
  switch (Available(path) ? path : WidestPath())
  {
    case Path::kLibm:
      return kLibmKernels;
    case Path::kAvx2:
      return kAvx2Kernels;
    case Path::kAvx512:
      return kAvx512Kernels;
    case Path::kScalar:
      break;
  }
  return kScalarKernels;
}

} // namespace

bool Available(Path path)
{
  switch (path)
  {
    case Path::kLibm:
    case Path::kScalar:
      return true;
    case Path::kAvx2:
      return WidestPath() != Path::kScalar;
    case Path::kAvx512:
      return WidestPath() == Path::kAvx512;
  }
  return false;
}

Path WidestPath()
{
  // Detected once, on the first call (the signal chain's constructor, on the main thread).
  static const Path widest = Detect();
  return widest;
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

void Tanh(Path path, const double* in, double* out, int n) { TableFor(path).tanh(in, out, n); }
void Atan(Path path, const double* in, double* out, int n) { TableFor(path).atan(in, out, n); }
void Exp(Path path, const double* in, double* out, int n) { TableFor(path).exp(in, out, n); }
void Saturate(Path path, const double* in, double* out, int n) { TableFor(path).saturate(in, out, n); }

} // namespace math
} // namespace kvor
