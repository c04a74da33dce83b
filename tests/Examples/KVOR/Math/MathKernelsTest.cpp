// Tests of the math kernels: accuracy against the C library, its special values, and equal bits on every path.
#include "Examples/KVOR/MathKernels.h"
#include "KernelPathsHere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace kvor;

namespace kvor {
namespace math {
void PrintTo(Path path, std::ostream* os) { *os << PathName(path); }
} // namespace math
} // namespace kvor

namespace {

using math::Path;
// The kernel tests are made for each path this CPU runs; the path tests' log line names those it does not.
using test::KernelPathsHere;
using test::WiderKernelPathsHere;

/** The kernels' promise: this close to the C library for every finite argument. */
constexpr uint64_t kMaxUlp = 4;

uint64_t BitsOf(double v)
{
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double FromBits(uint64_t u)
{
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

/** Units in the last place between two finite results, counted across zero (so -0 and +0 are 0 apart). */
uint64_t UlpDistance(double a, double b)
{
  auto ordered = [](double v) {
    const int64_t i = static_cast<int64_t>(BitsOf(v));
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t x = ordered(a), y = ordered(b);
  return x > y ? static_cast<uint64_t>(x) - static_cast<uint64_t>(y)
               : static_cast<uint64_t>(y) - static_cast<uint64_t>(x);
}

/** Equal bits, or both NaN (whose sign and payload carry no meaning). */
bool SameResult(double a, double b) { return (std::isnan(a) && std::isnan(b)) || BitsOf(a) == BitsOf(b); }

class Lcg
{
public:
  explicit Lcg(uint64_t seed) : mState(seed) {}
  uint64_t Next()
  {
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    return (mState >> 32) | ((mState * 0x9E3779B97F4A7C15ULL) & 0xFFFFFFFF00000000ULL);
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1p-53; }

private:
  uint64_t mState;
};

struct Function
{
  const char* name;
  double (*libm)(double);
  long double (*precise)(long double); // the C library in extended precision, the yardstick for the true error
  void (*kernel)(Path, const double*, double*, int);
  double denseLo, denseHi; // where the function is not constant in double precision
  uint64_t maxUlp;         // from the C library's result
  double maxTrueUlp;       // from the exact value, in units of the result's last place
};

double LibmTanh(double x) { return std::tanh(x); }
double LibmAtan(double x) { return std::atan(x); }
double LibmExp(double x) { return std::exp(x); }
double LibmLog(double x) { return std::log(x); }
long double PreciseTanh(long double x) { return std::tanh(x); }
long double PreciseAtan(long double x) { return std::atan(x); }
long double PreciseExp(long double x) { return std::exp(x); }
long double PreciseLog(long double x) { return std::log(x); }

const Function kFunctions[] = {
  {"tanh", LibmTanh, PreciseTanh, math::Tanh, -20.0, 20.0, kMaxUlp, kMaxUlp},
  {"atan", LibmAtan, PreciseAtan, math::Atan, -1e4, 1e4, kMaxUlp, kMaxUlp},
  {"exp", LibmExp, PreciseExp, math::Exp, -746.0, 710.0, kMaxUlp, kMaxUlp},
  // The logarithm is held closer: the compressor's level in decibels goes through it on every sample.
  {"log", LibmLog, PreciseLog, math::Log, 0.0, 4.0, 1, 1.0},
};

/** Test names and failures name the function and the path. */
void PrintTo(const Function& f, std::ostream* os) { *os << f.name; }

/** Arguments: dense uniform, dense around the reduction bounds, every exponent, and random bit patterns. */
std::vector<double> Arguments(const Function& f)
{
  std::vector<double> v;
  Lcg rng(0x5eed ^ BitsOf(f.denseHi));
  const int dense = 1 << 20;
  for (int i = 0; i < dense; ++i)
    v.push_back(f.denseLo + (f.denseHi - f.denseLo) * (i + 0.5) / dense);
  for (int i = 0; i < dense; ++i)
    v.push_back(rng.Uniform(f.denseLo, f.denseHi));
  // Around 0 and the places where the reductions switch (multiples of ln2 / 2, tan(pi/8), tan(3pi/8), 1, and the
  // logarithm's sqrt(1/2) and sqrt 2).
  const double bounds[] = {0.0, 0.34657359027997264, 0.4142135623730951, 0.5493061443340549, 0.7071067811865476,
                           1.0, 1.4142135623730951, 2.414213562373095, 22.0};
  for (double b : bounds)
    for (int i = 0; i < dense / 8; ++i)
    {
      const double x = rng.Uniform(b - 1e-3, b + 1e-3);
      v.push_back(x);
      v.push_back(-x);
    }
  // Every exponent, both signs, subnormals included.
  for (int e = -1074; e <= 1023; ++e)
    for (int i = 0; i < 256; ++i)
    {
      const double x = std::ldexp(rng.Uniform(1.0, 2.0), e);
      v.push_back(x);
      v.push_back(-x);
    }
  for (int i = 0; i < dense; ++i)
    v.push_back(FromBits(rng.Next()));
  return v;
}

struct Worst
{
  uint64_t ulps = 0; // from the C library's double result
  double at = 0.0;
  double trueUlps = 0.0; // from the extended-precision result, in units of the double result's last place
};

/** The largest distances over finite arguments; special results must match the C library's exactly. */
Worst CompareWithLibm(const Function& f, Path path, const std::vector<double>& args)
{
  std::vector<double> got(args.size());
  f.kernel(path, args.data(), got.data(), static_cast<int>(args.size()));
  Worst worst;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const double want = f.libm(args[i]);
    if (std::isnan(args[i]) || !std::isfinite(want) || want == 0.0)
    {
      EXPECT_TRUE(SameResult(got[i], want)) << f.name << "(" << args[i] << ") = " << got[i] << ", not " << want;
      continue;
    }
    const uint64_t d = UlpDistance(got[i], want);
    if (d > worst.ulps)
    {
      worst.ulps = d;
      worst.at = args[i];
    }
    const long double exact = f.precise(args[i]);
    const double ulp = std::nextafter(std::fabs(want), std::numeric_limits<double>::infinity()) - std::fabs(want);
    worst.trueUlps = std::max(worst.trueUlps, static_cast<double>(std::fabs(got[i] - exact) / ulp));
  }
  return worst;
}

/** One function on one kernel path. */
class MathKernelAccuracy : public ::testing::TestWithParam<std::tuple<Function, Path>>
{
protected:
  const Function& F() const { return std::get<0>(GetParam()); }
  Path KernelPath() const { return std::get<1>(GetParam()); }
};

TEST_P(MathKernelAccuracy, WithinItsBoundOfTheCLibraryAndOfTheExactValueEverywhere)
{
  const Function& f = F();
  const Worst w = CompareWithLibm(f, KernelPath(), Arguments(f));
  EXPECT_LE(w.ulps, f.maxUlp) << f.name << " at " << std::hexfloat << w.at;
  EXPECT_LE(w.trueUlps, f.maxTrueUlp) << f.name;
  std::printf("%s on %s: at most %llu ulp from the C library (at %a), %.2f ulp from the exact value\n", f.name,
              math::PathName(KernelPath()), static_cast<unsigned long long>(w.ulps), w.at, w.trueUlps);
}

TEST_P(MathKernelAccuracy, GivesTheCLibrarysSpecialValues)
{
  const Function& f = F();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double smallest = std::numeric_limits<double>::min();
  const double biggest = std::numeric_limits<double>::max();
  const std::vector<double> args = {0.0, -0.0, tiny, -tiny, 0x1.fffffffffffffp-1023, -0x1.fffffffffffffp-1023,
                                    0x1p-1060, -0x1p-1060, smallest, -smallest, inf, -inf, nan, -nan,
                                    biggest, -biggest, 1e-300, -1e-300};
  std::vector<double> got(args.size());
  f.kernel(KernelPath(), args.data(), got.data(), static_cast<int>(args.size()));
  for (size_t i = 0; i < args.size(); ++i)
    EXPECT_TRUE(SameResult(got[i], f.libm(args[i])))
      << f.name << "(" << std::hexfloat << args[i] << ") on " << math::PathName(KernelPath()) << ": " << got[i]
      << " instead of " << f.libm(args[i]);
}

INSTANTIATE_TEST_SUITE_P(Functions, MathKernelAccuracy,
                         ::testing::Combine(::testing::ValuesIn(kFunctions), ::testing::ValuesIn(KernelPathsHere())),
                         [](const ::testing::TestParamInfo<std::tuple<Function, Path>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  math::PathName(std::get<1>(info.param));
                         });

/** A test's name for its kernel path. */
std::string PathTestName(const ::testing::TestParamInfo<Path>& info) { return math::PathName(info.param); }

/** A test of the kernels on one path. */
class MathKernelsOnPath : public ::testing::TestWithParam<Path>
{
};

TEST_P(MathKernelsOnPath, ExpNearUnderflowAndOverflowRoundsLikeTheCLibrary)
{
  // Results in the subnormal range are rounded once; the overflow and underflow thresholds fall where libm's do.
  std::vector<double> args;
  for (double x = -746.0; x < -707.0; x += 0.0009765625)
    args.push_back(x);
  for (double x = 709.0; x < 710.0; x += 1.0 / 4096.0)
    args.push_back(x);
  args.push_back(709.782712893384); // the largest argument with a finite result
  args.push_back(709.7827128933841);
  args.push_back(-745.1332191019411); // the smallest argument whose result is not 0
  args.push_back(-745.1332191019412);
  std::vector<double> got(args.size());
  math::Exp(GetParam(), args.data(), got.data(), static_cast<int>(args.size()));
  for (size_t i = 0; i < args.size(); ++i)
  {
    const double want = std::exp(args[i]);
    ASSERT_EQ(std::isinf(got[i]), std::isinf(want)) << std::hexfloat << args[i];
    ASSERT_EQ(got[i] == 0.0, want == 0.0) << std::hexfloat << args[i];
    // Near underflow an ulp is the fixed step 2^-1074, so a relative error becomes one step at most.
    EXPECT_LE(UlpDistance(got[i], want), 1u) << std::hexfloat << args[i] << ": " << got[i] << " / " << want;
  }
}

/** The saturation's own arguments: the drive range of the chain, doubled when oversampling. */
std::vector<double> SaturationInputs()
{
  std::vector<double> v;
  Lcg rng(77);
  for (int i = 0; i < 400000; ++i)
    v.push_back(rng.Uniform(-32.0, 32.0));
  for (int i = 0; i < 400000; ++i)
    v.push_back(rng.Uniform(-1.5, 1.5));
  for (int e = -60; e <= 5; ++e)
    for (int i = 0; i < 1000; ++i)
    {
      const double x = std::ldexp(rng.Uniform(1.0, 2.0), e);
      v.push_back(x);
      v.push_back(-x);
    }
  return v;
}

TEST_P(MathKernelsOnPath, TheChainsOwnArgumentsAreWithinFourUlp)
{
  // The tanh and atan arguments that the waveshaper computes from its input, exactly as it computes them.
  std::vector<double> tanhArgs, atanArgs;
  for (double v : SaturationInputs())
  {
    const double q2 = v * v;
    const double q3 = v * q2;
    const double q7 = q3 * v * v * v * v;
    tanhArgs.push_back(q2);
    tanhArgs.push_back(q3);
    atanArgs.push_back(std::tanh(q2) * 1e-5 + std::tanh(q3) * 0.001);
    atanArgs.push_back(q7);
  }
  const Worst t = CompareWithLibm(kFunctions[0], GetParam(), tanhArgs);
  const Worst a = CompareWithLibm(kFunctions[1], GetParam(), atanArgs);
  EXPECT_LE(t.ulps, kMaxUlp) << "tanh at " << t.at;
  EXPECT_LE(a.ulps, kMaxUlp) << "atan at " << a.at;

  // The compressor's exponents: gain changes from 0 down to -100 dB, in neper.
  std::vector<double> expArgs;
  for (int i = 0; i <= 200000; ++i)
    expArgs.push_back(-100.0 * i / 200000.0 * 0.1151292546497);
  const Worst e = CompareWithLibm(kFunctions[2], GetParam(), expArgs);
  EXPECT_LE(e.ulps, kMaxUlp) << "exp at " << e.at;
  std::printf("the chain's arguments: tanh %llu, atan %llu, exp %llu ulp at most from the C library\n",
              static_cast<unsigned long long>(t.ulps), static_cast<unsigned long long>(a.ulps),
              static_cast<unsigned long long>(e.ulps));
}

TEST_P(MathKernelsOnPath, SaturationIsTheFormulaWithTheKernels)
{
  const std::vector<double> in = SaturationInputs();
  std::vector<double> libm(in.size()), kernel(in.size());
  math::Saturate(Path::kLibm, in.data(), libm.data(), static_cast<int>(in.size()));
  math::Saturate(GetParam(), in.data(), kernel.data(), static_cast<int>(in.size()));
  for (size_t i = 0; i < in.size(); ++i)
  {
    const double v = in[i];
    const double q2 = v * v;
    const double q3 = v * q2;
    const double q7 = q3 * v * v * v * v;
    const double direct = (v - std::atan(std::tanh(q2) * 1e-5 + std::tanh(q3) * 0.001)) + std::atan(q7) * (-0.0001);
    ASSERT_TRUE(SameResult(libm[i], direct)) << v;
    // The transcendental terms are at most 1e-3 in size, so their few ulp can move the result by one at most.
    ASSERT_LE(UlpDistance(kernel[i], libm[i]), 1u) << v;
  }
}

// A CPU without FMA runs no kernel path, and one without AVX2 none wider than the scalar one: these suites then have
// no case, which is what MathKernelPaths.ThisCpuIsWhatCpuidAndTheSavedRegisterStateSay writes to the log (and, under
// an emulated CPU, the path that CPU must get is checked there, so a case cannot go missing unnoticed).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MathKernelAccuracy);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MathKernelsOnPath);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MathKernelLanes);
INSTANTIATE_TEST_SUITE_P(KernelPaths, MathKernelsOnPath, ::testing::ValuesIn(KernelPathsHere()),
                         PathTestName);

/** A wider kernel path against the scalar one. */
class MathKernelLanes : public ::testing::TestWithParam<Path>
{
};

TEST_P(MathKernelLanes, GiveTheScalarPathsBitsAtEveryLength)
{
  const Path path = GetParam();
  // Lengths that leave every possible tail, in place and out of place.
  std::vector<double> args = Arguments(kFunctions[1]);
  args.resize(200003);
  const double special[] = {0.0, -0.0, std::numeric_limits<double>::infinity(), 1e-310, 22.5, -800.0, 800.0};
  args.insert(args.begin(), std::begin(special), std::end(special));
  void (*const kernels[])(Path, const double*, double*, int) = {math::Tanh, math::Atan, math::Exp, math::Log,
                                                                 math::Saturate};
  for (auto kernel : kernels)
  {
    std::vector<double> scalar(args.size());
    kernel(Path::kScalar, args.data(), scalar.data(), static_cast<int>(args.size()));
    for (int n : {1, 3, 4, 5, 7, 8, 9, 15, 17, static_cast<int>(args.size())})
    {
      std::vector<double> out(static_cast<size_t>(n)), inPlace(args.begin(), args.begin() + n);
      kernel(path, args.data(), out.data(), n);
      kernel(path, inPlace.data(), inPlace.data(), n);
      for (int i = 0; i < n; ++i)
      {
        ASSERT_TRUE(SameResult(out[static_cast<size_t>(i)], scalar[static_cast<size_t>(i)]))
          << "n " << n << " at " << std::hexfloat << args[static_cast<size_t>(i)];
        ASSERT_TRUE(SameResult(inPlace[static_cast<size_t>(i)], scalar[static_cast<size_t>(i)])) << "in place";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WiderPaths, MathKernelLanes, ::testing::ValuesIn(WiderKernelPathsHere()),
                         PathTestName);

TEST(MathKernels, EveryPathCanBeAskedFor)
{
  // Every path is accepted; one this CPU lacks runs the widest available instead of faulting.
  const double in[3] = {0.5, -2.0, 30.0};
  for (Path path : {Path::kLibm, Path::kScalar, Path::kAvx2, Path::kAvx512})
  {
    double out[3];
    math::Exp(path, in, out, 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_LE(UlpDistance(out[i], std::exp(in[i])), 1u) << math::PathName(path);
  }
  EXPECT_TRUE(math::Available(math::WidestPath()));
  EXPECT_TRUE(math::Available(math::DefaultPath()));
}

} // namespace
