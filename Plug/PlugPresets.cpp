// IPluginBase presets: making, recalling and capturing presets, and the preset list chunk.
#include "Plug/PlugPluginBase.h"

#include "Plug/PlugBase64.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace plug {

namespace {

/** A preset value as its parameter takes it: bool, int and enum parameters take whole numbers. */
double AsParamValue(const IParam& param, double value)
{
  switch (param.Type())
  {
    case kTypeBool:
    case kTypeInt:
    case kTypeEnum:
      return std::trunc(value);
    default:
      return value;
  }
}

/** preset becomes initialised under name, holding snapshot. */
void FillPreset(IPreset& preset, const char* name, IByteChunk&& snapshot)
{
  preset.mInitialized = true;
  preset.SetName(name);
  preset.mChunk = std::move(snapshot);
}

} // namespace

IPreset* IPluginBase::FirstFreePreset() const
{
  for (IPreset* preset : mPresets)
    if (!preset->mInitialized)
      return preset;
  return nullptr;
}

bool IPluginBase::StoreCurrentState(IPreset& preset, const char* name) const
{
  IByteChunk snapshot;
  if (!SerializeState(snapshot))
    return false;
  preset.mInitialized = true;
  preset.mChunk = std::move(snapshot);
  if (name && *name)
    preset.SetName(name);
  return true;
}

int IPluginBase::MakeDefaultPreset(const char* name, int count)
{
  int made = 0;
  for (; made < count; ++made)
  {
    IPreset* preset = FirstFreePreset();
    IByteChunk snapshot;
    if (!preset || !SerializeState(snapshot))
      break;
    FillPreset(*preset, name ? name : "Empty", std::move(snapshot));
  }
  return made;
}

bool IPluginBase::MakePresetFromValues(const char* name, const double* values, int count)
{
  IPreset* preset = FirstFreePreset();
  if (!preset || count != NParams())
    return false;
  IByteChunk snapshot;
  for (int i = 0; i < count; ++i)
  {
    const double value = AsParamValue(*GetParam(i), values[i]);
    if (snapshot.Put(&value) == 0)
      return false;
  }
  FillPreset(*preset, name, std::move(snapshot));
  return true;
}

bool IPluginBase::MakePresetFromPairs(const char* name, int nPairs, const double* pairs, int count)
{
  IPreset* preset = FirstFreePreset();
  if (!preset || nPairs < 0 || count != 2 * nPairs)
    return false;
  // The current values, with the pairs' values set over them.
  std::vector<double> values(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
    values[static_cast<size_t>(i)] = GetParam(i)->Value();
  for (int k = 0; k < nPairs; ++k)
  {
    const double idx = pairs[2 * k];
    if (!(idx >= 0.0 && idx < NParams()) || idx != std::floor(idx))
      return false;
    const size_t i = static_cast<size_t>(idx);
    values[i] = AsParamValue(*GetParam(static_cast<int>(i)), pairs[2 * k + 1]);
  }
  IByteChunk snapshot;
  for (const double& value : values)
    if (snapshot.Put(&value) == 0)
      return false;
  FillPreset(*preset, name, std::move(snapshot));
  return true;
}

bool IPluginBase::MakePresetFromChunk(const char* name, const IByteChunk& chunk)
{
  IPreset* preset = FirstFreePreset();
  IByteChunk snapshot;
  if (!preset || (chunk.Size() > 0 && snapshot.PutChunk(chunk) == 0))
    return false;
  FillPreset(*preset, name, std::move(snapshot));
  return true;
}

bool IPluginBase::MakePresetFromBlob(const char* name, const char* blob, int size)
{
  IPreset* preset = FirstFreePreset();
  if (!preset || size < 0)
    return false;
  IByteChunk snapshot;
  if (snapshot.Resize(size) != size)
    return false;
  DecodeBase64(blob, snapshot.GetData(), static_cast<size_t>(size));
  FillPreset(*preset, name, std::move(snapshot));
  return true;
}

void IPluginBase::PruneUninitializedPresets()
{
  for (int i = mPresets.GetSize() - 1; i >= 0; --i)
    if (!mPresets.Get(i)->mInitialized)
      mPresets.Delete(i, true);
}

bool IPluginBase::RestorePreset(int idx)
{
  IPreset* preset = GetPreset(idx);
  if (!preset)
    return false;
  if (preset->mInitialized)
  {
    // Checked first, so that a snapshot the plug-in cannot read leaves the state as it was.
    if (CheckState(preset->mChunk, 0) <= 0 || UnserializeState(preset->mChunk, 0) <= 0)
      return false;
  }
  else
  {
    // Recalling a free preset captures the current state into it under a new name.
    IByteChunk snapshot;
    if (!SerializeState(snapshot))
      return false;
    int nUserPresets = 0;
    for (const IPreset* other : mPresets)
      if (std::strstr(other->mName, "user preset"))
        ++nUserPresets;
    StrBuf name;
    name.SetFormatted(IPreset::kMaxNameLen - 1, "%s %d", "user preset", nUserPresets + 1);
    FillPreset(*preset, name.Get(), std::move(snapshot));
  }
  mCurrentPresetIdx = idx;
  OnPresetsModified();
  OnRestoreState();
  return true;
}

bool IPluginBase::RestorePreset(const char* name)
{
  if (!name || !*name)
    return false;
  for (int i = 0; i < NPresets(); ++i)
    if (std::strcmp(mPresets.Get(i)->mName, name) == 0)
      return RestorePreset(i);
  return false;
}

void IPluginBase::RecallCurrentPresetAfterLoad()
{
  if (RestorePreset(mCurrentPresetIdx))
    return;
  // No preset to recall (the list may be empty): the loaded values still reach the handlers and the editor.
  OnParamReset(kPresetRecall);
  OnRestoreState();
}

bool IPluginBase::ModifyCurrentPreset(const char* name)
{
  IPreset* preset = GetPreset(mCurrentPresetIdx);
  return preset && StoreCurrentState(*preset, name);
}

bool IPluginBase::SerializePresets(IByteChunk& chunk) const
{
  // A list cut short by a failed append is taken back out, so the chunk holds whole records or nothing new.
  const int start = chunk.Size();
  for (const IPreset* preset : mPresets)
  {
    const uint8_t initialized = preset->mInitialized ? 1 : 0;
    bool ok = chunk.PutStr(preset->mName) > 0 && chunk.Put(&initialized) > 0;
    if (ok && preset->mInitialized && preset->mChunk.Size() > 0)
      ok = chunk.PutChunk(preset->mChunk) > 0;
    if (!ok)
    {
      chunk.Resize(start);
      return false;
    }
  }
  return true;
}

int IPluginBase::ReadPresetList(const IByteChunk& chunk, int startPos, int nRecords,
                                std::vector<PresetRecord>* records) const
{
  int pos = startPos;
  for (int i = 0; i < nRecords && i < NPresets(); ++i)
  {
    PresetRecord record;
    uint8_t initialized = 0;
    pos = chunk.Get(&initialized, chunk.GetStr(record.mName, pos));
    if (pos < 0)
      return -1;
    record.mInitialized = initialized != 0;
    if (record.mInitialized)
    {
      // The list has no snapshot lengths: only the plug-in's own reader finds where a snapshot ends.
      record.mSnapshotPos = pos;
      pos = CheckState(chunk, pos);
      if (pos < 0)
        return -1;
      record.mSnapshotEnd = pos;
    }
    if (records)
      records->push_back(std::move(record));
  }
  return pos;
}

int IPluginBase::CheckPresets(const IByteChunk& chunk, int startPos) const
{
  return ReadPresetList(chunk, startPos, NPresets(), nullptr);
}

int IPluginBase::UnserializePresets(const IByteChunk& chunk, int startPos)
{
  return LoadPresetList(chunk, startPos, NPresets());
}

int IPluginBase::LoadPresetList(const IByteChunk& chunk, int startPos, int nRecords)
{
  std::vector<PresetRecord> records;
  const int endPos = ReadPresetList(chunk, startPos, nRecords, &records);
  if (endPos < 0)
    return -1;

  for (size_t i = 0; i < records.size(); ++i)
  {
    IPreset& preset = *mPresets.Get(static_cast<int>(i));
    const PresetRecord& record = records[i];
    preset.SetName(record.mName.Get());
    preset.mInitialized = record.mInitialized;
    preset.mChunk.Clear();
    if (!record.mInitialized)
      continue;
    // Each snapshot goes through the plug-in, so the preset holds it in the plug-in's own current layout.
    UnserializeState(chunk, record.mSnapshotPos);
    if (!SerializeState(preset.mChunk))
    {
      preset.mChunk.Clear();
      preset.mChunk.PutBytes(chunk.GetData() + record.mSnapshotPos, record.mSnapshotEnd - record.mSnapshotPos);
    }
  }
  RecallCurrentPresetAfterLoad();
  return endPos;
}

} // namespace plug
