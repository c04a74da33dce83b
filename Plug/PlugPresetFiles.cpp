// IPluginBase program (fxp) and bank (fxb) files: written whole, read whole and checked before anything is applied.
#include "Plug/PlugPluginBase.h"

#include "Plug/PlugFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plug {

namespace {

// The header's int32 fields are big-endian, so each four-character code reads in order in the file.
constexpr int32_t kChunkMagic = FourCC("CcnK");
constexpr int32_t kProgramStateMagic = FourCC("FPCh");
constexpr int32_t kProgramParamsMagic = FourCC("FxCk");
constexpr int32_t kBankStateMagic = FourCC("FBCh");
constexpr int32_t kBankParamsMagic = FourCC("FxBk");
constexpr int32_t kProgramFormatVersion = 1;
constexpr int32_t kBankFormatVersion = 2;

// Byte offsets of the fields that the loaders read.
constexpr int kMagicPos = 0;
constexpr int kFxMagicPos = 8;
constexpr int kFormatVersionPos = 12;
constexpr int kUniqueIDPos = 16;
constexpr int kCountPos = 24;
constexpr int kBankCurrentPos = 28;
constexpr int kProgramNamePos = 28;
constexpr int kProgramNameLen = 28;
/** A program header up to its values (parameter form) or its state length (state form). */
constexpr int kProgramHeaderLen = 56;
constexpr int kProgramStatePos = 60;
constexpr int kBankHeaderLen = 156;
constexpr int kBankReservedLen = 124;
constexpr int kBankStatePos = 160;

/** No program or bank of this framework comes near this; a larger file is not one. */
constexpr int kMaxPresetFileBytes = 64 << 20;

bool PutBigEndian(IByteChunk& chunk, int32_t value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return chunk.PutBytes(bytes, 4) > 0;
}

bool PutBigEndianFloat(IByteChunk& chunk, float value)
{
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return PutBigEndian(chunk, bits);
}

/** The int32 at pos, big-endian; 0 when it does not fit (callers test the size first). */
int32_t GetBigEndian(const IByteChunk& chunk, int pos)
{
  uint8_t bytes[4] = {};
  chunk.GetBytes(bytes, 4, pos);
  return static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                              (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]));
}

float GetBigEndianFloat(const IByteChunk& chunk, int pos)
{
  const int32_t bits = GetBigEndian(chunk, pos);
  float value = 0.f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

/** name in a zero-filled 28-byte field, cut to 27 bytes on a character boundary so the field stays terminated. */
bool PutProgramName(IByteChunk& chunk, const char* name)
{
  char field[kProgramNameLen] = {};
  std::memcpy(field, name, static_cast<size_t>(FitUTF8(name, kProgramNameLen - 1)));
  return chunk.PutBytes(field, kProgramNameLen) > 0;
}

/** The name field at pos: its bytes up to the first zero, all 28 when there is none. */
std::string GetProgramName(const IByteChunk& chunk, int pos)
{
  char field[kProgramNameLen] = {};
  chunk.GetBytes(field, kProgramNameLen, pos);
  return std::string(field, strnlen(field, kProgramNameLen));
}

/**
 * Where the content of a file's state block starts: after the block's int32 length field at lengthPos and its
 * version marker, when one is there; -1 when the file ends before. The length and the file's byte size are not
 * read: writers do not agree on them (some count the bytes after the byte size field, some store 0), and the
 * plug-in's own reader finds where the state ends.
 */
int StateBlockContentPos(const IByteChunk& file, int lengthPos)
{
  int pos = lengthPos + 4;
  if (file.Size() < pos)
    return -1;
  IByteChunk::GetVersionMarker(file, pos);
  return pos;
}

} // namespace

// ---- Writing ----

namespace {

/** The 56 bytes of a program header: magic, byte size, form magic, version, code, plug-in version, count, name. */
bool PutProgramHeader(IByteChunk& file, const IPluginBase& plug, int32_t byteSize, int32_t fxMagic, const char* name)
{
  return PutBigEndian(file, kChunkMagic) && PutBigEndian(file, byteSize) && PutBigEndian(file, fxMagic) &&
         PutBigEndian(file, kProgramFormatVersion) && PutBigEndian(file, plug.GetUniqueID()) &&
         PutBigEndian(file, plug.GetPluginVersion(true)) && PutBigEndian(file, plug.NParams()) &&
         PutProgramName(file, name);
}

/** The 156 bytes of a bank header. */
bool PutBankHeader(IByteChunk& file, const IPluginBase& plug, int32_t byteSize, int32_t fxMagic)
{
  const uint8_t reserved[kBankReservedLen] = {};
  return PutBigEndian(file, kChunkMagic) && PutBigEndian(file, byteSize) && PutBigEndian(file, fxMagic) &&
         PutBigEndian(file, kBankFormatVersion) && PutBigEndian(file, plug.GetUniqueID()) &&
         PutBigEndian(file, plug.GetPluginVersion(true)) && PutBigEndian(file, plug.NPresets()) &&
         PutBigEndian(file, plug.GetCurrentPresetIdx()) && file.PutBytes(reserved, kBankReservedLen) > 0;
}

/** The version marker and then what write appends: a state block whose length the header gives first. */
template <class Write>
bool MakeStateBlock(IByteChunk& block, int headerLen, Write write)
{
  return IByteChunk::PutVersionMarker(block) > 0 && write(block) &&
         block.Size() <= INT32_MAX - headerLen;
}

/** Appends file to data whole, or nothing. */
bool AppendFile(IByteChunk& data, const IByteChunk& file)
{
  return data.PutChunk(file) > 0;
}

} // namespace

bool IPluginBase::GetFXPData(IByteChunk& data) const
{
  IByteChunk file;
  const char* name = GetPresetName(mCurrentPresetIdx);
  if (DoesStateChunks())
  {
    IByteChunk block;
    if (!MakeStateBlock(block, kProgramStatePos, [this](IByteChunk& c) { return SerializeState(c); }))
      return false;
    const int32_t length = block.Size();
    if (!PutProgramHeader(file, *this, length + kProgramStatePos, kProgramStateMagic, name) ||
        !PutBigEndian(file, length) || file.PutChunk(block) == 0)
      return false;
  }
  else
  {
    if (!PutProgramHeader(file, *this, 0, kProgramParamsMagic, name))
      return false;
    for (int i = 0; i < NParams(); ++i)
      if (!PutBigEndianFloat(file, static_cast<float>(GetParam(i)->GetNormalized())))
        return false;
  }
  return AppendFile(data, file);
}

bool IPluginBase::GetFXBData(IByteChunk& data) const
{
  IByteChunk file;
  if (DoesStateChunks())
  {
    IByteChunk block;
    if (!MakeStateBlock(block, kBankStatePos, [this](IByteChunk& c) { return SerializePresets(c); }))
      return false;
    const int32_t length = block.Size();
    if (!PutBankHeader(file, *this, length + kBankStatePos, kBankStateMagic) || !PutBigEndian(file, length) ||
        file.PutChunk(block) == 0)
      return false;
  }
  else
  {
    if (!PutBankHeader(file, *this, 0, kBankParamsMagic))
      return false;
    for (const IPreset* preset : mPresets)
    {
      if (!PutProgramHeader(file, *this, 0, kProgramParamsMagic, preset->mName))
        return false;
      // The snapshot in the default layout: one float64 per parameter, 0 where it runs out.
      int pos = 0;
      for (int i = 0; i < NParams(); ++i)
      {
        double value = 0.0;
        pos = preset->mChunk.Get(&value, pos);
        if (!PutBigEndianFloat(file, static_cast<float>(GetParam(i)->ToNormalized(value))))
          return false;
      }
    }
  }
  return AppendFile(data, file);
}

bool IPluginBase::SavePresetAsFXP(const char* path) const
{
  IByteChunk data;
  return path && *path && GetFXPData(data) && ReplaceFile(path, data.GetData(), static_cast<size_t>(data.Size()));
}

bool IPluginBase::SaveBankAsFXB(const char* path) const
{
  IByteChunk data;
  return path && *path && GetFXBData(data) && ReplaceFile(path, data.GetData(), static_cast<size_t>(data.Size()));
}

// ---- Reading ----

namespace {

/** The normalised values of one parameter-form program at pos (after its header), or false when one is not a
 *  number. */
bool ReadProgramValues(const IByteChunk& file, int pos, int nParams, std::vector<float>& values)
{
  for (int i = 0; i < nParams; ++i)
  {
    const float value = GetBigEndianFloat(file, pos + 4 * i);
    if (!std::isfinite(value))
      return false;
    values.push_back(value);
  }
  return true;
}

/** A program header of this plug-in in the given form with a parameter count that is its own. */
bool IsOwnParamsProgram(const IByteChunk& file, int pos, const IPluginBase& plug)
{
  return GetBigEndian(file, pos + kMagicPos) == kChunkMagic &&
         GetBigEndian(file, pos + kFxMagicPos) == kProgramParamsMagic &&
         GetBigEndian(file, pos + kFormatVersionPos) == kProgramFormatVersion &&
         GetBigEndian(file, pos + kCountPos) == plug.NParams();
}

} // namespace

bool IPluginBase::LoadPresetFromFXPData(const IByteChunk& data)
{
  // The byte size, the plug-in version and the parameter count are not read; other writers fill them differently.
  const int size = data.Size();
  if (size < kProgramHeaderLen || GetBigEndian(data, kMagicPos) != kChunkMagic ||
      GetBigEndian(data, kFormatVersionPos) != kProgramFormatVersion ||
      GetBigEndian(data, kUniqueIDPos) != GetUniqueID())
    return false;
  const int32_t fxMagic = GetBigEndian(data, kFxMagicPos);
  const std::string name = GetProgramName(data, kProgramNamePos);

  if (DoesStateChunks() && fxMagic == kProgramStateMagic)
  {
    // The state must be whole before any of it is applied; bytes after it are not read.
    const int pos = StateBlockContentPos(data, kProgramHeaderLen);
    if (pos < 0 || CheckState(data, pos) < 0)
      return false;
    UnserializeState(data, pos);
  }
  else if (fxMagic == kProgramParamsMagic)
  {
    // One value for each of this plug-in's parameters; a version with more parameters wrote more, which stay unread.
    std::vector<float> values;
    if (static_cast<int64_t>(kProgramHeaderLen) + 4 * static_cast<int64_t>(NParams()) > size ||
        !ReadProgramValues(data, kProgramHeaderLen, NParams(), values))
      return false;
    for (int i = 0; i < NParams(); ++i)
      GetParam(i)->SetNormalized(values[static_cast<size_t>(i)]);
  }
  else
    return false;

  ModifyCurrentPreset(name.c_str());
  RecallCurrentPresetAfterLoad();
  InformHostOfPresetChange();
  return true;
}

bool IPluginBase::LoadBankFromFXBData(const IByteChunk& data)
{
  // Neither form reads the byte size, the format version or the plug-in version.
  const int size = data.Size();
  if (size < kBankHeaderLen || GetBigEndian(data, kMagicPos) != kChunkMagic ||
      GetBigEndian(data, kUniqueIDPos) != GetUniqueID())
    return false;
  const int32_t fxMagic = GetBigEndian(data, kFxMagicPos);

  const int32_t count = GetBigEndian(data, kCountPos);
  if (DoesStateChunks() && fxMagic == kBankStateMagic)
  {
    // The list holds a record for each preset of its writer, which may have had fewer or more than this plug-in:
    // the count tells a shorter bank from a cut one, so the records it counts (up to this plug-in's presets) must
    // all be there, and bytes after them are not read. Without a count (0 or less) a cut file looks like a shorter
    // bank, so then every preset needs its record. A bank that would load nothing is refused.
    const int nRecords = count > 0 ? std::min(static_cast<int>(count), NPresets()) : NPresets();
    const int pos = StateBlockContentPos(data, kBankHeaderLen);
    if (nRecords == 0 || pos < 0 || LoadPresetList(data, pos, nRecords) < 0)
      return false;
    InformHostOfPresetChange();
    return true;
  }
  if (fxMagic != kBankParamsMagic)
    return false;

  // Every program the file counts is checked before the first one is applied. Programs beyond this plug-in's
  // presets are left out; presets beyond the file's programs keep theirs. A bank that would load nothing is refused.
  const int64_t programLen = kProgramHeaderLen + 4 * static_cast<int64_t>(NParams());
  const int nLoaded = std::min(std::max(static_cast<int>(count), 0), NPresets());
  if (nLoaded == 0 || kBankHeaderLen + programLen * count > size)
    return false;
  std::vector<std::string> names;
  std::vector<float> values;
  for (int i = 0; i < count; ++i)
  {
    const int pos = kBankHeaderLen + static_cast<int>(programLen) * i;
    if (!IsOwnParamsProgram(data, pos, *this) ||
        (i < nLoaded && !ReadProgramValues(data, pos + kProgramHeaderLen, NParams(), values)))
      return false;
    if (i < nLoaded)
      names.push_back(GetProgramName(data, pos + kProgramNamePos));
  }

  for (int i = 0; i < nLoaded; ++i)
  {
    // Each program is laid over its preset's own state (the parts that are not parameters stay its own).
    RestorePreset(i);
    const float* program = values.data() + static_cast<size_t>(i) * static_cast<size_t>(NParams());
    for (int j = 0; j < NParams(); ++j)
      GetParam(j)->SetNormalized(program[j]);
    StoreCurrentState(*mPresets.Get(i), names[static_cast<size_t>(i)].c_str());
  }
  // A current index outside the list recalls the preset that is current now instead.
  if (!RestorePreset(GetBigEndian(data, kBankCurrentPos)))
    RecallCurrentPresetAfterLoad();
  InformHostOfPresetChange();
  return true;
}

bool IPluginBase::LoadPresetFromFXP(const char* path)
{
  IByteChunk data;
  return ReadWholeFile(path, data, kMaxPresetFileBytes) && LoadPresetFromFXPData(data);
}

bool IPluginBase::LoadBankFromFXB(const char* path)
{
  IByteChunk data;
  return ReadWholeFile(path, data, kMaxPresetFileBytes) && LoadBankFromFXBData(data);
}

} // namespace plug
