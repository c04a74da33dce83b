// Cost per value of tanh, atan, exp, log and the effect's saturation on every path this CPU runs.
#include "Examples/KVOR/MathKernels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace kvor;

namespace {

constexpr int kValues = 256; // one block of both channels of 128 frames, cache resident

/** Arguments spread over the range the chain uses, from a fixed generator. */
std::vector<double> Arguments(double lo, double hi)
{
  std::vector<double> v(kValues);
  uint64_t state = 42;
  for (double& x : v)
  {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    x = lo + (hi - lo) * static_cast<double>(state >> 11) * 0x1p-53;
  }
  return v;
}

void Run(benchmark::State& state, void (*kernel)(math::Path, const double*, double*, int), double lo, double hi)
{
  const math::Path path = static_cast<math::Path>(state.range(0));
  if (!math::Available(path))
  {
    state.SkipWithError("this CPU lacks the path");
    return;
  }
  state.SetLabel(math::PathName(path));
  const std::vector<double> in = Arguments(lo, hi);
  std::vector<double> out(kValues);
  for (auto _ : state)
  {
    kernel(path, in.data(), out.data(), kValues);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_value"] = benchmark::Counter(static_cast<double>(state.iterations()) * kValues * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each kernel on the arguments it gets from moderately loud audio (where vectors of one form are the rule), and
// on wide ranges (where a vector mixes both forms of tanh, or atan's reductions, and pays for all).
void Tanh(benchmark::State& state) { Run(state, math::Tanh, -0.5, 0.5); }
void TanhWide(benchmark::State& state) { Run(state, math::Tanh, -3.0, 3.0); }
void Atan(benchmark::State& state) { Run(state, math::Atan, -0.4, 0.4); }
void AtanWide(benchmark::State& state) { Run(state, math::Atan, -4.0, 4.0); }
void Exp(benchmark::State& state) { Run(state, math::Exp, -10.0, 0.0); } // the compressor's gains
void Log(benchmark::State& state) { Run(state, math::Log, 1e-4, 2.0); } // the compressor's envelopes
void Saturate(benchmark::State& state) { Run(state, math::Saturate, -0.7, 0.7); }
void SaturateWide(benchmark::State& state) { Run(state, math::Saturate, -2.0, 2.0); }

void Paths(benchmark::internal::Benchmark* b)
{
  b->ArgName("path");
  for (math::Path p : {math::Path::kLibm, math::Path::kScalar, math::Path::kAvx2, math::Path::kAvx512})
    b->Arg(static_cast<int64_t>(p));
}

} // namespace

BENCHMARK(Tanh)->Apply(Paths);
BENCHMARK(TanhWide)->Apply(Paths);
BENCHMARK(Atan)->Apply(Paths);
BENCHMARK(AtanWide)->Apply(Paths);
BENCHMARK(Exp)->Apply(Paths);
BENCHMARK(Log)->Apply(Paths);
BENCHMARK(Saturate)->Apply(Paths);
BENCHMARK(SaturateWide)->Apply(Paths);
