// kvor-host demo-signal: writes the deterministic music-like test signal to a WAV file.
#include <cstdio>
#include <cstdlib>

#include "tools/host/DemoSignal.h"
#include "tools/host/Levels.h"
#include "tools/kvor-host/Commands.h"

namespace plug {
namespace host {

// Options and the path may come in any order. The first argument that is not an option becomes the
// path; a bare "-" counts as a path. A second path, an unknown option, or "--seconds" without a
// value is a usage error.
int RunDemoSignal(const Args& args)
{
  std::string path;
  double seconds = 4.0;
  for (size_t i = 0; i < args.size(); ++i)
  {
    if (args[i] == "--seconds" && i + 1 < args.size())
    {
      // atof gives 0 for text that is not a number, and the range check rejects 0.
      seconds = std::atof(args[++i].c_str());
      if (!(seconds > 0.0 && seconds <= 600.0))
        return Fail("--seconds must be more than 0 and at most 600", kExitUsage);
    }
    else if (path.empty() && !(args[i].size() > 1 && args[i][0] == '-'))
      path = args[i];
    else
      return Fail("demo-signal takes <out.wav> [--seconds S]", kExitUsage);
  }
  if (path.empty())
    return Fail("demo-signal takes <out.wav> [--seconds S]", kExitUsage);

  const AudioData signal = MakeDemoSignal(seconds);
  std::string error;
  if (!WriteWavFile(path, signal, error))
    return Fail(error);
  // The levels are measured on the signal in memory, not on the file just written.
  const Levels levels = MeasureLevels(signal);
  std::printf("Demo signal: %ld samples, %d channels at %.0f Hz, peak %s, RMS %s, written to %s\n", signal.NumFrames(),
              signal.NumChannels(), signal.mSampleRate, FormatDecibels(levels.mPeak).c_str(), FormatDecibels(levels.mRms).c_str(),
              path.c_str());
  return kExitOk;
}

} // namespace host
} // namespace plug
