// Tests of the math kernels' path choice: the CPU's features as detected, and the path every feature set gets.
#include "Examples/KVOR/MathKernels.h"
#include "KernelPathsHere.h"

#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kvor;

namespace {

using math::CpuFeatures;
using math::Path;

constexpr Path kAllPaths[] = {Path::kLibm, Path::kScalar, Path::kAvx2, Path::kAvx512};

std::string Describe(const CpuFeatures& cpu)
{
  std::string s = "{";
  s += cpu.fma ? " fma" : "";
  s += cpu.avx2 ? " avx2" : "";
  s += cpu.avx512f ? " avx512f" : "";
  return s + " }";
}

/**
 * The features as CPUID and XGETBV give them, read here without the compiler's helpers: FMA and AVX2 count only
 * when the operating system saves the SSE and AVX state (XCR0 bits 1 and 2), AVX-512F only when it also saves
 * the opmask and ZMM state (bits 5 to 7).
 */
CpuFeatures FromCpuid()
{
  CpuFeatures cpu;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d))
    return cpu;
  const bool fma = (c & bit_FMA) != 0;
  uint64_t xcr0 = 0;
  if ((c & bit_OSXSAVE) != 0)
  {
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    xcr0 = (static_cast<uint64_t>(hi) << 32) | lo;
  }
  const bool avxState = (xcr0 & 0x6) == 0x6;
  const bool avx512State = avxState && (xcr0 & 0xe0) == 0xe0;
  unsigned leaf7b = 0;
  if (__get_cpuid_count(7, 0, &a, &leaf7b, &c, &d) == 0)
    leaf7b = 0;
  cpu.fma = avxState && fma;
  cpu.avx2 = avxState && (leaf7b & bit_AVX2) != 0;
  cpu.avx512f = avx512State && (leaf7b & bit_AVX512F) != 0;
  return cpu;
}

TEST(MathKernelPaths, ThisCpuIsWhatCpuidAndTheSavedRegisterStateSay)
{
  const CpuFeatures want = FromCpuid();
  const CpuFeatures got = math::ThisCpu();
  EXPECT_EQ(got.fma, want.fma);
  EXPECT_EQ(got.avx2, want.avx2);
  EXPECT_EQ(got.avx512f, want.avx512f);
  EXPECT_EQ(math::WidestPath(), math::ChoosePath(want)) << "this CPU: " << Describe(want);
  for (Path path : kAllPaths)
    EXPECT_EQ(math::Available(path), math::Runs(path, want)) << math::PathName(path);
  std::printf("this CPU: %s, math path %s\n", Describe(want).c_str(), math::PathName(math::WidestPath()));
  // The kernel tests run on the paths this CPU runs: the log says which those were, and which were not checked.
  std::printf("%s\n", test::KernelPathsReport().c_str());
  RecordProperty("kernel_paths", test::KernelPathsReport());
  // Under an emulated CPU model the runner names the path that model must get, so an emulator that no longer
  // offers a feature cannot turn the run into a test of another path unnoticed.
  if (const char* expected = std::getenv("KVOR_EXPECT_MATH_PATH"))
  {
    EXPECT_STREQ(math::PathName(math::WidestPath()), expected) << "this CPU: " << Describe(want);
  }
}

/** The paths' names, widest first, for a message. */
std::string Names(const std::vector<Path>& paths)
{
  std::string names;
  for (Path path : paths)
    names += std::string(names.empty() ? "" : ", ") + math::PathName(path);
  return "{" + names + "}";
}

TEST(MathKernelPaths, TheKernelTestsAreMadeForEveryKernelPathThisCpuRuns)
{
  // The paths whose builds the CPU runs by its CPUID, widest first: each gets the kernel tests' cases, and each but
  // the scalar one is compared with the scalar one for its bits. A path missing from either list would drop its
  // cases without a failure.
  const CpuFeatures cpu = FromCpuid();
  std::vector<Path> runs, wider;
  for (Path path : {Path::kAvx512, Path::kAvx2, Path::kScalar})
    if (math::Runs(path, cpu))
      runs.push_back(path);
  for (Path path : runs)
    if (path != Path::kScalar)
      wider.push_back(path);
  EXPECT_EQ(Names(test::KernelPathsHere()), Names(runs)) << "this CPU: " << Describe(cpu);
  EXPECT_EQ(Names(test::WiderKernelPathsHere()), Names(wider)) << "this CPU: " << Describe(cpu);
  // Under an emulated CPU model the first path the tests run is the one that model must get (none for the C
  // library's).
  if (const char* expected = std::getenv("KVOR_EXPECT_MATH_PATH"))
  {
    const std::vector<Path> here = test::KernelPathsHere();
    EXPECT_EQ(here.empty() ? "libm" : math::PathName(here.front()), std::string(expected)) << Names(here);
  }
}

/** Every combination of the three features, the paths whose builds it runs and the path it must get. */
struct FeatureCase
{
  CpuFeatures cpu;
  bool runs[4]; // libm, scalar, avx2, avx512 (kAllPaths' order)
  Path chosen;

  bool Runs(Path path) const { return runs[static_cast<int>(path)]; }
};

const FeatureCase kEveryFeatureSet[] = {
  // Without FMA every kernel would call the C library's software fma: the C library's functions instead.
  {{false, false, false}, {true, false, false, false}, Path::kLibm},
  {{false, true, false}, {true, false, false, false}, Path::kLibm},
  {{false, false, true}, {true, false, false, false}, Path::kLibm},
  {{false, true, true}, {true, false, false, false}, Path::kLibm},
  // With FMA: the widest build whose instruction sets are all there.
  {{true, false, false}, {true, true, false, false}, Path::kScalar},
  {{true, false, true}, {true, true, false, false}, Path::kScalar},
  {{true, true, false}, {true, true, true, false}, Path::kAvx2},
  {{true, true, true}, {true, true, true, true}, Path::kAvx512},
};

TEST(MathKernelPaths, EveryFeatureSetGetsTheWidestPathItRuns)
{
  for (const FeatureCase& c : kEveryFeatureSet)
  {
    SCOPED_TRACE(Describe(c.cpu));
    EXPECT_EQ(math::ChoosePath(c.cpu), c.chosen) << math::PathName(math::ChoosePath(c.cpu));
    for (Path path : kAllPaths)
      EXPECT_EQ(math::Runs(path, c.cpu), c.Runs(path)) << math::PathName(path);
  }
}

TEST(MathKernelPaths, EveryRequestIsServedByItsOwnKernelsOrByTheChosenPath)
{
  // The path named by the kernel table that the dispatch takes, which each build names from its own flags.
  for (const FeatureCase& c : kEveryFeatureSet)
    for (Path requested : kAllPaths)
    {
      const Path want = c.Runs(requested) ? requested : c.chosen;
      EXPECT_EQ(math::ServingPath(requested, c.cpu), want)
        << math::PathName(requested) << " asked for on " << Describe(c.cpu) << " is served by "
        << math::PathName(math::ServingPath(requested, c.cpu));
    }
}

} // namespace
