// The core and the effect's signal chain build and run with nothing but themselves: this program links only
// plug_base and kvor_dsp, without the VST3 SDK, GL or X11 (a stray dependency fails its build).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Examples/KVOR/SignalChain.h"
#include "Plug/PlugAPIBase.h"
#include "Plug/PlugProcessor.h"

namespace {

/** A plug-in object of the core alone: parameter list, state, processing frame. */
class CorePlugin : public plug::PlugAPIBase, public plug::PlugProcessor
{
public:
  explicit CorePlugin(const plug::Config& config)
  : plug::PlugAPIBase(config, plug::kAPIVST3)
  , plug::PlugProcessor(config, plug::kAPIVST3)
  {
    GetParam(0)->InitDouble("Gain", 0.0, -24.0, 24.0, 0.1, "dB");
  }

  bool SendMidiMsg(const plug::IMidiMsg&) override { return false; }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    const double gain = std::pow(10.0, GetParam(0)->Value() / 20.0);
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < nFrames; ++s)
        outputs[c][s] = inputs[c][s] * gain;
  }
};

TEST(CoreWithoutHost, APluginObjectProcessesAndKeepsItsState)
{
  plug::Config config;
  config.paramCount = 1;
  config.channelIO = "2-2";
  CorePlugin plugin(config);
  plugin.GetParam(0)->Set(-6.0);

  std::vector<double> in(100, 0.5), outL(100), outR(100);
  double* ins[] = {in.data(), in.data()};
  double* outs[] = {outL.data(), outR.data()};
  plugin.ProcessChunked(ins, 2, outs, 2, 100, false);
  EXPECT_NEAR(outL[99], 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-12);

  plug::IByteChunk chunk;
  ASSERT_TRUE(plugin.SerializeParams(chunk));
  plugin.GetParam(0)->Set(3.0);
  EXPECT_EQ(plugin.UnserializeParams(chunk, 0), 8);
  EXPECT_EQ(plugin.GetParam(0)->Value(), -6.0);
}

TEST(CoreWithoutHost, TheSignalChainRuns)
{
  kvor::SignalChain chain;
  chain.Reset(48000.0);
  kvor::ChainSettings settings;
  std::vector<double> in(512), outL(512), outR(512);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = 0.25 * std::sin(2.0 * 3.141592653589793 * 1000.0 * static_cast<double>(i) / 48000.0);
  const double* ins[] = {in.data(), in.data()};
  double* outs[] = {outL.data(), outR.data()};
  chain.ProcessBlock(ins, outs, 512, settings, 48000.0);
  double peak = 0.0;
  for (size_t i = 256; i < outL.size(); ++i)
    peak = std::max(peak, std::fabs(outL[i]));
  EXPECT_NEAR(peak, 0.25, 0.02); // flat and uncompressed by default
}

} // namespace
