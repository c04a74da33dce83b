// AudioFile: planar audio in memory and its WAV reading and writing through libsndfile.
#include "tools/host/AudioFile.h"

#include <sndfile.h>

namespace plug {
namespace host {

void AudioData::Resize(int channels, long frames)
{
  // Replaces any earlier content with channels vectors of frames zeros, so every channel has the
  // same length.
  mChannels.assign(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames), 0.0));
}

bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    // sf_strerror with a null handle reports why the last open failed.
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.samplerate <= 0)
  {
    sf_close(file);
    error = "cannot read " + path + ": no audio channels";
    return false;
  }
  const int channels = info.channels;
  std::vector<double> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(channels));
  // libsndfile delivers frames interleaved; the count kept is what was actually read, which may be
  // fewer than info.frames.
  const sf_count_t got = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  data.mSampleRate = info.samplerate;
  data.Resize(channels, static_cast<long>(got));
  for (sf_count_t f = 0; f < got; ++f)
  {
    // De-interleaving: sample c of frame f sits at f * channels + c, so in stereo the right sample
    // of frame 3 is at index 7.
    for (int c = 0; c < channels; ++c)
      data.mChannels[static_cast<size_t>(c)][static_cast<size_t>(f)] = interleaved[static_cast<size_t>(f * channels + c)];
  }
  return true;
}

bool WriteWavFile(const std::string& path, const AudioData& data, std::string& error)
{
  // Rejected before opening, so no empty file is created.
  if (data.NumChannels() <= 0)
  {
    error = "cannot write " + path + ": no audio channels";
    return false;
  }
  SF_INFO info{};
  info.channels = data.NumChannels();
  // Rounded to the nearest whole rate, e.g. 44100.4 becomes 44100.
  info.samplerate = static_cast<int>(data.mSampleRate + 0.5);
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  const long frames = data.NumFrames();
  const int channels = data.NumChannels();
  std::vector<double> interleaved(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (long f = 0; f < frames; ++f)
  {
    for (int c = 0; c < channels; ++c)
      interleaved[static_cast<size_t>(f * channels + c)] = data.mChannels[static_cast<size_t>(c)][static_cast<size_t>(f)];
  }
  const sf_count_t written = sf_writef_double(file, interleaved.data(), frames);
  sf_close(file);
  // Fewer frames written than held counts as a failure, reported after the file has been closed.
  if (written != frames)
  {
    error = "cannot write " + path + ": short write";
    return false;
  }
  return true;
}

} // namespace host
} // namespace plug
