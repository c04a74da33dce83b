// Speed of the effect's signal chain (with the kernels and with the C library) against the plain per-sample
// reference, per stereo frame and as realtime.
#include "Examples/KVOR/SignalChain.h"
#include "support/ReferenceChain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace kvor;

namespace {

constexpr double kRate = 48000.0;

struct Programme
{
  std::vector<double> l, r;
};

/** Four seconds of sines and noise at a level where the compressor and the saturation both work. */
const Programme& Input()
{
  static const Programme p = [] {
    Programme q;
    const int n = static_cast<int>(4.0 * kRate);
    q.l.resize(static_cast<size_t>(n));
    q.r.resize(static_cast<size_t>(n));
    uint64_t state = 12345;
    const double twoPi = 2.0 * 3.141592653589793;
    for (int i = 0; i < n; ++i)
    {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
      const double t = i / kRate;
      q.l[static_cast<size_t>(i)] = 0.35 * std::sin(twoPi * 110.0 * t) + 0.2 * std::sin(twoPi * 3000.0 * t) +
                                    0.15 * noise;
      q.r[static_cast<size_t>(i)] = 0.3 * std::sin(twoPi * 440.0 * t) + 0.2 * std::sin(twoPi * 5100.0 * t) -
                                    0.15 * noise;
    }
    return q;
  }();
  return p;
}

/** automatedInput: every block asks for another Input, 0 and +1 dB in turn, so the gain ramps for 120 samples
 *  after each block's start (all the time in blocks of 64) at nearly the level of the constant run. */
template <class Chain>
void RunChain(benchmark::State& state, Chain& chain, bool automatedInput = false)
{
  const int block = static_cast<int>(state.range(0));
  ChainSettings s;
  s.eqOn = static_cast<int>(state.range(1));
  s.oversampling = state.range(2) ? 2 : 0;
  s.compOn = 1;
  s.compAmount = 1.5 * 12.0; // Compression 12 dB
  s.lowGainDb = 3.0;
  s.midGainDb = -2.0;
  s.midFreqHz = 2000.0;
  s.highGainDb = 4.0;

  const Programme& in = Input();
  chain.Reset(kRate);
  std::vector<double> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
  double* outs[2] = {outL.data(), outR.data()};
  size_t pos = 0;
  for (auto _ : state)
  {
    if (pos + static_cast<size_t>(block) > in.l.size())
      pos = 0;
    const double* ins[2] = {in.l.data() + pos, in.r.data() + pos};
    if (automatedInput)
      s.inputGain = s.inputGain == 1.0 ? std::pow(10.0, 1.0 / 20.0) : 1.0;
    chain.ProcessBlock(ins, outs, block, s, kRate);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
    pos += static_cast<size_t>(block);
  }
  const double frames = static_cast<double>(state.iterations()) * block;
  state.counters["ns_per_frame"] =
    benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
  state.counters["meter"] = chain.GetMeterReading();
}

/** The block-processing chain with tanh, atan and exp from the given path. */
void ChainOn(benchmark::State& state, math::Path path)
{
  SignalChain chain;
  chain.UseMathPath(path);
  state.SetLabel(math::PathName(chain.GetMathPath()));
  RunChain(state, chain);
}

void Kernels(benchmark::State& state) { ChainOn(state, math::WidestPath()); }
void KernelsAutomatedInput(benchmark::State& state)
{
  SignalChain chain;
  state.SetLabel(math::PathName(chain.GetMathPath()));
  RunChain(state, chain, true);
}
void Fast(benchmark::State& state) { ChainOn(state, math::Path::kLibm); }
/** Each kernel path, the narrower ones too, as a CPU without AVX-512 or AVX2 would run it. */
void KernelPath(benchmark::State& state)
{
  const auto path = static_cast<math::Path>(state.range(3));
  if (!math::Available(path))
  {
    state.SkipWithError("this CPU lacks the path");
    return;
  }
  ChainOn(state, path);
}
void Reference(benchmark::State& state)
{
  plug::test::ReferenceChain chain;
  RunChain(state, chain);
}

void Combinations(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"block", "eq", "os"});
  for (int64_t os : {0, 1})
    for (int64_t eq : {0, 1})
      for (int64_t block : {64, 512})
        b->Args({block, eq, os});
}

void PathCombinations(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"block", "eq", "os", "path"});
  for (int64_t os : {0, 1})
    for (math::Path path : {math::Path::kScalar, math::Path::kAvx2, math::Path::kAvx512})
      b->Args({512, 1, os, static_cast<int64_t>(path)});
}

} // namespace

BENCHMARK(Kernels)->Apply(Combinations);
BENCHMARK(KernelPath)->Apply(PathCombinations);
BENCHMARK(KernelsAutomatedInput)->Apply(Combinations);
BENCHMARK(Fast)->Apply(Combinations);
BENCHMARK(Reference)->Apply(Combinations);
