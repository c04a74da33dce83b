// The preset fuzzer's check, shared with the test that replays its seeds: each preset reader on arbitrary bytes.
#pragma once

#include "Plug/PlugByteChunk.h"
#include "tests/support/PresetPlugin.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plug {
namespace fuzz {

enum class EPresetReader
{
  kProgramFile,
  kBankFile,
  kPresetList
};

constexpr EPresetReader kPresetReaders[] = {EPresetReader::kProgramFile, EPresetReader::kBankFile,
                                            EPresetReader::kPresetList};

struct PresetReaderResult
{
  bool mAccepted = false;
  /** What went wrong, or empty when every invariant held. */
  std::string mFault;
};

/** A plug-in with state and presets of its own, so that a change is seen: preset 0 holds a snapshot, preset 1 holds
 *  another and is current, preset 2 is free, and the current state differs from both. */
inline void PrepareReader(test::PresetPlugin& plug)
{
  plug.mLabel = "zero";
  plug.SetNormalized({0.75, 0.5, 1.0, 0.0, 0.25});
  plug.RestorePreset(0);
  plug.mLabel = "one";
  plug.SetNormalized({0.25, 1.0, 0.0, 1.0, 0.5});
  plug.RestorePreset(1);
  plug.mLabel = "current";
  plug.SetNormalized({0.5, 0.25, 1.0, 0.5, 0.75});
}

inline bool ReadPresetBytes(EPresetReader reader, test::PresetPlugin& plug, const IByteChunk& bytes)
{
  switch (reader)
  {
    case EPresetReader::kProgramFile:
      return plug.LoadPresetFromFXPData(bytes);
    case EPresetReader::kBankFile:
      return plug.LoadBankFromFXBData(bytes);
    case EPresetReader::kPresetList:
      return plug.UnserializePresets(bytes, 0) >= 0;
  }
  return false;
}

inline bool WritePresetBytes(EPresetReader reader, const test::PresetPlugin& plug, IByteChunk& bytes)
{
  switch (reader)
  {
    case EPresetReader::kProgramFile:
      return plug.GetFXPData(bytes);
    case EPresetReader::kBankFile:
      return plug.GetFXBData(bytes);
    case EPresetReader::kPresetList:
      return plug.SerializePresets(bytes);
  }
  return false;
}

inline std::string PresetListBytes(const test::PresetPlugin& plug)
{
  IByteChunk list;
  plug.SerializePresets(list);
  return std::string(reinterpret_cast<const char*>(list.GetData()), static_cast<size_t>(list.Size()));
}

/**
 * Reads data with one reader into a prepared plug-in that writes state chunks in its labelled layout, or one that
 * does not and keeps the default layout. A refused input must change nothing: not the state, the presets, the
 * current index, nor call a handler, the editor or the host. What an accepted input leaves, the plug-in must be able
 * to write, and a fresh plug-in must read that back; a preset list (the state forms) must come back byte for byte.
 */
inline PresetReaderResult CheckPresetReader(EPresetReader reader, bool stateChunks, const uint8_t* data, size_t size)
{
  PresetReaderResult result;
  if (size > static_cast<size_t>(INT_MAX))
    return result;
  test::PresetPlugin plug(3, stateChunks, stateChunks);
  PrepareReader(plug);
  const std::string before = plug.Fingerprint();
  IByteChunk bytes;
  if (size > 0)
    bytes.PutBytes(data, static_cast<int>(size));

  result.mAccepted = ReadPresetBytes(reader, plug, bytes);
  if (!result.mAccepted)
  {
    if (plug.Fingerprint() != before)
      result.mFault = "a refused input changed the state, the presets or what was notified";
    return result;
  }

  IByteChunk written;
  if (!WritePresetBytes(reader, plug, written))
  {
    result.mFault = "the plug-in cannot write what it accepted";
    return result;
  }
  test::PresetPlugin other(3, stateChunks, stateChunks);
  PrepareReader(other);
  other.SetCurrentPresetIdx(plug.GetCurrentPresetIdx());
  if (!ReadPresetBytes(reader, other, written))
    result.mFault = "the plug-in refused what it wrote itself";
  else if ((reader == EPresetReader::kPresetList || (reader == EPresetReader::kBankFile && stateChunks)) &&
           PresetListBytes(other) != PresetListBytes(plug))
    result.mFault = "a preset list the plug-in wrote did not read back the same";
  return result;
}

} // namespace fuzz
} // namespace plug
