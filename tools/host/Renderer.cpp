// Renderer: runs a whole file through a started plug-in block by block, with parameter changes at sample offsets.
#include "tools/host/Renderer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {
namespace host {

// Splits the text at its first '=' and at the first '@' after it. For example "7=0.25@480" gives
// tag 7, value 0.25 and frame 480, and "7=1" gives frame 0. change is written only after all three
// parts parse, so on failure it keeps its old contents.
bool ParseChangeSpec(const std::string& text, ScheduledChange& change, std::string& error)
{
  const size_t equals = text.find('=');
  // equals == 0 rejects an empty tag such as "=0.5".
  if (equals == std::string::npos || equals == 0)
  {
    error = "parameter change \"" + text + "\" is not tag=value@offset";
    return false;
  }
  // The search starts at '=', so an '@' placed before the '=' stays in the tag text and fails the
  // tag check.
  const size_t at = text.find('@', equals);
  const std::string tagText = text.substr(0, equals);
  const std::string valueText = text.substr(equals + 1, at == std::string::npos ? std::string::npos : at - equals - 1);
  const std::string offsetText = at == std::string::npos ? "0" : text.substr(at + 1);

  char* end = nullptr;
  errno = 0;
  // strtoul accepts a leading minus and wraps the number, so that sign is rejected by hand. The
  // 0xFFFFFFFF bound keeps the tag within the 32-bit ParamID where unsigned long is wider.
  const unsigned long tag = std::strtoul(tagText.c_str(), &end, 10);
  if (tagText.empty() || *end || errno || tagText[0] == '-' || tag > 0xFFFFFFFFul)
  {
    error = "parameter change \"" + text + "\": \"" + tagText + "\" is not a parameter tag";
    return false;
  }
  const double value = std::strtod(valueText.c_str(), &end);
  // The negated range test also rejects NaN, because every comparison with NaN is false.
  if (valueText.empty() || *end || !(value >= 0.0 && value <= 1.0))
  {
    error = "parameter change \"" + text + "\": the value must be a normalised number from 0 to 1";
    return false;
  }
  // errno is cleared again because strtod may have set it, and the offset check reads it.
  errno = 0;
  const long offset = std::strtol(offsetText.c_str(), &end, 10);
  if (offsetText.empty() || *end || errno || offset < 0)
  {
    error = "parameter change \"" + text + "\": the offset must be a sample position of 0 or more";
    return false;
  }
  change.mTag = static_cast<ParamID>(tag);
  change.mValue = value;
  change.mFrame = offset;
  return true;
}

// Needs sorted ascending by frame: lower_bound finds the first change at or after blockStart, and
// the loop stops at the first one at or after the block's end. For example, a block at 512 of 512
// frames with changes at 100, 600 and 1024 adds only 600, at offset 88. Changes on the same frame
// keep their order.
int CollectBlockChanges(const std::vector<ScheduledChange>& sorted, long blockStart, int frames, std::vector<ParamChange>& out)
{
  auto first = std::lower_bound(sorted.begin(), sorted.end(), blockStart,
                                [](const ScheduledChange& c, long frame) { return c.mFrame < frame; });
  int added = 0;
  for (auto it = first; it != sorted.end() && it->mFrame < blockStart + frames; ++it, ++added)
    out.push_back(ParamChange{it->mTag, static_cast<int32>(it->mFrame - blockStart), it->mValue});
  return added;
}

namespace {

// Buffers of the full block size are allocated once and reused for every block. The pointer arrays
// point into them and stay valid because the buffers are never resized. T is the sample type the
// plug-in is set up for.
template <typename T>
bool RenderBlocks(PluginInstance& instance, const AudioData& input, AudioData& output, int mainInputs,
                  const RenderOptions& options, const std::vector<ScheduledChange>& changes, std::string& error)
{
  const int block = options.mBlockSize;
  const int inChannels = mainInputs;
  const int outChannels = output.NumChannels();
  std::vector<std::vector<T>> inBuffers(static_cast<size_t>(inChannels), std::vector<T>(static_cast<size_t>(block)));
  std::vector<std::vector<T>> outBuffers(static_cast<size_t>(outChannels), std::vector<T>(static_cast<size_t>(block)));
  std::vector<const T*> inPointers;
  std::vector<T*> outPointers;
  for (auto& buffer : inBuffers)
    inPointers.push_back(buffer.data());
  for (auto& buffer : outBuffers)
    outPointers.push_back(buffer.data());
  std::vector<ParamChange> blockChanges;
  blockChanges.reserve(changes.size());

  const long total = input.NumFrames();
  // An input of zero frames runs no block, so output keeps the zeroed size set by RenderAudio.
  for (long start = 0; start < total; start += block)
  {
    // The last block may be short: 1000 frames at block size 512 give blocks of 512 and 488.
    const int frames = static_cast<int>(std::min<long>(block, total - start));
    for (int c = 0; c < inChannels; ++c)
    {
      // A file with fewer channels than the bus repeats its last channel (mono into stereo).
      const std::vector<double>& source = input.mChannels[static_cast<size_t>(std::min(c, input.NumChannels() - 1))];
      for (int f = 0; f < frames; ++f)
        inBuffers[static_cast<size_t>(c)][static_cast<size_t>(f)] = static_cast<T>(source[static_cast<size_t>(start + f)]);
    }
    // CollectBlockChanges appends, so the list from the previous block has to be cleared first.
    blockChanges.clear();
    CollectBlockChanges(changes, start, frames, blockChanges);
    if (!instance.Process(inPointers.data(), inChannels, outPointers.data(), outChannels, frames, blockChanges.data(),
                          static_cast<Steinberg::int32>(blockChanges.size())))
    {
      error = "processing failed at sample " + std::to_string(start) + " (plug-in answer " + std::to_string(instance.GetLastProcessResult()) + ")";
      return false;
    }
    // Samples are written back at the block's absolute position, converted from T.
    for (int c = 0; c < outChannels; ++c)
    {
      for (int f = 0; f < frames; ++f)
        output.mChannels[static_cast<size_t>(c)][static_cast<size_t>(start + f)] = outBuffers[static_cast<size_t>(c)][static_cast<size_t>(f)];
    }
    // Runs only after a block that succeeded; a failing block returns before it.
    if (options.mBetweenBlocks)
      options.mBetweenBlocks();
  }
  return true;
}

} // namespace

// Checks the instance, the block size and the output bus before anything is written. After that,
// output is resized even if a later check or the processing fails.
bool RenderAudio(PluginInstance& instance, const AudioData& input, AudioData& output, const RenderOptions& options, std::string& error)
{
  if (!instance.IsStarted())
  {
    error = "the plug-in is not started";
    return false;
  }
  if (options.mBlockSize <= 0)
  {
    error = "the block size must be at least 1";
    return false;
  }
  const std::vector<BusDesc> inputs = instance.GetBuses(kAudio, kInput);
  const std::vector<BusDesc> outputs = instance.GetBuses(kAudio, kOutput);
  if (outputs.empty())
  {
    error = "the plug-in has no audio output";
    return false;
  }
  // Without an input bus, or with a file that has no channels, no main input channels are fed.
  // This also keeps RenderBlocks from indexing channel -1 when it repeats the file's last channel.
  const int mainInputs = inputs.empty() || input.NumChannels() == 0 ? 0 : inputs[0].mChannels;
  output.mSampleRate = input.mSampleRate;
  output.Resize(outputs[0].mChannels, input.NumFrames());

  // Sorts a copy, so the caller's options keep their order. The stable sort keeps changes on the
  // same frame in the order given.
  std::vector<ScheduledChange> changes = options.mChanges;
  std::stable_sort(changes.begin(), changes.end(), [](const ScheduledChange& a, const ScheduledChange& b) { return a.mFrame < b.mFrame; });
  for (const ScheduledChange& change : changes)
  {
    // The max with 1 lets a change at frame 0 through for an empty input. With 1000 frames, a
    // change at frame 1000 is rejected.
    if (change.mFrame >= std::max<long>(input.NumFrames(), 1))
    {
      error = "parameter change at sample " + std::to_string(change.mFrame) + " lies past the end of the input (" +
              std::to_string(input.NumFrames()) + " samples)";
      return false;
    }
  }
  // The sample type must match what the instance was set up for; this function only picks the
  // template from the option.
  return options.mUse64Bit ? RenderBlocks<double>(instance, input, output, mainInputs, options, changes, error)
                           : RenderBlocks<float>(instance, input, output, mainInputs, options, changes, error);
}

} // namespace host
} // namespace plug
