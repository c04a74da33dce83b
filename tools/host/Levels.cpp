// Levels: peak and RMS levels of audio in dBFS, as the command-line host reports them.
#include "tools/host/Levels.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace plug {
namespace host {

Levels MeasureLevels(const AudioData& data)
{
  Levels levels;
  double sum = 0.0;
  double count = 0.0;
  for (const std::vector<double>& channel : data.mChannels)
  {
    for (double s : channel)
    {
      levels.mPeak = std::max(levels.mPeak, std::fabs(s));
      sum += s * s;
    }
    count += static_cast<double>(channel.size());
  }
  levels.mRms = count > 0.0 ? std::sqrt(sum / count) : 0.0;
  return levels;
}

double ToDecibels(double linear)
{
  return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

std::string FormatDecibels(double linear)
{
  if (!(linear > 0.0))
    return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f dBFS", ToDecibels(linear));
  return text;
}

} // namespace host
} // namespace plug
