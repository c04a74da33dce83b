// Host identification: the table of known hosts and the lookup of a host name in it.
#pragma once

namespace plug {

/** Host identities: -1 not yet identified, 0 a host not in the table, 1..45 by name. */
enum EHostId : int
{
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostSonar = 5,
  kHostVegas = 6,
  kHostFL = 7,
  kHostSamplitude = 8,
  kHostAbletonLive = 9,
  kHostTracktion = 10,
  kHostNTracks = 11,
  kHostMelodyneStudio = 12,
  kHostVSTScanner = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostBias = 19,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigitalPerformer = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostStudioOne = 26,
  kHostVST3TestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
  kHostOpenMPT = 30,
  kHostWaveLab = 31,
  kHostWaveLabElements = 32,
  kHostTwistedWave = 33,
  kHostBitwig = 34,
  kHostWWW = 35,
  kHostReason = 36,
  kHostGoldWave5x = 37,
  kHostWaveform = 38,
  kHostAudacity = 39,
  kHostAcoustica = 40,
  kHostPluginDoctor = 41,
  kHostiZotopeRX = 42,
  kHostSAVIHost = 43,
  kHostBlueCat = 44,
  kHostMixbus = 45
};

/** The identity of a host from its name: the first table text contained in the lower-cased name, else 0. */
EHostId LookUpHost(const char* hostName);

// Host quirks the host interfaces work around, named here beside the table.

/** Ignores a refused bus arrangement, so it is always told yes (Ardour and Mixbus). */
constexpr bool HostIgnoresRefusedArrangements(int host)
{
  return host == kHostArdour || host == kHostMixbus;
}

/** Answers every state-stream read with an error although it delivers the bytes (WaveLab). */
constexpr bool HostReportsErrorsOnGoodReads(int host)
{
  return host == kHostWaveLab;
}

} // namespace plug
