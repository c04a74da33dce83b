// kvor-host state-save and state-load: write a plug-in's component state to a file and read it back.
#include <cstdio>

#include "tools/host/Renderer.h"
#include "tools/kvor-host/Commands.h"
#include "tools/kvor-host/HostSession.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

// Parses --set values and two paths, applies the changes through one processed block if there are
// any, then writes the component state.
int RunStateSave(const Args& args)
{
  std::vector<std::string> positional;
  std::vector<ParamChange> changes;
  std::string error;
  for (size_t i = 0; i < args.size(); ++i)
  {
    if (args[i] == "--set")
    {
      ScheduledChange change;
      if (i + 1 >= args.size())
        return Fail("--set needs a value", kExitUsage);
      // ParseChangeSpec also reads a sample offset, but only the tag and value are kept here.
      if (!ParseChangeSpec(args[++i], change, error))
        return Fail(error, kExitUsage);
      // The state is taken after one block of one sample, so every change goes to its start.
      changes.push_back(ParamChange{change.mTag, 0, change.mValue});
    }
    else if (args[i].size() > 1 && args[i][0] == '-')
      return Fail("unknown option " + args[i], kExitUsage);
    else
      positional.push_back(args[i]);
  }
  if (positional.size() != 2)
    return Fail("state-save takes <bundle> <out.state>", kExitUsage);

  HostSession session;
  if (!session.Open(positional[0], error))
    return Fail(error);
  PluginInstance& instance = *session.mInstance;
  // With no changes, the state comes straight from the newly created instance, and nothing is
  // processed.
  if (!changes.empty())
  {
    // A single-component plug-in takes values the way automation reaches it: through a processed block.
    if (!instance.SetupProcessing(48000.0, 1, false) || !instance.Start())
      return Fail("the plug-in could not be activated");
    const float silence = 0.0f;
    // Two input channels both point at one silent sample, and two outputs take one sample each: a
    // stereo block one frame long.
    const float* in[2] = {&silence, &silence};
    float out[2] = {0.0f, 0.0f};
    float* outs[2] = {&out[0], &out[1]};
    if (!instance.Process(in, 2, outs, 2, 1, changes.data(), static_cast<int32>(changes.size())))
      return Fail("the plug-in refused the parameter changes");
    instance.Stop();
  }
  std::vector<char> state;
  if (!instance.GetState(state))
    return Fail("the plug-in gave no state");
  if (!WriteBinaryFile(positional[1], state, error))
    return Fail(error);
  std::printf("State: %zu bytes written to %s\n", state.size(), positional[1].c_str());
  return kExitOk;
}

// Restores a saved state into a new instance and lists every parameter's normalised value and its
// text.
int RunStateLoad(const Args& args)
{
  if (args.size() != 2)
    return Fail("state-load takes <bundle> <in.state>", kExitUsage);
  std::string error;
  std::vector<char> state;
  // The state file is read before the bundle is opened, so a missing file fails without loading
  // the plug-in.
  if (!ReadBinaryFile(args[1], state, error))
    return Fail(error);

  HostSession session;
  if (!session.Open(args[0], error))
    return Fail(error);
  PluginInstance& instance = *session.mInstance;
  if (!instance.SetState(state))
    return Fail("the plug-in refused the state in " + args[1]);
  std::printf("State: %zu bytes restored\n", state.size());
  for (const ParamDesc& param : instance.GetParameters())
  {
    // The values are read back after SetState, so they show what the restored state set; a text of
    // "-6.0" with units "dB" prints as ('-6.0 dB').
    const double value = instance.GetParamNormalized(param.mTag);
    std::printf("  tag %u '%s' = %.6f ('%s'%s%s)\n", param.mTag, param.mTitle.c_str(), value,
                instance.GetParamText(param.mTag, value).c_str(), param.mUnits.empty() ? "" : " ", param.mUnits.c_str());
  }
  return kExitOk;
}

} // namespace host
} // namespace plug
