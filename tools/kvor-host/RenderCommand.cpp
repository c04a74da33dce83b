// kvor-host render: processes a WAV file through a bundle and reports levels and latency.
#include <cstdio>
#include <cstdlib>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tools/host/Levels.h"
#include "tools/host/Renderer.h"
#include "tools/kvor-host/Commands.h"
#include "tools/kvor-host/HostSession.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

namespace {

// Holds the parsed render command line; the options not given keep the defaults below.
struct RenderArgs
{
  std::string mBundle;
  std::string mInput;
  std::string mOutput;
  int mBlock = 512;
  bool mDouble = false;
  double mRate = 0.0; // 0: the input file's rate
  bool mBypass = false;
  std::string mStateIn;
  std::string mStateOut;
  std::vector<ScheduledChange> mChanges;
};

// Options may come before, between or after the three paths; --set may repeat, and its changes
// keep their command-line order.
bool ParseRenderArgs(const Args& args, RenderArgs& out, std::string& error)
{
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    // Takes the word after the option and advances i past it, so the loop does not read that word
    // as an option or a path; it fails when the option is the last word.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size())
      {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--block")
    {
      if (!value(text))
        return false;
      // atoi gives 0 for text that is not a number, and the range check then rejects it, so
      // "--block abc" fails.
      out.mBlock = std::atoi(text.c_str());
      if (out.mBlock <= 0 || out.mBlock > 65536)
      {
        error = "--block must be from 1 to 65536";
        return false;
      }
    }
    else if (arg == "--rate")
    {
      if (!value(text))
        return false;
      out.mRate = std::atof(text.c_str());
      // Written as a negated range test so that a NaN from atof, which fails every comparison, is
      // also rejected.
      if (!(out.mRate >= 1000.0 && out.mRate <= 768000.0))
      {
        error = "--rate must be a sample rate from 1000 to 768000";
        return false;
      }
    }
    else if (arg == "--set")
    {
      ScheduledChange change;
      if (!value(text) || !ParseChangeSpec(text, change, error))
        return false;
      out.mChanges.push_back(change);
    }
    else if (arg == "--double")
      out.mDouble = true;
    else if (arg == "--bypass")
      out.mBypass = true;
    else if (arg == "--state-in")
    {
      if (!value(out.mStateIn))
        return false;
    }
    else if (arg == "--state-out")
    {
      if (!value(out.mStateOut))
        return false;
    }
    else if (arg.size() > 1 && arg[0] == '-')
    {
      error = "unknown option " + arg;
      return false;
    }
    else
      positional.push_back(arg);
  }
  if (positional.size() != 3)
  {
    error = "render takes <bundle> <in.wav> <out.wav>";
    return false;
  }
  out.mBundle = positional[0];
  out.mInput = positional[1];
  out.mOutput = positional[2];
  return true;
}

/** Offers the file's channel count to the main buses; a plug-in that refuses keeps its own (the renderer then
 *  repeats or drops channels). */
void MatchChannels(PluginInstance& instance, int channels)
{
  const std::vector<BusDesc> inputs = instance.GetBuses(kAudio, kInput);
  const std::vector<BusDesc> outputs = instance.GetBuses(kAudio, kOutput);
  // Nothing is offered when a direction has no buses, the first input bus already has the file's
  // channel count, or the file is neither mono nor stereo; a 6-channel file leaves the buses
  // unchanged.
  if (inputs.empty() || outputs.empty() || inputs[0].mChannels == channels || (channels != 1 && channels != 2))
    return;
  const SpeakerArrangement wanted = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  std::vector<SpeakerArrangement> ins, outs;
  for (const BusDesc& bus : inputs)
    ins.push_back(ins.empty() ? wanted : bus.mArrangement);
  for (const BusDesc& bus : outputs)
    outs.push_back(outs.empty() ? wanted : bus.mArrangement);
  instance.SetBusArrangements(ins, outs);
}

// Prints one summary line for data, with its peak and RMS in the form FormatDecibels gives.
void PrintLevels(const char* what, const AudioData& data)
{
  const Levels levels = MeasureLevels(data);
  std::printf("%s: %d channel%s, %ld samples at %.0f Hz, peak %s, RMS %s\n", what, data.NumChannels(),
              data.NumChannels() == 1 ? "" : "s", data.NumFrames(), data.mSampleRate, FormatDecibels(levels.mPeak).c_str(),
              FormatDecibels(levels.mRms).c_str());
}

} // namespace

int RunRender(const Args& args)
{
  RenderArgs options;
  std::string error;
  if (!ParseRenderArgs(args, options, error))
    return Fail(error, kExitUsage);

  AudioData input;
  if (!ReadAudioFile(options.mInput, input, error))
    return Fail(error);
  // Only the rate reported to the plug-in changes; the samples are left as they are.
  if (options.mRate > 0.0)
    input.mSampleRate = options.mRate;

  HostSession session;
  if (!session.Open(options.mBundle, error))
    return Fail(error);
  PluginInstance& instance = *session.mInstance;
  // The callback captures instance by reference; session lives until this function returns, so the
  // instance outlives every call made while the run loop is pumped below.
  instance.GetComponentHandler().SetRestartCallback([&instance](int32 flags) {
    if (flags & kLatencyChanged)
      std::printf("Plug-in reports a latency change: now %u samples\n", instance.GetLatencySamples());
  });

  // The saved state is restored before the bypass lookup and the processing setup, so the run
  // starts from that state.
  if (!options.mStateIn.empty())
  {
    std::vector<char> state;
    if (!ReadBinaryFile(options.mStateIn, state, error))
      return Fail(error);
    if (!instance.SetState(state))
      return Fail("the plug-in refused the state in " + options.mStateIn);
  }
  if (options.mBypass)
  {
    ParamID bypassTag = 0;
    if (!instance.FindBypassParameter(bypassTag))
      return Fail("the plug-in has no bypass parameter");
    // The bypass change goes first in the list, at sample offset 0 with value 1.0, before any
    // --set changes.
    options.mChanges.insert(options.mChanges.begin(), ScheduledChange{bypassTag, 0, 1.0});
  }

  // Bus arrangements are changed before SetupProcessing and Start, because a VST3 plug-in accepts
  // them only while it is inactive.
  MatchChannels(instance, input.NumChannels());
  if (!instance.SetupProcessing(input.mSampleRate, options.mBlock, options.mDouble))
    return Fail(std::string("the plug-in refused processing at ") + (options.mDouble ? "64" : "32") + "-bit, " +
                std::to_string(static_cast<long>(input.mSampleRate)) + " Hz, blocks of " + std::to_string(options.mBlock));
  if (!instance.Start())
    return Fail("the plug-in could not be activated");
  std::printf("Latency before processing: %u samples\n", instance.GetLatencySamples());

  RenderOptions render;
  render.mBlockSize = options.mBlock;
  render.mUse64Bit = options.mDouble;
  render.mChanges = options.mChanges;
  // Between blocks the run loop runs without waiting, so the plug-in's timers and host callbacks
  // are handled while audio is rendered.
  render.mBetweenBlocks = [&session]() { session.Pump(0); };
  AudioData output;
  const bool rendered = RenderAudio(instance, input, output, render, error);
  // Give timers a last chance to report what the final blocks changed.
  for (int i = 0; i < 5; ++i)
    session.Pump(10);
  if (!rendered)
    return Fail(error);

  PrintLevels("Input", input);
  PrintLevels("Output", output);
  std::printf("Latency after processing: %u samples\n", instance.GetLatencySamples());
  // Levels and latency are read while the plug-in is still active; the state for --state-out is
  // taken after it is stopped.
  instance.Stop();

  if (!WriteWavFile(options.mOutput, output, error))
    return Fail(error);
  if (!options.mStateOut.empty())
  {
    std::vector<char> state;
    if (!instance.GetState(state))
      return Fail("the plug-in gave no state");
    if (!WriteBinaryFile(options.mStateOut, state, error))
      return Fail(error);
    std::printf("State: %zu bytes written to %s\n", state.size(), options.mStateOut.c_str());
  }
  return kExitOk;
}

} // namespace host
} // namespace plug
