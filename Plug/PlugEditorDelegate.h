// IEditorDelegate: root of the plug-in object; owns the parameters and declares the plug-in <-> editor routes.
#pragma once

#include "Plug/Common/PtrList.h"
#include "Plug/PlugKeyPress.h"
#include "Plug/PlugMidi.h"
#include "Plug/PlugParameter.h"

namespace plug {

class IByteChunk;

/** Where a parameter change came from. */
enum EParamSource : int
{
  kReset = 0,
  kHost = 1,
  kPresetRecall = 2,
  kUI = 3,
  kDelegate = 4
};

/** The parameter list, the editor size with its limits, and every message route between the plug-in side
 * and the editor side. FromDelegate routes carry values to the editor; FromUI routes carry edits back.
 * Every operation but OnParamChange runs on the main thread. Each virtual says: Thread, when it is called, what
 * the default does. */
class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();

  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  /** The parameter at idx, or null outside the list. */
  IParam* GetParam(int idx) const { return mParams.Get(idx); }
  int NParams() const { return mParams.GetSize(); }

  // Editor lifetime (host interface -> delegate).

  /** Thread: main. Called when the host opens the editor in pParent. Default: OnUIOpen; no window (null). */
  virtual void* OpenWindow(void* pParent);
  /** Thread: main. Called when the host closes the editor. Default: OnUIClose. */
  virtual void CloseWindow();
  /** Thread: main. Called when the host resized the editor's parent window. Default: nothing. */
  virtual void OnParentWindowResize(int width, int height);
  /** Thread: main. Called when the editor has opened. Default: pushes every parameter's normalised value to the
   *  editor (SendParameterValueFromDelegate). */
  virtual void OnUIOpen();
  /** Thread: main. Called when the editor is about to close. Default: nothing. */
  virtual void OnUIClose() {}

  // Plug-in side notifications.

  /** Thread: audio for the host's changes inside a block, main otherwise. Called when a parameter's value
   *  changed, with where the change came from. Default: the plug-in's handler, OnParamChange(paramIdx). */
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  /** Thread: as above. The plug-in's parameter-change handler. Default: nothing. */
  virtual void OnParamChange(int paramIdx);
  /** Thread: main. Called when a parameter's value changed for the editor's sake. Default: nothing. */
  virtual void OnParamChangeUI(int paramIdx, EParamSource source);
  /** Thread: main. Called after every parameter was set at once (initialise, state, preset). Default: runs
   *  OnParamChange and OnParamChangeUI for every parameter, alternating per parameter. */
  virtual void OnParamReset(EParamSource source);
  /** Thread: main. Called when a MIDI message reaches the editor side. Default: nothing. */
  virtual void OnMidiMsgUI(const IMidiMsg& msg);
  /** Thread: main. Called when a system-exclusive message reaches the editor side. Default: nothing. */
  virtual void OnSysexMsgUI(const ISysEx& msg);
  /** Thread: main. Called with an arbitrary message from either side; true when handled. Default: false. */
  virtual bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData);
  /** Thread: main. Called after a state restore. Default: OnUIOpen (the editor shows the restored values). */
  virtual void OnRestoreState();
  /** Thread: main. Called with a key the editor did not take; true when handled. Default: false. */
  virtual bool OnKeyDown(const IKeyPress& key);
  /** Thread: main. As OnKeyDown, for a released key. Default: false. */
  virtual bool OnKeyUp(const IKeyPress& key);

  // Plug-in -> editor routes.

  /** Thread: main. Called to set the value of the controls tagged ctrlTag. Default: nothing. */
  virtual void SendControlValueFromDelegate(int ctrlTag, double normalizedValue);
  /** Thread: main. Called to send a message to the control tagged ctrlTag. Default: OnMessage. */
  virtual void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0, const void* pData = nullptr);
  /** Thread: main. Called to send a message to the editor. Default: OnMessage with no control. */
  virtual void SendArbitraryMsgFromDelegate(int msgTag, int dataSize = 0, const void* pData = nullptr);
  /** Thread: main. Called to hand a MIDI message to the editor. Default: OnMidiMsgUI. */
  virtual void SendMidiMsgFromDelegate(const IMidiMsg& msg);
  /** Thread: main. Called to hand a system-exclusive message to the editor. Default: OnSysexMsgUI. */
  virtual void SendSysexMsgFromDelegate(const ISysEx& msg);
  /** Thread: main. Called to show a parameter's value in the editor. Default: OnParamChangeUI (source
   *  delegate). */
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);

  // Editor -> plug-in routes.

  /** Thread: main. Called when the editor changed many parameters at once. Default: nothing. */
  virtual void DirtyParametersFromUI() {}
  /** Thread: main. Called when the user starts editing a parameter (the host's begin edit). No default. */
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  /** Thread: main. Called with each value of an edit. Default: sets the parameter (an index outside the list is
   *  ignored) and runs OnParamChangeUI (source UI). */
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  /** Thread: main. Called when the user ends editing a parameter (the host's end edit). No default. */
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  /** Thread: main. Called when the editor asks for a new size; true when granted. Default: false. */
  virtual bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize);
  /** Thread: main. Called with a MIDI message from the editor. Default: nothing. */
  virtual void SendMidiMsgFromUI(const IMidiMsg& msg);
  /** Thread: main. Called with a system-exclusive message from the editor. Default: nothing. */
  virtual void SendSysexMsgFromUI(const ISysEx& msg);
  /** Thread: main. Called with an arbitrary message from the editor. Default: nothing. */
  virtual void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = -1, int dataSize = 0, const void* pData = nullptr);
  /** Thread: main. Called to queue a MIDI message for the audio thread. Default: nothing. */
  virtual void DeferMidiMsg(const IMidiMsg& msg);
  /** Thread: main. Called to queue a system-exclusive message for the audio thread. Default: nothing. */
  virtual void DeferSysexMsg(const ISysEx& msg);

  // Editor record in the state.

  /** Thread: main. Called when the state is written; appends the editor record. Default: nothing, true. */
  virtual bool SerializeEditorState(IByteChunk& chunk) const;
  /** Thread: main. Called when the state is restored; reads the editor record from startPos and answers the
   *  position after it (-1 when the chunk ran out). Default: reads nothing, startPos. */
  virtual int UnserializeEditorState(const IByteChunk& chunk, int startPos);
  /** Thread: main. Called when the display's scale changed. Default: nothing. */
  virtual void SetScreenScale(float scale);

  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  void SetEditorSize(int width, int height)
  {
    mEditorWidth = width;
    mEditorHeight = height;
  }
  /** Stores the limits of host- and handle-driven resizing; each pair is put in order. */
  void SetSizeConstraints(int widthLo, int widthHi, int heightLo, int heightHi);
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }

private:
  PtrList<IParam> mParams;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
  int mMinWidth = 10;
  int mMaxWidth = 100000;
  int mMinHeight = 10;
  int mMaxHeight = 100000;
};

} // namespace plug
