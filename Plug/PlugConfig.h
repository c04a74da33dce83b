// Config: the compiled-in record through which a plug-in class describes itself to the framework.
#pragma once

#include <cstdint>

namespace plug {

/** The kind of plug-in. */
enum EPlugType : int32_t
{
  kEffect = 0,
  kInstrument = 1,
  kMIDIEffect = 2
};

/** The host interface an instance is built for. */
enum EAPI : int32_t
{
  kAPIVST2 = 0,
  kAPIVST3 = 1,
  kAPIAU = 2,
  kAPIAUv3 = 3,
  kAPIAAX = 4,
  kAPIAPP = 5,
  kAPIWAM = 6,
  kAPIWEB = 7
};

/** What the factory passes to a plug-in's constructor; the VST3 interface has nothing to pass. */
struct InstanceInfo
{
};

/** Packs four characters into an int32, first character in the most significant byte. */
constexpr int32_t FourCC(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

/** Packs a version as major in bits 16..31, minor in 8..15 and fix in 0..7. */
constexpr int32_t PackVersion(int major, int minor, int fix)
{
  return static_cast<int32_t>((static_cast<uint32_t>(major) << 16) | ((static_cast<uint32_t>(minor) & 0xFF) << 8) |
                              (static_cast<uint32_t>(fix) & 0xFF));
}

/** A plain record: the bases copy what they need at construction and keep nothing of it. */
struct Config
{
  int32_t paramCount = 0;
  int32_t presetCount = 0;
  const char* channelIO = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* makerName = "";
  int32_t vendorVersion = 0;
  int32_t uniqueCode = 0;
  int32_t makerCode = 0;
  int32_t latency = 0;
  bool midiIn = false;
  bool midiOut = false;
  bool mpe = false;
  bool stateChunks = false;
  int32_t plugType = kEffect;
  bool hasEditor = false;
  int32_t editorWidth = 0;
  int32_t editorHeight = 0;
  int32_t minEditorWidth = 0;
  int32_t maxEditorWidth = 0;
  int32_t minEditorHeight = 0;
  int32_t maxEditorHeight = 0;
  bool hostResize = false;
  const char* bundleID = "";
};

} // namespace plug
