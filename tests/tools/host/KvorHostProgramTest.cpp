// Tests of the kvor-host program as a user runs it: info, demo-signal, render with changes and state, state-load,
// and its answers to bad input.
#include <gtest/gtest.h>

#include "tests/tools/host/HostTestSupport.h"
#include "tools/host/AudioFile.h"

using namespace plug::host;
using namespace plug::host::test;

namespace {

CommandResult Host(const std::string& arguments)
{
  // The program path is quoted here, but arguments are passed as given, so callers quote any paths
  // in them with Quoted.
  return RunCommand(std::string("'") + KVOR_HOST_PROGRAM + "' " + arguments);
}

std::string Quoted(const std::string& path)
{
  // Wraps a path in single quotes so the shell keeps spaces in it as one argument.
  return "'" + path + "'";
}

} // namespace

TEST(KvorHostProgram, InfoListsClassesBusesAndParameters)
{
  const CommandResult result = Host("info " + Quoted(FixtureBundle()));
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
  // Each fragment may appear anywhere in the output, so neither order nor surrounding text
  // matters.
  for (const char* expected : {"Factory: vendor 'KVOR Tests'", "[1] 'Gain Fixture' category 'Audio Module Class'",
                               "class id 4B564F5247414946495854555245" "0001", "SDK 'VST 3.7.6'",
                               "[0] 'Stereo In' main, 2 channels, arrangement 0x3, default active",
                               "tag 0 'Gain' units 'dB' default 0.500000 ('1.0000') steps 0 flags automate",
                               "tag 1 'Bypass'", "flags automate,bypass", "Latency: 0 samples"})
    EXPECT_NE(result.mOutput.find(expected), std::string::npos) << expected << "\n" << result.mOutput;
}

TEST(KvorHostProgram, RendersADemoSignalWithChangesAndKeepsTheState)
{
  TempFolder temp;
  const std::string demo = temp.File("demo.wav");
  const std::string out = temp.File("out.wav");
  const std::string state = temp.File("gain.state");

  // The demo lasts one second, which the render output below reports as 48000 samples at 48000 Hz.
  CommandResult result = Host("demo-signal " + Quoted(demo) + " --seconds 1");
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;

  // --set 0=0.25@24000 sets tag 0 (Gain) to normalised 0.25 at sample 24000. --set 2=0.5@100 sets
  // tag 2 (Latency) early on, which is why the plug-in reports a new latency of 32 samples.
  result = Host("render " + Quoted(FixtureBundle()) + " " + Quoted(demo) + " " + Quoted(out) +
                " --block 256 --double --set 0=0.25@24000 --set 2=0.5@100 --state-out " + Quoted(state));
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
  for (const char* expected : {"Latency before processing: 0 samples", "Plug-in reports a latency change: now 32 samples",
                               "Latency after processing: 32 samples", "Input: 2 channels, 48000 samples at 48000 Hz, peak ",
                               "State: 20 bytes written"})
    EXPECT_NE(result.mOutput.find(expected), std::string::npos) << expected << "\n" << result.mOutput;

  AudioData input, output;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(demo, input, error)) << error;
  ASSERT_TRUE(ReadAudioFile(out, output, error)) << error;
  ASSERT_EQ(output.NumFrames(), input.NumFrames());
  // The output must equal the input just before sample 24000 and be halved from 24000 onward;
  // state-load below shows normalised 0.25 as '0.5000'. The samples are compared at float
  // precision.
  for (long f = 23990; f < 24010; ++f)
  {
    const double factor = f < 24000 ? 1.0 : 0.5;
    EXPECT_FLOAT_EQ(static_cast<float>(output.mChannels[1][static_cast<size_t>(f)]),
                    static_cast<float>(input.mChannels[1][static_cast<size_t>(f)] * factor)) << f;
  }

  // state-load reads the 20 bytes written by render, and both values set during that render must
  // appear in them.
  result = Host("state-load " + Quoted(FixtureBundle()) + " " + Quoted(state));
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
  EXPECT_NE(result.mOutput.find("tag 0 'Gain' = 0.250000 ('0.5000' dB)"), std::string::npos) << result.mOutput;
  EXPECT_NE(result.mOutput.find("tag 2 'Latency' = 0.500000 ('32' samples)"), std::string::npos) << result.mOutput;

  // The saved state feeds a bypassed render: the output equals the input.
  result = Host("render " + Quoted(FixtureBundle()) + " " + Quoted(demo) + " " + Quoted(out) + " --bypass --state-in " + Quoted(state));
  ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
  ASSERT_TRUE(ReadAudioFile(out, output, error)) << error;
  // The expected sample is the input rounded to float precision, matching the precision the
  // comparison is built on.
  EXPECT_EQ(output.mChannels[0][30000], static_cast<double>(static_cast<float>(input.mChannels[0][30000])));
}

TEST(KvorHostProgram, AnswersBadInputWithAnErrorAndAnExitCode)
{
  TempFolder temp;
  struct Case
  {
    std::string mArguments;
    int mExitCode;
    std::string mError;
  };
  // Per these cases, mistakes on the command line (usage, unknown command, wrong argument count,
  // out-of-range or nan options) exit with 2. Failures found while running, such as a missing
  // bundle or unreadable files, exit with 1.
  const Case cases[] = {
    {"", 2, "usage: kvor-host"},
    {"frobnicate", 2, "unknown command \"frobnicate\""},
    {"info " + Quoted(temp.File("None.vst3")), 1, "kvor-host: error: no such VST3 bundle"},
    {"render " + Quoted(FixtureBundle()) + " a.wav", 2, "render takes <bundle> <in.wav> <out.wav>"},
    {"render " + Quoted(FixtureBundle()) + " a.wav b.wav --set 0=2", 2, "the value must be a normalised number"},
    {"render " + Quoted(FixtureBundle()) + " " + Quoted(temp.File("none.wav")) + " b.wav", 1, "cannot read"},
    {"state-load " + Quoted(FixtureBundle()) + " " + Quoted(temp.File("none.state")), 1, "cannot read"},
    {"editor", 2, "editor takes <bundle> [--scale S] [--screenshot FILE] [--seconds N]"},
    {"editor " + Quoted(FixtureBundle()) + " --scale 0", 2, "--scale must be more than 0 and at most 4"},
    {"editor " + Quoted(FixtureBundle()) + " --scale nan", 2, "--scale must be more than 0 and at most 4"},
    {"editor " + Quoted(FixtureBundle()) + " --seconds -1", 2, "--seconds must be more than 0 and at most 3600"},
    {"editor " + Quoted(temp.File("None.vst3")), 1, "kvor-host: error: no such VST3 bundle"},
  };
  for (const Case& c : cases)
  {
    const CommandResult result = Host(c.mArguments);
    EXPECT_EQ(result.mExitCode, c.mExitCode) << c.mArguments << "\n" << result.mOutput;
    // Only the presence of the message is checked, not where it falls in the combined output.
    EXPECT_NE(result.mOutput.find(c.mError), std::string::npos) << c.mArguments << "\n" << result.mOutput;
  }
}
