// kvor-host info: prints what a host learns from a bundle: factory, classes, buses, parameters, latency.
#include <cstdio>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "tools/host/HostStrings.h"
#include "tools/kvor-host/Commands.h"
#include "tools/kvor-host/HostSession.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

namespace {

// Turns a fixed-size char array that need not end in a NUL into a string, stopping at the first
// NUL or after size bytes; a 64-byte vendor field filled to the end gives all 64 characters and
// reads nothing past it.
std::string Field(const char* text, size_t size)
{
  return std::string(text, strnlen(text, size));
}

// Prints the bus count under the heading, then one line per bus; only audio buses also show their
// speaker arrangement, in hex.
void PrintBuses(const PluginInstance& instance, MediaType type, BusDirection dir, const char* heading)
{
  const std::vector<BusDesc> buses = instance.GetBuses(type, dir);
  std::printf("%s: %zu\n", heading, buses.size());
  for (size_t i = 0; i < buses.size(); ++i)
  {
    const BusDesc& bus = buses[i];
    // The plural "s" is dropped only for exactly one channel, so a bus with 0 channels prints "0
    // channels".
    std::printf("  [%zu] '%s' %s, %d channel%s", i, bus.mName.c_str(), bus.mBusType == kMain ? "main" : "aux",
                bus.mChannels, bus.mChannels == 1 ? "" : "s");
    if (type == kAudio)
      std::printf(", arrangement 0x%llX", static_cast<unsigned long long>(bus.mArrangement));
    std::printf("%s\n", (bus.mFlags & BusInfo::kDefaultActive) ? ", default active" : "");
  }
}

// Builds a comma-separated list of the known flag names, in a fixed order, and ignores any other
// bits; kCanAutomate with kIsBypass gives "automate,bypass", and no known flag gives "none".
std::string ParamFlags(int32 flags)
{
  std::string text;
  // Puts a comma only before the second and later names.
  auto add = [&text](const char* name) { text += text.empty() ? name : std::string(",") + name; };
  if (flags & ParameterInfo::kCanAutomate)
    add("automate");
  if (flags & ParameterInfo::kIsReadOnly)
    add("read-only");
  if (flags & ParameterInfo::kIsWrapAround)
    add("wrap");
  if (flags & ParameterInfo::kIsList)
    add("list");
  if (flags & ParameterInfo::kIsHidden)
    add("hidden");
  if (flags & ParameterInfo::kIsProgramChange)
    add("program-change");
  if (flags & ParameterInfo::kIsBypass)
    add("bypass");
  return text.empty() ? "none" : text;
}

} // namespace

// Prints the bundle and module paths, the factory and the class list first, then the instance's
// buses, sample sizes, parameters, latency and tail.
int RunInfo(const Args& args)
{
  if (args.size() != 1)
    return Fail("info takes one bundle path", kExitUsage);

  HostSession session;
  std::string error;
  const bool opened = session.Open(args[0], error);
  // Open can load the module and still fail to create an instance, so this checks mModule rather
  // than opened; the module-level lines below still print, and the instance error is reported only
  // after them.
  if (!session.mModule)
    return Fail(error);

  std::printf("Bundle: %s\nModule: %s\n", session.mModule->GetBundlePath().c_str(), session.mModule->GetLibraryPath().c_str());
  PFactoryInfo factory;
  // A module that gives no factory info just skips this line.
  if (session.mModule->GetFactoryInfo(factory))
  {
    std::printf("Factory: vendor '%s', url '%s', email '%s', flags 0x%X\n", Field(factory.vendor, sizeof(factory.vendor)).c_str(),
                Field(factory.url, sizeof(factory.url)).c_str(), Field(factory.email, sizeof(factory.email)).c_str(),
                static_cast<unsigned>(factory.flags));
  }
  const std::vector<ClassInfo> classes = session.mModule->GetClasses();
  std::printf("Classes: %zu\n", classes.size());
  for (size_t i = 0; i < classes.size(); ++i)
  {
    const ClassInfo& info = classes[i];
    std::printf("  [%zu] '%s' category '%s'\n", i, info.mName.c_str(), info.mCategory.c_str());
    std::printf("      class id %s\n", FormatClassID(info.mCID).c_str());
    std::printf("      sub-categories '%s', vendor '%s', version '%s', SDK '%s', cardinality %d, flags 0x%X\n",
                info.mSubCategories.c_str(), info.mVendor.c_str(), info.mVersion.c_str(), info.mSdkVersion.c_str(),
                info.mCardinality, info.mClassFlags);
  }
  // Past this point Open returned true, which it does only with a non-null mInstance, so the
  // dereference below has an instance.
  if (!opened)
    return Fail(error);

  PluginInstance& instance = *session.mInstance;
  std::printf("Instance of '%s': %s\n", instance.GetClassInfo().mName.c_str(),
              instance.IsSingleComponent() ? "single component (processor and controller in one object)" : "separate controller");
  PrintBuses(instance, kAudio, kInput, "Audio inputs");
  PrintBuses(instance, kAudio, kOutput, "Audio outputs");
  PrintBuses(instance, kEvent, kInput, "Event inputs");
  PrintBuses(instance, kEvent, kOutput, "Event outputs");
  // Only kResultTrue counts as "yes"; any other result prints "no".
  std::printf("Sample sizes: 32-bit %s, 64-bit %s\n",
              instance.GetProcessor()->canProcessSampleSize(kSample32) == kResultTrue ? "yes" : "no",
              instance.GetProcessor()->canProcessSampleSize(kSample64) == kResultTrue ? "yes" : "no");

  const std::vector<ParamDesc> params = instance.GetParameters();
  std::printf("Parameters: %zu\n", params.size());
  for (const ParamDesc& param : params)
  {
    // The default is shown twice: as a normalised value and as the plug-in's own text for that
    // value.
    std::printf("  tag %u '%s' units '%s' default %.6f ('%s') steps %d flags %s\n", param.mTag, param.mTitle.c_str(),
                param.mUnits.c_str(), param.mDefault, instance.GetParamText(param.mTag, param.mDefault).c_str(), param.mStepCount,
                ParamFlags(param.mFlags).c_str());
  }
  const uint32 tail = instance.GetTailSamples();
  // The temporary string built for a finite tail lives until the end of the full expression, so
  // its c_str stays valid while printf runs.
  std::printf("Latency: %u samples\nTail: %s\n", instance.GetLatencySamples(),
              tail == kInfiniteTail ? "infinite" : (std::to_string(tail) + " samples").c_str());
  return kExitOk;
}

} // namespace host
} // namespace plug
