// IPluginBase: the plug-in's identity, its presets and the serialisation of its parameter values.
#pragma once

#include "Graphics/GraphicsEditorDelegate.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/PlugConfig.h"
#include "Plug/PlugPreset.h"

#include <functional>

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
  /** Thread: main. Called when the current preset changed, to tell the host. Default: nothing. */
  virtual void InformHostOfPresetChange() {}
  /** Thread: main. Called when a preset was modified. Default: nothing. */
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

  // Presets.
  int NPresets() const { return mPresets.GetSize(); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  /** The name of preset idx, or "" outside the list. */
  const char* GetPresetName(int idx) const;
  IPreset* GetPreset(int idx) const { return mPresets.Get(idx); }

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
};

} // namespace plug
