// AudioFile: planar audio in memory and its WAV reading and writing through libsndfile.
#pragma once

#include <string>
#include <vector>

namespace plug {
namespace host {

/** Planar 64-bit samples: mChannels[c][frame]. */
struct AudioData
{
  double mSampleRate = 48000.0;
  std::vector<std::vector<double>> mChannels;

  int NumChannels() const { return static_cast<int>(mChannels.size()); }
  long NumFrames() const { return mChannels.empty() ? 0 : static_cast<long>(mChannels[0].size()); }
  void Resize(int channels, long frames);
};

/** Reads any file libsndfile knows (WAV and friends) into data; false with a reason in error. */
bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error);
/** Writes data as a 32-bit float WAV file (no clipping of hot plug-in output); false with a reason in error. */
bool WriteWavFile(const std::string& path, const AudioData& data, std::string& error);

} // namespace host
} // namespace plug
