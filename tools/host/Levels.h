// Levels: peak and RMS levels of audio in dBFS, as the command-line host reports them.
#pragma once

#include <string>

#include "tools/host/AudioFile.h"

namespace plug {
namespace host {

struct Levels
{
  double mPeak = 0.0; // linear, largest magnitude of any sample
  double mRms = 0.0;  // linear, over every sample of every channel
};

Levels MeasureLevels(const AudioData& data);
/** 20·log10 of a linear level; -infinity for silence. */
double ToDecibels(double linear);
/** "-6.02 dBFS", or "-inf dBFS" for silence. */
std::string FormatDecibels(double linear);

} // namespace host
} // namespace plug
