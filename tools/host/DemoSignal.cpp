// DemoSignal: deterministic music-like test material (a struck chord with a level change) for listening tests.
#include "tools/host/DemoSignal.h"

#include <cmath>
#include <cstdint>

namespace plug {
namespace host {

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kStrikeInterval = 0.5; // seconds

struct Voice
{
  double mFrequency;
  double mPan; // 0 left .. 1 right
};

// A minor across two octaves, with the root doubled low.
constexpr Voice kVoices[] = {{110.0, 0.5}, {220.0, 0.35}, {261.63, 0.65}, {329.63, 0.25}, {440.0, 0.75}};

} // namespace

AudioData MakeDemoSignal(double seconds)
{
  AudioData data;
  data.mSampleRate = kSampleRate;
  const long frames = static_cast<long>(seconds * kSampleRate);
  data.Resize(2, frames > 0 ? frames : 0);

  uint32_t noise = 0x12345678u; // fixed seed: the material is the same on every run
  for (long f = 0; f < frames; ++f)
  {
    const double t = f / kSampleRate;
    const double sinceStrike = std::fmod(t, kStrikeInterval);
    const double level = t < seconds / 2.0 ? 0.25 : 1.0; // -12 dB, then 0 dB
    const double body = std::exp(-sinceStrike * 4.0);
    const double click = std::exp(-sinceStrike * 400.0);

    double left = 0.0;
    double right = 0.0;
    for (const Voice& voice : kVoices)
    {
      const double phase = 2.0 * kPi * voice.mFrequency * t;
      // Fundamental plus two softer partials, so the chord has some timbre.
      const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
      left += tone * (1.0 - voice.mPan);
      right += tone * voice.mPan;
    }
    noise = noise * 1664525u + 1013904223u;
    const double white = (static_cast<double>(noise >> 8) / 8388608.0) - 1.0;
    const double strike = 0.35 * white * click;

    data.mChannels[0][static_cast<size_t>(f)] = level * (0.17 * left * body + strike);
    data.mChannels[1][static_cast<size_t>(f)] = level * (0.17 * right * body + strike);
  }
  return data;
}

} // namespace host
} // namespace plug
