// IControl: the base of every element of the editor: rectangles, parameter values, flags and the value road.
#pragma once

#include "Graphics/GraphicsConstants.h"
#include "Graphics/GraphicsTypes.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/PlugKeyPress.h"
#include "Plug/PlugMidi.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace plug {

class IParam;

namespace graphics {

class Graphics;
class GraphicsEditorDelegate;
class IPopupMenu;

/** One element of the editor. It draws itself into mRect, receives the mouse in mTargetRect and shows a list of
 * normalised values (0..1), each linked to a parameter index or -1. Values from the plug-in never trigger the
 * action and are ignored while the mouse holds the control; values from the user reach the host through
 * SetDirty(true, ...). The engine owns attached controls. Main thread only. */
class IControl
{
public:
  using ActionFunc = std::function<void(IControl*)>;
  using AnimationFunc = std::function<void(IControl*)>;
  using GestureFunc = std::function<void(IControl*, const IGestureInfo&)>;

  /** One value linked to paramIdx. */
  IControl(const IRECT& bounds, int paramIdx = -1, ActionFunc action = nullptr);
  /** One value per parameter index, in order; an empty list gives a control without values. */
  IControl(const IRECT& bounds, std::initializer_list<int> params, ActionFunc action = nullptr);
  /** One value without a parameter. */
  IControl(const IRECT& bounds, ActionFunc action);
  /** Thread: main. Called when the engine removes the control or closes. Default: releases what it owns. */
  virtual ~IControl() = default;

  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // ---- Input, from the engine's dispatch (coordinates in user-interface units) ----

  /** Thread: main. Called when a press lands on the control. Default: the right button prompts for the value. */
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  /** Thread: main. Called when the button that pressed the control is released anywhere. Default: nothing. */
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  /** Thread: main. Called when the pointer that holds the control moves. Default: nothing. */
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  /** Thread: main. Called when a double click lands on the control. Default: the value under the pointer goes
   * back to its parameter's default. */
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  /** Thread: main. Called when the wheel turns over the control (or while it is held). Default: nothing. */
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  /** Thread: main. Called when a key goes down over the control. Default: not handled (false). */
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  /** Thread: main. Called when a key goes up over the control. Default: not handled (false). */
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  /** Thread: main. Called on every hover move over the control. Default: marks the control dirty on entry. */
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  /** Thread: main. Called when the hover leaves the control or the editor. Default: dirty when it was over. */
  virtual void OnMouseOut();
  /** Thread: main. Called when a touch that holds the control is cancelled. Default: nothing. */
  virtual void OnTouchCancelled(float x, float y, const IMouseMod& mod);
  /** Thread: main. Called when text is dropped on the control. Default: nothing. */
  virtual void OnDrop(const char* str);
  /** Thread: main. Called when a recognised gesture lands on the control. Default: runs the handler attached for
   * its kind; answers whether one ran. */
  virtual bool OnGesture(const IGestureInfo& info);

  // ---- Lifecycle and messages ----

  /** Thread: main. Called at attachment and when the screen scale changes. Default: nothing. */
  virtual void OnRescale();
  /** Thread: main. Called at attachment, after the rectangle changed and on every editor resize. Default:
   * nothing. */
  virtual void OnResize();
  /** Thread: main. Called first at attachment, after the engine pointers are set. Default: nothing. */
  virtual void OnInit();
  /** Thread: main. Called when AttachControl has appended the control. Default: nothing. */
  virtual void OnAttached();
  /** Thread: main. Called when the plug-in sends the control a message. Default: nothing. */
  virtual void OnMsgFromDelegate(int msgTag, int dataSize, const void* pData);
  /** Thread: main. Called with each MIDI message from the plug-in when mWantsMidi is set. Default: nothing. */
  virtual void OnMidi(const IMidiMsg& msg);
  /** Thread: main. Called before the host's context menu for the control's parameter opens. Default: adds no
   * item. */
  virtual void CreateContextMenu(IPopupMenu& contextMenu);
  /** Thread: main. Called when a value prompt's menu closes (null: nothing chosen). Default: applies the chosen
   * index as the parameter's plain value. */
  virtual void OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx);
  /** Thread: main. Called when a text entry without a parameter ends. Default: nothing. */
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  /** Thread: main. Called when the user chose one of the control's context-menu items. Default: nothing. */
  virtual void OnContextSelection(int itemSelected);
  /** Thread: main. Called once per frame from the engine's poll. Default: nothing. */
  virtual void OnGUIIdle();

  // ---- Drawing ----

  /** Thread: main. Called when the control is redrawn, clipped to a dirty region. Default: none (pure). */
  virtual void Draw(Graphics& g) = 0;
  /** Thread: main. Called by controls that show the parameter highlight. Default: a small dot in the top-right
   * corner while highlighted. */
  virtual void DrawPTHighlight(Graphics& g);

  // ---- Values ----

  /** Thread: main. Called to link a value to a parameter. Default: stores it and marks the control dirty. */
  virtual void SetParamIdx(int paramIdx, int valIdx = 0);
  /** Thread: main. Called to learn which value a position edits. Default: 0 for one value, else -1. */
  virtual int GetValIdxForPos(float x, float y) const;
  /** Thread: main. Called when the plug-in pushes a value. Default: ignored while held or unchanged, else stored
   * and marked dirty without the action. */
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  /** Thread: main. Called when the user typed or picked a value. Default: a changed value is stored and sent. */
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  /** Thread: main. Called on a double click and by code. Default: the parameter defaults are stored and sent. */
  virtual void SetValueToDefault(int valIdx = -1);
  /** Thread: main. Called to store a value (-1: every value). Default: stores it, nothing else. */
  virtual void SetValue(double value, int valIdx = 0);
  /** Thread: main. Called to replace the text style. Default: stores it, no redraw. */
  virtual void SetText(const IText& text);
  /** Thread: main. Called to move the control. Default: moves both rectangles, keeping the hit offset. */
  virtual void SetPosition(float x, float y);
  /** Thread: main. Called to resize the control. Default: both rectangles from the top-left corner. */
  virtual void SetSize(float width, float height);
  /** Thread: main. Called to show or hide the control. Default: stores it and marks the control dirty. */
  virtual void Hide(bool hide);
  /** Thread: main. Called to disable or enable the control. Default: draws it at weight 0.25 while disabled. */
  virtual void SetDisabled(bool disable);
  /** Thread: main. Called by hit testing. Default: mTargetRect contains the point (never when all zero). */
  virtual bool IsHit(float x, float y) const;
  /** Thread: main. Called when a value changed; with triggerAction the value reaches the plug-in, the peers and
   * the action. Default: clamps and stores the values, marks the control dirty. */
  virtual void SetDirty(bool triggerAction, int valIdx = -1);
  /** Thread: main. Called before each frame is drawn. Default: clears the dirty flag. */
  virtual void SetClean();
  /** Thread: main. Called by the redraw poll. Default: true while animating, else the dirty flag. */
  virtual bool IsDirty();
  /** Thread: main. Called to make the value follow a pointer inside bounds. Default: see the engine docs. */
  virtual void SnapToMouse(float x, float y, EDirection direction, const IRECT& bounds, int valIdx = -1,
                           double minClip = 0.0, double maxClip = 1.0);
  /** Thread: main. Called by an animation function when it is done. Default: stops the animation, marks the
   * control dirty and runs the animation-end action. */
  virtual void OnEndAnimation();

  // ---- Queries ----

  /** The parameter index of a value; -1 for none or an index outside the list. */
  int GetParamIdx(int valIdx = 0) const;
  /** The parameter of a value from the delegate's list, or null. */
  IParam* GetParam(int valIdx = 0) const;
  /** The first value index linked to paramIdx, or -1. */
  int LinkedToParam(int paramIdx) const;
  /** The stored normalised value; 0 for an index outside the list. */
  double GetValue(int valIdx = 0) const;
  int NVals() const { return static_cast<int>(mValues.size()); }

  const IRECT& GetRect() const { return mRect; }
  const IRECT& GetTargetRect() const { return mTargetRect; }
  /** The drawing rectangle; clears the hover flag and runs OnResize. */
  void SetRect(const IRECT& bounds);
  /** The hit rectangle; clears the hover flag. */
  void SetTargetRect(const IRECT& bounds);
  /** Both rectangles; clears the hover flag and runs OnResize. */
  void SetTargetAndDrawRects(const IRECT& bounds);

  // ---- Callables and animation ----

  void SetActionFunction(ActionFunc func) { mActionFunc = std::move(func); }
  void SetAnimationEndActionFunction(ActionFunc func) { mAnimationEndActionFunc = std::move(func); }
  ActionFunc GetActionFunction() const { return mActionFunc; }
  /** Stores the animation function and starts a phase of duration milliseconds. */
  void SetAnimation(AnimationFunc func, int duration);
  AnimationFunc GetAnimationFunction() const { return mAnimationFunc; }
  bool IsAnimating() const { return static_cast<bool>(mAnimationFunc); }
  void StartAnimation(int duration);
  /** 0 without an animation, else the elapsed part of the phase (not clamped: above 1 once it has passed). */
  double GetAnimationProgress() const;
  /** Runs the animation function once, when there is one. */
  void Animate();

  /** Stores a handler for a gesture kind (the first one stays) and registers the kind with the engine. */
  IControl* AttachGestureRecognizer(EGestureType type, GestureFunc func);
  bool HasGestureFuncs() const { return !mGestureFuncs.empty(); }
  EGestureType GetLastGesture() const { return mLastGesture; }

  // ---- Prompts and highlight ----

  /** Opens the value prompt for a value, when prompts are allowed and it has a parameter. */
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);
  /** Colour 0 red, 1 blue, 2 green, 3 yellow; any other index keeps the colour. */
  void SetPTParameterHighlight(bool isHighlighted, int colorIdx);
  bool GetPTParameterHighlighted() const { return mPTHighlighted; }

  // ---- Flags and fields ----

  bool IsHidden() const { return mHidden; }
  bool IsDisabled() const { return mDisabled; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseOverWhenDisabled() const { return mMouseOverWhenDisabled; }
  void SetMouseOverWhenDisabled(bool allow) { mMouseOverWhenDisabled = allow; }
  bool GetMouseEventsWhenDisabled() const { return mMouseEventsWhenDisabled; }
  void SetMouseEventsWhenDisabled(bool allow) { mMouseEventsWhenDisabled = allow; }
  bool GetWantsMidi() const { return mWantsMidi; }
  void SetWantsMidi(bool wants) { mWantsMidi = wants; }
  bool GetWantsMultiTouch() const { return mWantsMultiTouch; }
  void SetWantsMultiTouch(bool wants) { mWantsMultiTouch = wants; }
  bool GetDisablePrompt() const { return mDisablePrompt; }
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetPromptShowsParamLabel() const { return mPromptShowsParamLabel; }
  void SetPromptShowsParamLabel(bool show) { mPromptShowsParamLabel = show; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  int GetTextEntryLength() const { return mTextEntryLength; }
  void SetTextEntryLength(int length) { mTextEntryLength = length; }
  const IText& GetText() const { return mText; }
  const IBlend& GetBlend() const { return mBlend; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }
  const char* GetTooltip() const { return mTooltip.Get(); }
  void SetTooltip(const char* tooltip) { mTooltip.Set(tooltip); }
  const char* GetGroup() const { return mGroup.Get(); }
  void SetGroup(const char* group) { mGroup.Set(group); }

  /** The engine sets both when it takes the control. */
  void SetDelegate(GraphicsEditorDelegate& dlg) { mDelegate = &dlg; }
  void SetGraphics(Graphics* graphics) { mGraphics = graphics; }
  GraphicsEditorDelegate* GetDelegate() const { return mDelegate; }
  Graphics* GetUI() const { return mGraphics; }

protected:
  /** Milliseconds of the engine's clock, or of the monotonic clock before attachment. */
  double TimeMs() const;

  IRECT mRect;
  IRECT mTargetRect;
  StrBuf mGroup;
  IText mText;
  IBlend mBlend;
  int mTextEntryLength = 7;
  bool mDirty = true;
  bool mHidden = false;
  bool mDisabled = false;
  bool mDisablePrompt = true;
  bool mDblAsSingleClick = false;
  bool mMouseOverWhenDisabled = false;
  bool mMouseEventsWhenDisabled = false;
  bool mIgnoreMouse = false;
  bool mWantsMidi = false;
  bool mWantsMultiTouch = false;
  bool mPromptShowsParamLabel = false;
  bool mMouseIsOver = false;
  StrBuf mTooltip;
  IColor mPTHighlightColor = COLOR_RED;
  bool mPTHighlighted = false;

private:
  GraphicsEditorDelegate* mDelegate = nullptr;
  Graphics* mGraphics = nullptr;
  ActionFunc mActionFunc;
  ActionFunc mAnimationEndActionFunc;
  AnimationFunc mAnimationFunc;
  double mAnimationStartTime = 0.0;
  double mAnimationDuration = 0.0;
  std::vector<ParamTuple> mValues;
  std::map<EGestureType, GestureFunc> mGestureFuncs;
  EGestureType mLastGesture = EGestureType::Unknown;
};

} // namespace graphics
} // namespace plug
