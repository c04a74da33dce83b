// The math kernel paths this CPU runs, for the tests that check each one, and a line that names those it does not.
#pragma once

#include "Examples/KVOR/MathKernels.h"

#include <string>
#include <vector>

namespace kvor {
namespace test {

/** The kernel paths this CPU runs, the widest first; none without FMA. */
inline std::vector<math::Path> KernelPathsHere()
{
  std::vector<math::Path> paths;
  for (math::Path path : {math::Path::kAvx512, math::Path::kAvx2, math::Path::kScalar})
    if (math::Available(path))
      paths.push_back(path);
  return paths;
}

/** The kernel paths wider than the scalar one that this CPU runs (each needs the scalar path's FMA too). */
inline std::vector<math::Path> WiderKernelPathsHere()
{
  std::vector<math::Path> paths = KernelPathsHere();
  if (!paths.empty())
    paths.pop_back();
  return paths;
}

/** For the log: the kernel paths that this CPU runs, and so are checked here, and each other one with the
 *  features this CPU lacks for it. */
inline std::string KernelPathsReport()
{
  const math::CpuFeatures cpu = math::ThisCpu();
  std::string checked, unchecked;
  for (math::Path path : {math::Path::kAvx512, math::Path::kAvx2, math::Path::kScalar})
  {
    if (math::Runs(path, cpu))
    {
      checked += checked.empty() ? "" : ", ";
      checked += math::PathName(path);
      continue;
    }
    std::string lacks;
    const auto lack = [&](bool has, const char* feature) {
      if (!has)
        lacks += std::string(lacks.empty() ? "" : ", ") + feature;
    };
    lack(cpu.fma, "FMA");
    if (path != math::Path::kScalar)
      lack(cpu.avx2, "AVX2");
    if (path == math::Path::kAvx512)
      lack(cpu.avx512f, "AVX-512F");
    unchecked += std::string("; not checked here: ") + math::PathName(path) + " (this CPU lacks " + lacks + ")";
  }
  return "kernel paths checked here: " + (checked.empty() ? std::string("none") : checked) + unchecked;
}

} // namespace test
} // namespace kvor
