// The host bypass through the bundle: the output is the input delayed by exactly the reported latency, across
// block boundaries, at both sample sizes and with the host's buffers used in place.
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

/** Expects out to be in delayed by latency samples, with silence before the first delayed sample. */
template <typename T>
void ExpectDelayed(const std::vector<T>& in, const std::vector<T>& out, int latency)
{
  ASSERT_EQ(in.size(), out.size());
  for (size_t i = 0; i < out.size(); ++i)
  {
    const T expected = i < static_cast<size_t>(latency) ? T(0) : in[i - static_cast<size_t>(latency)];
    ASSERT_EQ(out[i], expected) << "sample " << i << " of a bypass with latency " << latency;
  }
}

template <typename T>
void BypassDelaysByTheLatency(bool use64Bit)
{
  for (const SwitchLatency& c : kSwitchLatencies)
  {
    SCOPED_TRACE("latency " + std::to_string(c.mLatency));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start(use64Bit, 128));
    // The switches' latency is reached at the end of a processed block ...
    std::vector<T> silence(kBlock, T(0)), outL, outR;
    ASSERT_TRUE(host.Process(silence, silence, outL, outR, {{kEqOnTag, 0, c.mEq}, {kOversamplingTag, 0, c.mOversampling}}));
    ASSERT_EQ(host.Instance().GetLatencySamples(), c.mLatency);

    // ... then the bypass runs over blocks of uneven sizes, some shorter than the latency.
    const auto left = Signal<T>(600, 0.5, 441.0, 0.3, 1);
    const auto right = Signal<T>(600, 0.25, 1234.0, 0.2, 2);
    std::vector<T> gotL, gotR;
    const int sizes[] = {37, 128, 5, 1, 100, 64, 3, 128, 90, 44};
    size_t start = 0;
    bool first = true;
    for (int size : sizes)
    {
      const size_t n = std::min(static_cast<size_t>(size), left.size() - start);
      std::vector<T> l(left.begin() + static_cast<long>(start), left.begin() + static_cast<long>(start + n));
      std::vector<T> r(right.begin() + static_cast<long>(start), right.begin() + static_cast<long>(start + n));
      std::vector<T> ol, orr;
      ASSERT_TRUE(host.Process(l, r, ol, orr, first ? std::vector<plug::host::ParamChange>{{kBypassTag, 0, 1.0}}
                                                    : std::vector<plug::host::ParamChange>{}));
      first = false;
      gotL.insert(gotL.end(), ol.begin(), ol.end());
      gotR.insert(gotR.end(), orr.begin(), orr.end());
      start += n;
    }
    ASSERT_EQ(start, left.size());
    ExpectDelayed(left, gotL, c.mLatency);
    ExpectDelayed(right, gotR, c.mLatency);
    // The bypass does not touch the latency.
    EXPECT_EQ(host.Instance().GetLatencySamples(), c.mLatency);
  }
}

} // namespace

TEST(Bypass, OutputIsTheInputDelayedByTheLatency64)
{
  BypassDelaysByTheLatency<double>(true);
}

TEST(Bypass, OutputIsTheInputDelayedByTheLatency32)
{
  BypassDelaysByTheLatency<float>(false);
}

TEST(Bypass, OnlyValuesAboveOneHalfBypass)
{
  struct Case
  {
    double mValue;
    bool mBypassed;
  };
  const std::vector<Case> cases = {{0.0, false}, {0.5, false}, {0.51, true}, {1.0, true}, {0.5000001, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE("bypass value " + std::to_string(c.mValue));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start());
    // Output at -24 dB: the processed sound is a sixteenth of the bypassed one.
    ASSERT_TRUE(host.Apply({{kOutputTag, 0, 0.0}}));
    const auto in = Signal<double>(kBlock, 0.5, 1000.0);
    std::vector<double> outL, outR;
    ASSERT_TRUE(host.Process(in, in, outL, outR, {{kBypassTag, 0, c.mValue}}));
    if (c.mBypassed)
      ExpectDelayed(in, outL, 16);
    else
      EXPECT_LT(Rms(outL, 16), 0.1 * Rms(in));

    // And back: a bypass value of 0 resumes processing.
    ASSERT_TRUE(host.Process(in, in, outL, outR, {{kBypassTag, 0, 0.0}}));
    EXPECT_LT(Rms(outL), 0.1 * Rms(in));
  }
}

TEST(Bypass, InPlaceBuffersAreDelayedToo)
{
  for (const SwitchLatency& c : kSwitchLatencies)
  {
    SCOPED_TRACE("latency " + std::to_string(c.mLatency));
    for (bool use64Bit : {true, false})
    {
      KvorHost host;
      ASSERT_TRUE(host.Ok());
      ASSERT_TRUE(host.Start(use64Bit, kBlock));
      ASSERT_TRUE(host.Apply({{kEqOnTag, 0, c.mEq}, {kOversamplingTag, 0, c.mOversampling}}));
      ASSERT_EQ(host.Instance().GetLatencySamples(), c.mLatency);

      const auto left = Signal<double>(4 * kBlock, 0.5, 300.0, 0.2, 3);
      const auto right = Signal<double>(4 * kBlock, 0.5, 700.0, 0.2, 4);
      std::vector<double> gotL, gotR;
      plug::host::ParameterChanges changes;
      for (int b = 0; b < 4; ++b)
      {
        changes.Clear();
        if (b == 0)
          changes.AddChange(kBypassTag, 0, 1.0);
        const auto from = left.begin() + b * kBlock;
        const auto fromR = right.begin() + b * kBlock;
        if (use64Bit)
        {
          std::vector<double> l(from, from + kBlock), r(fromR, fromR + kBlock);
          double* buffers[] = {l.data(), r.data()};
          ASSERT_EQ(ProcessDirect<double>(host.Processor(), kBlock, buffers, 2, buffers, 2, &changes), kResultOk);
          gotL.insert(gotL.end(), l.begin(), l.end());
          gotR.insert(gotR.end(), r.begin(), r.end());
        }
        else
        {
          std::vector<float> l(from, from + kBlock), r(fromR, fromR + kBlock);
          float* buffers[] = {l.data(), r.data()};
          ASSERT_EQ(ProcessDirect<float>(host.Processor(), kBlock, buffers, 2, buffers, 2, &changes), kResultOk);
          gotL.insert(gotL.end(), l.begin(), l.end());
          gotR.insert(gotR.end(), r.begin(), r.end());
        }
      }
      if (use64Bit)
      {
        ExpectDelayed(left, gotL, c.mLatency);
        ExpectDelayed(right, gotR, c.mLatency);
      }
      else
      {
        // The 32-bit host samples are the signal rounded to float; the delay must carry them unchanged.
        std::vector<double> roundedL(left.size()), roundedR(right.size());
        for (size_t i = 0; i < left.size(); ++i)
        {
          roundedL[i] = static_cast<float>(left[i]);
          roundedR[i] = static_cast<float>(right[i]);
        }
        ExpectDelayed(roundedL, gotL, c.mLatency);
        ExpectDelayed(roundedR, gotR, c.mLatency);
      }
    }
  }
}

TEST(Bypass, EngagingPlaysTheCurrentInputDelayedNotAnOldBypassedStretch)
{
  for (const SwitchLatency& c : kSwitchLatencies)
  {
    SCOPED_TRACE("latency " + std::to_string(c.mLatency));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    ASSERT_TRUE(host.Start(true, 4 * kBlock));
    ASSERT_TRUE(host.Apply({{kEqOnTag, 0, c.mEq}, {kOversamplingTag, 0, c.mOversampling}}));

    // A loud bypassed stretch long ago ...
    const auto old = Signal<double>(2 * kBlock, 0.5, 440.0);
    std::vector<double> outL, outR;
    ASSERT_TRUE(host.Process(old, old, outL, outR, {{kBypassTag, 0, 1.0}}));
    // ... then processing: a signal, then silence, then the signal again as the bypass engages.
    ASSERT_TRUE(host.Process(old, old, outL, outR, {{kBypassTag, 0, 0.0}}));
    const std::vector<double> silence(3 * kBlock, 0.0);
    ASSERT_TRUE(host.Process(silence, silence, outL, outR));
    const auto now = Signal<double>(2 * kBlock, 0.25, 1234.0, 0.1, 7);
    ASSERT_TRUE(host.Process(now, now, outL, outR, {{kBypassTag, 0, 1.0}}));
    ExpectDelayed(now, outL, c.mLatency); // silence (the input before it), then the new signal

    // Engaged in the middle of a signal: the samples from before the bypass come out first, in time.
    const auto a = Signal<double>(2 * kBlock, 0.3, 300.0, 0.2, 8);
    ASSERT_TRUE(host.Process(a, a, outL, outR, {{kBypassTag, 0, 0.0}}));
    const auto b = Signal<double>(2 * kBlock, 0.3, 900.0, 0.2, 9);
    ASSERT_TRUE(host.Process(b, b, outL, outR, {{kBypassTag, 0, 1.0}}));
    for (size_t i = 0; i < b.size(); ++i)
    {
      const double expected = i < static_cast<size_t>(c.mLatency) ? a[a.size() - static_cast<size_t>(c.mLatency) + i]
                                                                   : b[i - static_cast<size_t>(c.mLatency)];
      ASSERT_EQ(outL[i], expected) << "sample " << i;
    }
  }
}
