// kvor-host: the project's command-line VST3 host (inspect, render audio, save and load state, open the editor).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/kvor-host/Commands.h"

namespace plug {
namespace host {

// Writes the message with a "kvor-host: error:" prefix to stderr and hands back code, so callers
// can end with return Fail(...).
int Fail(const std::string& text, int code)
{
  std::fprintf(stderr, "kvor-host: error: %s\n", text.c_str());
  return code;
}

// Replaces data with the whole file as raw bytes; only a failure to open is reported, so an empty
// file gives empty data and true.
bool ReadBinaryFile(const std::string& path, std::vector<char>& data, std::string& error)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    error = "cannot read " + path;
    return false;
  }
  // istreambuf_iterator copies every byte unchanged, whitespace included, which formatted
  // extraction would skip.
  data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// Truncates any existing file; fails if it cannot be opened or the write fails, and an empty
// vector leaves an empty file.
bool WriteBinaryFile(const std::string& path, const std::vector<char>& data, std::string& error)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(data.data(), static_cast<std::streamsize>(data.size())))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace host
} // namespace plug

namespace {

// Printed for -h and --help, with no command, and for an unknown command.
const char* const USAGE =
  "usage: kvor-host <command> ...\n"
  "  info <bundle.vst3>                   factory, classes, buses and parameters\n"
  "  render <bundle.vst3> <in.wav> <out.wav> [--block N] [--double] [--rate R]\n"
  "         [--set tag=value@offset ...] [--bypass] [--state-in F] [--state-out F]\n"
  "                                       process a file (values normalised 0..1, offsets in samples;\n"
  "                                       --rate tells the plug-in another rate, without resampling)\n"
  "  state-save <bundle.vst3> <out.state> [--set tag=value ...]\n"
  "                                       write the component state after the given changes\n"
  "  state-load <bundle.vst3> <in.state>  restore a state and print the parameter values\n"
  "  demo-signal <out.wav> [--seconds S]  write a deterministic 48 kHz stereo test signal\n"
  "  editor <bundle.vst3> [--scale S] [--screenshot FILE] [--seconds N]\n"
  "                                       open the plug-in's editor in a window until it is closed, or for N\n"
  "                                       seconds; then write a PNG of it once it stops changing\n"
  "                                       (S: the content scale, e.g. 2)\n";

} // namespace

int main(int argc, char** argv)
{
  using namespace plug::host;
  // With no command the usage goes to stderr and the exit code is kExitUsage; -h or --help sends
  // it to stdout and exits with kExitOk.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
  {
    std::fputs(USAGE, argc < 2 ? stderr : stdout);
    return argc < 2 ? kExitUsage : kExitOk;
  }
  const std::string command = argv[1];
  // The program name and the command are left out, so args[0] is the first word after the command.
  const Args args(argv + 2, argv + argc);
  if (command == "info")
    return RunInfo(args);
  if (command == "render")
    return RunRender(args);
  if (command == "state-save")
    return RunStateSave(args);
  if (command == "state-load")
    return RunStateLoad(args);
  if (command == "demo-signal")
    return RunDemoSignal(args);
  if (command == "editor")
    return RunEditor(args);
  // An unknown command prints the usage, then the error, and exits with kExitUsage.
  std::fputs(USAGE, stderr);
  return Fail("unknown command \"" + command + "\"", kExitUsage);
}
