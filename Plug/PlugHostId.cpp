// Host identification: names are matched as lower-case substrings, in a fixed order of precedence.
#include "Plug/PlugHostId.h"

#include <cctype>
#include <cstring>

namespace plug {

namespace {

struct HostEntry
{
  const char* text;
  EHostId id;
};

// Order matters where one text contains another ("wavelab elements" before "wavelab"), and "live" early.
const HostEntry kHosts[] = {
  {"reaper", kHostReaper},
  {"protools", kHostProTools},
  {"cubase", kHostCubase},
  {"nuendo", kHostNuendo},
  {"cakewalk", kHostSonar},
  {"vegas", kHostVegas},
  {"fruity", kHostFL},
  {"samplitude", kHostSamplitude},
  {"live", kHostAbletonLive},
  {"tracktion", kHostTracktion},
  {"ntracks", kHostNTracks},
  {"melodyne", kHostMelodyneStudio},
  {"vstmanlib", kHostVSTScanner},
  {"aulab", kHostAULab},
  {"forte", kHostForte},
  {"chainer", kHostChainer},
  {"audition", kHostAudition},
  {"orion", kHostOrion},
  {"bias", kHostBias},
  {"sawstudio", kHostSAWStudio},
  {"logic", kHostLogic},
  {"garageband", kHostGarageBand},
  {"digital", kHostDigitalPerformer},
  {"audiomulch", kHostAudioMulch},
  {"presonus", kHostStudioOne},
  {"vst3plugintesthost", kHostVST3TestHost},
  {"ardour", kHostArdour},
  {"renoise", kHostRenoise},
  {"openmpt", kHostOpenMPT},
  {"wavelab elements", kHostWaveLabElements},
  {"wavelab", kHostWaveLab},
  {"twistedwave", kHostTwistedWave},
  {"bitwig studio", kHostBitwig},
  {"reason", kHostReason},
  {"gwvst", kHostGoldWave5x},
  {"waveform", kHostWaveform},
  {"audacity", kHostAudacity},
  {"acoustica", kHostAcoustica},
  {"plugindoctor", kHostPluginDoctor},
  {"izotope rx", kHostiZotopeRX},
  {"savihost", kHostSAVIHost},
  {"blue cat's vst host", kHostBlueCat},
  {"mixbus", kHostMixbus},
  {"standalone", kHostStandalone},
  {"www", kHostWWW},
};

} // namespace

EHostId LookUpHost(const char* hostName)
{
  // The lower-cased copy is bounded: a longer name is matched on its first 255 characters.
  char lower[256] = {};
  if (hostName)
  {
    for (size_t i = 0; i < sizeof(lower) - 1 && hostName[i] != '\0'; ++i)
      lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(hostName[i])));
  }
  for (const HostEntry& entry : kHosts)
    if (std::strstr(lower, entry.text))
      return entry.id;
  return kHostUnknown;
}

} // namespace plug
