// IPluginBase: the plug-in's identity, its presets and the serialisation of its parameter values.
#pragma once

#include "Graphics/GraphicsEditorDelegate.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/PlugConfig.h"
#include "Plug/PlugPreset.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace plug {

class IPluginBase : public graphics::GraphicsEditorDelegate
{
public:
  IPluginBase(int nParams, int nPresets);
  ~IPluginBase() override;

  // Host notifications and state hooks that the host interface and the plug-in class refine.

  /** Thread: main. Called when parameter names, ranges or texts changed, to tell the host. Default: nothing. */
  virtual void InformHostOfParameterDetailsChange() {}
  /** Thread: main. Called when the host saves the state: appends it to chunk. Default: the parameter values. */
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  /** Thread: main. Called when the host restores a state that CheckState accepted: reads it from startPos and
   *  answers the next position, or -1. Default: the parameter values. */
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }
  /** Thread: main. Called before a restore: checks, applying nothing, that a whole state UnserializeState would
   *  read starts at startPos, with every value usable; the position after it, or -1. Default: the parameter
   *  values' check. */
  virtual int CheckState(const IByteChunk& chunk, int startPos) const { return CheckParams(chunk, startPos); }
  /** Thread: main. Called when a separate controller's state is saved. Default: nothing, true. */
  virtual bool SerializeVST3CtrlrState(IByteChunk&) const { return true; }
  /** Thread: main. Called when a separate controller's state is restored. Default: reads nothing, startPos. */
  virtual int UnserializeVST3CtrlrState(const IByteChunk&, int startPos) { return startPos; }
  /** Thread: main. Called when a program or bank file was loaded, so the host learns the current preset changed.
   *  Default: nothing. */
  virtual void InformHostOfPresetChange() {}
  /** Thread: main. Called when RestorePreset recalled or captured a preset, before the editor is updated.
   *  Default: nothing. */
  virtual void OnPresetsModified() {}

  /** One float64 per parameter, in index order. */
  bool SerializeParams(IByteChunk& chunk) const;
  /** Reads the values back; the parameter at a cut gets Constrain(0); ends with a preset-recall reset. */
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  /** The position after one finite float64 per parameter from startPos, or -1 when they are not all there. */
  int CheckParams(const IByteChunk& chunk, int startPos) const;

  const char* GetPluginName() const { return mPluginName.Get(); }
  const char* GetProductName() const { return mProductName.Get(); }
  const char* GetMfrName() const { return mMfrName.Get(); }
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int GetPluginVersion(bool decimal) const;
  void GetPluginVersionStr(StrBuf& str) const;
  int GetHostVersion(bool decimal) const;
  void GetHostVersionStr(StrBuf& str) const;
  /** The host identity: -1 until identified, 0 for a host not in the table. */
  int GetHost() const { return mHost; }
  EAPI GetAPI() const { return mAPI; }
  const char* GetAPIStr() const;
  static const char* GetArchStr() { return "x86-64"; }
  void GetBuildInfoStr(StrBuf& str, const char* date, const char* time) const;
  const char* GetBundleID() const { return mBundleID.Get(); }
  bool HasUI() const { return mHasUI; }
  bool GetHostResizeEnabled() const { return mHostResize; }
  bool DoesStateChunks() const { return mStateChunks; }

  // Parameter groups, as the host interface lists them; the texts live in the parameters.
  int NParamGroups() const { return mParamGroups.GetSize(); }
  const char* GetParamGroupName(int idx) const { return mParamGroups.Get(idx); }
  /** Appends a group name when it is not in the list yet; returns its 1-based position. */
  int AddParamGroup(const char* name);

  // Presets: made, recalled, captured and listed on the main thread, without locks. A "free" preset holds no
  // snapshot; the making operations fill the free preset with the lowest index and do nothing when none is left.
  int NPresets() const { return mPresets.GetSize(); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  /** The name of preset idx, or "" outside the list. */
  const char* GetPresetName(int idx) const;
  /** The preset at idx, or null outside the list. */
  IPreset* GetPreset(int idx) const { return mPresets.Get(idx); }

  /** count times: the first free preset takes the current state under name ("Empty" for null). Returns how many
   *  presets were made. */
  int MakeDefaultPreset(const char* name, int count);
  /** Every preset still free takes the current state under the name "Empty". */
  void EnsureDefaultPreset() { MakeDefaultPreset("Empty", NPresets()); }
  /** A preset of one value per parameter, in index order, in the layout of SerializeParams; values of bool, int and
   *  enum parameters are truncated toward zero. False, and nothing made, when the count of values is not
   *  NParams() or no preset is free. */
  template <class... Values>
  bool MakePreset(const char* name, Values... values)
  {
    const double list[] = {0.0, ToPresetValue(values)...};
    return MakePresetFromValues(name, list + 1, static_cast<int>(sizeof...(values)));
  }
  /** A preset of the current values with nPairs (parameter index, value) pairs set over them. False, and nothing
   *  made, when the arguments are not nPairs pairs, an index names no parameter, or no preset is free. */
  template <class... IdxValuePairs>
  bool MakePresetFromNamedParams(const char* name, int nPairs, IdxValuePairs... pairs)
  {
    static_assert(sizeof...(pairs) % 2 == 0, "MakePresetFromNamedParams takes (index, value) pairs");
    const double list[] = {0.0, ToPresetValue(pairs)...};
    return MakePresetFromPairs(name, nPairs, list + 1, static_cast<int>(sizeof...(pairs)));
  }
  /** A preset whose snapshot is a copy of chunk's bytes. */
  bool MakePresetFromChunk(const char* name, const IByteChunk& chunk);
  /** A preset of size bytes decoded from base64 text (decoding stops at the first character outside the
   *  alphabet; bytes not decoded are zero). False for a negative size or when no preset is free. */
  bool MakePresetFromBlob(const char* name, const char* blob, int size);
  /** Removes every free preset; the current index is left as it is. */
  void PruneUninitializedPresets();

  /** Recalls preset idx; a free preset captures the current state under a new "user preset" name instead. False,
   *  with nothing changed, for an index outside the list or a snapshot that CheckState refuses. */
  bool RestorePreset(int idx);
  /** Recalls the first preset called name; false for a null or empty name or when there is none. */
  bool RestorePreset(const char* name);
  /** The current preset takes the current state (and name, unless null or empty). False when the current index
   *  is outside the list or the state cannot be written. */
  bool ModifyCurrentPreset(const char* name = nullptr);

  /** Appends one record per preset: int32 name length, the name, uint8 initialised flag, then the snapshot. */
  bool SerializePresets(IByteChunk& chunk) const;
  /** Reads a whole preset list written by SerializePresets, then recalls the current preset. Returns the position
   *  after the list, or -1 with nothing changed when any record is cut short or its snapshot is refused. */
  int UnserializePresets(const IByteChunk& chunk, int startPos);
  /** The position after a readable preset list at startPos, or -1; applies nothing. */
  int CheckPresets(const IByteChunk& chunk, int startPos) const;

  // Program (fxp) and bank (fxb) files: the state-chunk forms when DoesStateChunks(), else the parameter forms.
  // A refused file changes nothing. Saving writes over only a file the caller may write (see ReplaceFile).
  /** The current preset's name with the current state (or normalised parameter values) as a program file. */
  bool SavePresetAsFXP(const char* path) const;
  /** Every preset as a bank file. */
  bool SaveBankAsFXB(const char* path) const;
  bool LoadPresetFromFXP(const char* path);
  bool LoadBankFromFXB(const char* path);
  /** The bytes of the program file SavePresetAsFXP writes, appended to data. */
  bool GetFXPData(IByteChunk& data) const;
  /** The bytes of the bank file SaveBankAsFXB writes, appended to data. */
  bool GetFXBData(IByteChunk& data) const;
  /** Loads a whole program file's bytes; false, with nothing changed, when they are not one of this plug-in. */
  bool LoadPresetFromFXPData(const IByteChunk& data);
  /** Loads a whole bank file's bytes; false, with nothing changed, when they are not one of this plug-in. */
  bool LoadBankFromFXBData(const IByteChunk& data);

  // Source dumps for developers: each appends one C++ statement that remakes the current preset to a text file.
  // False when the file cannot be read or written (also when the caller may not write it); it is then left as it
  // was.
  /** MakePreset("name", value, ...); */
  bool DumpMakePresetSrc(const char* path) const;
  /** MakePresetFromNamedParams("name", n, id, value, ...); with paramIds naming the parameters in index order.
   *  False when paramIds does not hold one identifier per parameter. */
  bool DumpMakePresetFromNamedParamsSrc(const char* path, const std::vector<std::string>& paramIds) const;
  /** MakePresetFromBlob("name", "base64", size); of the current preset's snapshot; false when the current index is
   *  outside the list. */
  bool DumpPresetBlob(const char* path) const;

  // Operations on ranges and groups of parameters (immediate, on the calling thread, nobody notified).
  using ParamFunc = std::function<void(int paramIdx, IParam& param)>;
  void InitParamRange(int startIdx, int endIdx, int countStart, const char* nameFmtStr, double defaultVal,
                      double minVal, double maxVal, double step, const char* label = "", int flags = 0,
                      const char* group = "", const IParam::Shape& shape = IParam::ShapeLinear(),
                      IParam::EParamUnit unit = IParam::kUnitCustom,
                      IParam::DisplayFunc displayFunc = nullptr);
  void CloneParamRange(int cloneStartIdx, int cloneEndIdx, int startIdx, const char* searchStr = "",
                       const char* replaceStr = "", const char* newGroup = "");
  void CopyParamValues(int startIdx, int destIdx, int nParams);
  void CopyParamValues(const char* inGroup, const char* outGroup);
  void ForParamInRange(int startIdx, int endIdx, const ParamFunc& func);
  void ForParamInGroup(const char* paramGroup, const ParamFunc& func);
  void DefaultParamValues();
  void DefaultParamValues(int startIdx, int endIdx);
  void DefaultParamValues(const char* paramGroup);
  void RandomiseParamValues();
  void RandomiseParamValues(int startIdx, int endIdx);
  void RandomiseParamValues(const char* paramGroup);
  void PrintParamValues();

protected:
  /** The one reader of the parameter values, for the check and the restore alike: one float64 per parameter from
   *  startPos, each handed to visit(index, value) (0 where the chunk runs out); the position after them, or -1
   *  when the chunk ran out or visit answered false. */
  template <class Visit>
  int ReadParams(const IByteChunk& chunk, int startPos, Visit visit) const;
  /** A preset argument as a double: numbers as they are, enumerators (parameter indices) by their value. */
  template <class T>
  static double ToPresetValue(T value)
  {
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "preset values are numbers");
    if constexpr (std::is_enum<T>::value)
      return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    else
      return static_cast<double>(value);
  }
  bool MakePresetFromValues(const char* name, const double* values, int count);
  bool MakePresetFromPairs(const char* name, int nPairs, const double* pairs, int count);

  int mCurrentPresetIdx = 0;
  bool mStateChunks = false;
  StrBuf mPluginName;
  StrBuf mProductName;
  StrBuf mMfrName;
  int mUniqueID = 0;
  int mMfrID = 0;
  int mVersion = 0;
  int mHostVersion = 0;
  int mHost = -1;
  EAPI mAPI = kAPIVST3;
  StrBuf mBundleID;
  bool mHasUI = false;
  bool mHostResize = false;
  PtrList<const char> mParamGroups;
  PtrList<IPreset> mPresets;

private:
  /** One record of a preset list chunk, as read and checked. */
  struct PresetRecord
  {
    StrBuf mName;
    bool mInitialized = false;
    int mSnapshotPos = -1;
    int mSnapshotEnd = -1;
  };
  /** Reads nRecords records (at most NPresets()) at startPos, checking each snapshot with CheckState; the position
   *  after the last, or -1 when one is cut short or refused. records (when given) receives them. */
  int ReadPresetList(const IByteChunk& chunk, int startPos, int nRecords, std::vector<PresetRecord>* records) const;
  /** Reads nRecords records as ReadPresetList does and, only when they are readable, gives them to the presets from
   *  0 on (the others keep theirs) and recalls the current preset. The position after the records, or -1. */
  int LoadPresetList(const IByteChunk& chunk, int startPos, int nRecords);
  /** The free preset with the lowest index, or null. */
  IPreset* FirstFreePreset() const;
  /** preset takes the current state, and name unless it is null or empty; false, with preset unchanged, when the
   *  state cannot be written. */
  bool StoreCurrentState(IPreset& preset, const char* name) const;
  /** The end of a list or file load: recalls the current preset, or, when there is none to recall, runs the
   *  change handlers and updates the editor for the values the load set. */
  void RecallCurrentPresetAfterLoad();
};

} // namespace plug
