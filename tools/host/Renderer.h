// Renderer: runs a whole file through a started plug-in block by block, with parameter changes at sample offsets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/host/AudioFile.h"
#include "tools/host/PluginInstance.h"

namespace plug {
namespace host {

/** A parameter change at an absolute sample position of the file. */
struct ScheduledChange
{
  Steinberg::Vst::ParamID mTag = 0;
  long mFrame = 0;
  double mValue = 0.0; // normalised
};

/** Parses "tag=value@offset" ("@offset" optional, meaning 0): a parameter tag, a normalised value in 0..1 and a
 *  sample offset >= 0. False with a reason in error. */
bool ParseChangeSpec(const std::string& text, ScheduledChange& change, std::string& error);

/** The changes that fall into the block [blockStart, blockStart + frames), with offsets made relative to the
 *  block; changes must be sorted by frame. Appends to out and answers how many were added. */
int CollectBlockChanges(const std::vector<ScheduledChange>& sorted, long blockStart, int frames, std::vector<ParamChange>& out);

struct RenderOptions
{
  int mBlockSize = 512;
  bool mUse64Bit = false;
  std::vector<ScheduledChange> mChanges;
  /** Called after every block, e.g. to let the host's run loop dispatch timers. */
  std::function<void()> mBetweenBlocks;
};

/** Processes input through instance (started, set up for the options' block size and sample size) into output,
 *  which gets the channels of the plug-in's main output bus and the input's length and rate. Input channels feed
 *  the main input bus in order; a mono file feeds every main input channel. False with a reason in error. */
bool RenderAudio(PluginInstance& instance, const AudioData& input, AudioData& output, const RenderOptions& options, std::string& error);

} // namespace host
} // namespace plug
