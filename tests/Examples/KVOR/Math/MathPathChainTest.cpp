// The whole signal chain on every math kernel path: the same bits as the widest path's, here and on other CPUs.
#include "Examples/KVOR/SignalChain.h"
#include "KernelPathsHere.h"
#include "support/Lcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kvor;

namespace {

using math::Path;
using test::KernelPathsHere;

/*
 * The renders are compared bit for bit across processes too: the native run records the widest path's output
 * in the file named by KVOR_CHAIN_BITS_RECORD, and a run under an emulated CPU compares each kernel path it runs
 * with the file named by KVOR_CHAIN_BITS_EXPECT. Their inputs are therefore made without the C library's
 * functions, whose last bit may differ between CPUs: integer noise, triangle waves, and settings from integers.
 * Some cases hold one setting; the automated ones change it every few blocks, so the input gain ramps and the
 * compressor's settings change on a block's first sample. The settings lie on the knobs' grids (steps of 0.1 dB
 * and 10 Hz) and the rates are common ones: there the coefficients, which the chain computes with the C library's
 * pow, tan and exp, have the same bits on every CPU (none of the grid's values at 44.1, 48, 88.2 or 96 kHz
 * differs between the C library's code for CPUs with FMA and AVX2 and its code for the others).
 */

constexpr int kGridCases = 40;
constexpr int kAutomatedCases = 20;
constexpr int kCases = kGridCases + kAutomatedCases;
constexpr int kFramesPerCase = 12000;
constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0};

using plug::test::Lcg;

struct Case
{
  ChainSettings settings; // the first block's
  double rate;
  uint64_t seed;
  bool automated;
};

/** Mostly with the compressor at work, its amount anywhere in the knob's range; sometimes off or at 0. */
ChainSettings GridSettings(Lcg& rng)
{
  ChainSettings s;
  s.inputGain = rng.Int(50, 400) / 100.0;
  s.outputGain = rng.Int(50, 200) / 100.0;
  s.compAmount = rng.Chance(0.1) ? 0.0 : rng.Int(1, 300) * 0.1 * 1.5;
  s.lowGainDb = rng.Int(-150, 150) * 0.1;
  s.midGainDb = rng.Int(-120, 120) * 0.1;
  s.midFreqHz = rng.Int(15, 700) * 0.01 * 1000.0;
  s.highGainDb = rng.Int(-150, 150) * 0.1;
  s.eqOn = rng.Chance(0.7) ? 1 : 0;
  s.compOn = rng.Chance(0.85) ? 1 : 0;
  s.oversampling = rng.Chance(0.5) ? 2 : 0;
  return s;
}

std::vector<Case> Cases()
{
  Lcg rng(2024);
  std::vector<Case> cases;
  for (int i = 0; i < kCases; ++i)
  {
    Case c;
    c.automated = i >= kGridCases;
    c.settings = GridSettings(rng);
    c.rate = kRates[rng.Int(0, 3)];
    c.seed = rng.Next();
    cases.push_back(c);
  }
  return cases;
}

/** A triangle wave of the given period in samples, between -1 and 1. */
double Triangle(int i, int period)
{
  const double phase = static_cast<double>(i % period) / period;
  return 4.0 * std::fabs(phase - 0.5) - 1.0;
}

/** Loud, quiet, silent and loud again, so the envelope crosses the threshold and the knee both ways. */
void Signal(uint64_t seed, std::vector<double>& l, std::vector<double>& r)
{
  Lcg rng(seed);
  const int p1 = rng.Int(40, 400), p2 = rng.Int(7, 90);
  l.resize(kFramesPerCase);
  r.resize(kFramesPerCase);
  for (int i = 0; i < kFramesPerCase; ++i)
  {
    const int part = i * 20 / kFramesPerCase; // twentieths of the case
    const double level = part < 8 ? 0.8 : part < 11 ? 0.01 : part < 13 ? 0.0 : 1.2;
    l[static_cast<size_t>(i)] = level * (0.7 * Triangle(i, p1) + 0.3 * rng.Symmetric());
    r[static_cast<size_t>(i)] = level * (0.6 * Triangle(i, p2) + 0.4 * rng.Symmetric());
  }
}

struct Render
{
  std::vector<double> samples; // per case its left channel, then its right
  int compressing = 0; // cases that end with the needle showing gain reduction
};

/** Every case through a fresh chain on the path, in blocks of random sizes (so every kernel sees every tail). */
Render RenderOn(Path path)
{
  Render out;
  std::vector<double> l, r, ol(kFramesPerCase), orr(kFramesPerCase);
  for (const Case& c : Cases())
  {
    SignalChain chain;
    chain.UseMathPath(path);
    chain.Reset(c.rate);
    Signal(c.seed, l, r);
    Lcg blocks(c.seed ^ 0x5a5a);
    ChainSettings s = c.settings;
    for (int pos = 0; pos < kFramesPerCase;)
    {
      const int n = std::min(blocks.Chance(0.2) ? blocks.Int(1, 9) : blocks.Int(10, 700), kFramesPerCase - pos);
      if (c.automated && pos > 0 && blocks.Chance(0.5))
        s = GridSettings(blocks);
      const double* ins[2] = {l.data() + pos, r.data() + pos};
      double* outs[2] = {ol.data() + pos, orr.data() + pos};
      chain.ProcessBlock(ins, outs, n, s, c.rate);
      pos += n;
    }
    if (s.compOn != 0 && chain.GetMeterReading() > 0.01)
      ++out.compressing;
    out.samples.insert(out.samples.end(), ol.begin(), ol.end());
    out.samples.insert(out.samples.end(), orr.begin(), orr.end());
  }
  return out;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/** Where two renders first differ and how many samples do, as a message; empty when every bit agrees. */
std::string Differences(const std::vector<double>& got, const std::vector<double>& want)
{
  if (got.size() != want.size())
    return "the renders hold " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + " samples";
  const std::vector<Case> cases = Cases();
  const size_t perCase = 2 * kFramesPerCase;
  size_t count = 0, first = got.size(), casesDiffering = 0, lastCase = got.size();
  double largest = 0.0;
  for (size_t i = 0; i < got.size(); ++i)
    if (!SameBits(got[i], want[i]))
    {
      ++count;
      first = std::min(first, i);
      largest = std::max(largest, std::fabs(got[i] - want[i]));
      if (i / perCase != lastCase)
        ++casesDiffering;
      lastCase = i / perCase;
    }
  if (count == 0)
    return "";
  const size_t index = first / perCase, within = first % perCase;
  const Case& c = cases[index];
  const ChainSettings& s = c.settings;
  char text[400];
  std::snprintf(text, sizeof text,
                "%zu samples in %zu cases differ, by %.3g at most; the first in case %zu (%s channel, frame %zu: %a, "
                "not %a), at %g Hz, %s compressor %s, amount %g, equaliser %s, oversampling %s",
                count, casesDiffering, largest, index, within < kFramesPerCase ? "left" : "right",
                within % kFramesPerCase, got[first], want[first], c.rate,
                c.automated ? "automated, starting with" : "with", s.compOn != 0 ? "on" : "off", s.compAmount,
                s.eqOn != 0 ? "on" : "off", s.oversampling != 0 ? "on" : "off");
  return text;
}

bool WriteFile(const char* name, const std::vector<double>& samples)
{
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr)
    return false;
  const bool written = std::fwrite(samples.data(), sizeof(double), samples.size(), f) == samples.size();
  return std::fclose(f) == 0 && written;
}

bool ReadFile(const char* name, std::vector<double>& samples)
{
  FILE* f = std::fopen(name, "rb");
  if (f == nullptr)
    return false;
  samples.assign(static_cast<size_t>(kCases) * 2 * kFramesPerCase + 1, 0.0);
  const size_t got = std::fread(samples.data(), sizeof(double), samples.size(), f);
  std::fclose(f);
  samples.resize(got);
  return true;
}

TEST(MathPathsInTheChain, EveryKernelPathGivesTheWidestPathsBits)
{
  const char* record = std::getenv("KVOR_CHAIN_BITS_RECORD");
  const char* expect = std::getenv("KVOR_CHAIN_BITS_EXPECT");
  const std::vector<Path> paths = KernelPathsHere();
  if (paths.empty())
  {
    // A CPU without FMA runs the C library's functions only, and has no kernel path to record or compare.
    EXPECT_EQ(math::WidestPath(), Path::kLibm);
    EXPECT_EQ(record, nullptr) << "this CPU runs no kernel path whose render could be recorded";
    EXPECT_EQ(expect, nullptr) << "this CPU runs no kernel path to compare with the recorded render";
    std::printf("no kernel path on this CPU: the chain runs the C library's functions\n");
    return;
  }
  std::vector<Render> renders;
  for (Path path : paths)
    renders.push_back(RenderOn(path));
  // The cases must have had the compressor at work: its logarithm and exponential are where CPUs parted.
  EXPECT_GE(renders.front().compressing, kCases / 2);
  for (size_t p = 1; p < paths.size(); ++p)
    EXPECT_EQ(Differences(renders[p].samples, renders.front().samples), "")
      << math::PathName(paths[p]) << " against " << math::PathName(paths.front());

  if (record != nullptr)
  {
    ASSERT_TRUE(WriteFile(record, renders.front().samples)) << "cannot write " << record;
  }
  if (expect != nullptr)
  {
    std::vector<double> recorded;
    ASSERT_TRUE(ReadFile(expect, recorded))
      << "no recorded render in " << expect << ": the native run records it (ctest runs that first)";
    for (size_t p = 0; p < paths.size(); ++p)
      EXPECT_EQ(Differences(renders[p].samples, recorded), "")
        << math::PathName(paths[p]) << " on this CPU against the render recorded on another";
  }
  std::printf("kernel paths compared: %zu (the widest %s), %d of %d cases compressing at their end%s%s\n",
              paths.size(), math::PathName(paths.front()), renders.front().compressing, kCases,
              record != nullptr ? ", recorded" : "", expect != nullptr ? ", compared with the recorded render" : "");
}

} // namespace
