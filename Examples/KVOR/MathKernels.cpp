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

struct KernelSet
{
  void (*tanh)(const double*, double*, int);
  void (*atan)(const double*, double*, int);
  void (*exp)(const double*, double*, int);
  void (*saturate)(const double*, double*, int);
};

constexpr KernelSet kLibm{LibmTanh, LibmAtan, LibmExp, LibmSaturate};
constexpr KernelSet kScalar{scalar::Tanh, scalar::Atan, scalar::Exp, scalar::Saturate};
constexpr KernelSet kAvx2{avx2::Tanh, avx2::Atan, avx2::Exp, avx2::Saturate};
constexpr KernelSet kAvx512{avx512::Tanh, avx512::Atan, avx512::Exp, avx512::Saturate};

bool HasAvx2()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool HasAvx512() { return HasAvx2() && __builtin_cpu_supports("avx512f"); }

const KernelSet& SetFor(Path path)
{
  switch (Available(path) ? path : WidestPath())
  {
    case Path::kLibm:
      return kLibm;
    case Path::kAvx2:
      return kAvx2;
    case Path::kAvx512:
      return kAvx512;
    case Path::kScalar:
      break;
  }
  return kScalar;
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
      return HasAvx2();
    case Path::kAvx512:
      return HasAvx512();
  }
  return false;
}

Path WidestPath()
{
  if (HasAvx512())
    return Path::kAvx512;
  return HasAvx2() ? Path::kAvx2 : Path::kScalar;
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

void Tanh(Path path, const double* in, double* out, int n) { SetFor(path).tanh(in, out, n); }
void Atan(Path path, const double* in, double* out, int n) { SetFor(path).atan(in, out, n); }
void Exp(Path path, const double* in, double* out, int n) { SetFor(path).exp(in, out, n); }
void Saturate(Path path, const double* in, double* out, int n) { SetFor(path).saturate(in, out, n); }

} // namespace math
} // namespace kvor
