// IControl: the value road between a control and its parameters, default input reactions, geometry, animation.
#include "Graphics/IControl.h"

#include "Graphics/Graphics.h"
#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IPopupMenu.h"
#include "Plug/PlugParameter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace plug {
namespace graphics {

IControl::IControl(const IRECT& bounds, int paramIdx, ActionFunc action)
: mRect(bounds), mTargetRect(bounds), mActionFunc(std::move(action))
{
  mValues.emplace_back(paramIdx, 0.0);
}

// With an empty list NVals() is 0: every GetValue returns 0.0, SetValue and SetDirty touch no
// value, and GetParamIdx answers -1 for any index.
IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, ActionFunc action)
: mRect(bounds), mTargetRect(bounds), mActionFunc(std::move(action))
{
  for (int paramIdx : params)
    mValues.emplace_back(paramIdx, 0.0);
}

IControl::IControl(const IRECT& bounds, ActionFunc action)
: IControl(bounds, -1, std::move(action))
{
}

// ---- Queries ----

int IControl::GetParamIdx(int valIdx) const
{
  // Any index outside the list gives -1, e.g. valIdx 2 on a control with two values.
  return (valIdx >= 0 && valIdx < NVals()) ? mValues[static_cast<size_t>(valIdx)].idx : -1;
}

IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  // Both a linked parameter and a delegate are needed, so this is null until the engine has called
  // SetDelegate.
  return (paramIdx >= 0 && mDelegate) ? mDelegate->GetParam(paramIdx) : nullptr;
}

int IControl::LinkedToParam(int paramIdx) const
{
  // The first match wins: when two values share a parameter index, the lower value index is
  // returned.
  for (int valIdx = 0; valIdx < NVals(); ++valIdx)
    if (mValues[static_cast<size_t>(valIdx)].idx == paramIdx)
      return valIdx;
  return -1;
}

double IControl::GetValue(int valIdx) const
{
  return (valIdx >= 0 && valIdx < NVals()) ? mValues[static_cast<size_t>(valIdx)].value : 0.0;
}

// ---- The value road ----

void IControl::SetValue(double value, int valIdx)
{
  // -1 writes every value; any other index outside the list is silently ignored. No clamping
  // happens here; SetDirty clamps later.
  if (valIdx == -1)
  {
    for (ParamTuple& tuple : mValues)
      tuple.value = value;
  }
  else if (valIdx >= 0 && valIdx < NVals())
  {
    mValues[static_cast<size_t>(valIdx)].value = value;
  }
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  // With one value, every index (including -1 or one out of range) means that value, so a
  // single-value control always clamps and sends it.
  if (NVals() == 1)
    valIdx = 0;

  // Unlinked values or a missing delegate skip both the host and the peers; the peers are updated
  // only after the delegate has the value.
  auto informPlugin = [this](int idx) {
    const int paramIdx = GetParamIdx(idx);
    if (paramIdx < 0 || !mDelegate)
      return;
    mDelegate->SendParameterValueFromUI(paramIdx, GetValue(idx));
    if (mGraphics)
      mGraphics->UpdatePeers(this, idx);
  };

  if (valIdx >= 0 && valIdx < NVals())
  {
    // Clamping before sending keeps what reaches the host within 0..1, e.g. 1.2 becomes 1.0 and
    // -0.3 becomes 0.0.
    SetValue(std::clamp(GetValue(valIdx), 0.0, 1.0), valIdx);
    if (triggerAction)
      informPlugin(valIdx);
  }
  else if (valIdx == -1)
  {
    // Every value is clamped before any is sent, so the host and the peers only ever see clamped
    // values.
    for (int idx = 0; idx < NVals(); ++idx)
      SetValue(std::clamp(GetValue(idx), 0.0, 1.0), idx);
    if (triggerAction)
      for (int idx = 0; idx < NVals(); ++idx)
        informPlugin(idx);
  }
  // The flag is set even when valIdx matched neither branch, and the action below still runs then.
  mDirty = true;

  // The action runs after the host was told, and also for values with no parameter.
  if (triggerAction && mActionFunc)
    mActionFunc(this);
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // A control the mouse holds follows the mouse, not the host.
  if (mGraphics && mGraphics->ControlIsCaptured(this))
    return;
  // An exact repeat is dropped so repeated pushes from the plug-in cause no redraw; a new one is
  // clamped and marked dirty without the action.
  if (GetValue(valIdx) == value)
    return;
  SetValue(value, valIdx);
  SetDirty(false, -1);
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  // Only a changed value is stored and then sent on its own index.
  if (GetValue(valIdx) == value)
    return;
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  // Values whose parameter is missing keep their current value, yet SetDirty still clamps, sends
  // the linked ones and runs the action.
  if (NVals() == 1)
    valIdx = 0;
  auto setDefault = [this](int idx) {
    if (const IParam* param = GetParam(idx))
      SetValue(param->GetDefault(true), idx);
  };
  if (valIdx == -1)
    for (int idx = 0; idx < NVals(); ++idx)
      setDefault(idx);
  else
    setDefault(valIdx);
  SetDirty(true, valIdx);
}

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  // The stored value is kept as it is; the control is only redrawn, nothing is sent.
  mValues[static_cast<size_t>(valIdx)].idx = paramIdx;
  SetDirty(false, -1);
}

int IControl::GetValIdxForPos(float, float) const
{
  // A control with several values answers -1, which makes a double click reset all of them and
  // makes the right-click prompt return without opening.
  return NVals() == 1 ? 0 : -1;
}

// ---- Default input reactions ----

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Only the right button prompts; the left button does nothing by default.
  if (mod.R)
    PromptUserInput(GetValIdxForPos(x, y));
}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod&)
{
  SetValueToDefault(GetValIdxForPos(x, y));
}

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}
bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }
bool IControl::OnKeyUp(float, float, const IKeyPress&) { return false; }

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  // The guard makes only the entry (and, in OnMouseOut, the exit) mark the control dirty, not
  // every hover move.
  if (mMouseIsOver)
    return;
  mMouseIsOver = true;
  SetDirty(false, -1);
}

void IControl::OnMouseOut()
{
  if (!mMouseIsOver)
    return;
  mMouseIsOver = false;
  SetDirty(false, -1);
}

void IControl::OnTouchCancelled(float, float, const IMouseMod&) {}
void IControl::OnDrop(const char*) {}

bool IControl::OnGesture(const IGestureInfo& info)
{
  auto handler = mGestureFuncs.find(info.type);
  if (handler == mGestureFuncs.end())
    return false;
  // The kind is stored before the handler runs, so the handler can read it through GetLastGesture.
  mLastGesture = info.type;
  handler->second(this, info);
  return true;
}

void IControl::OnRescale() {}
void IControl::OnResize() {}
void IControl::OnInit() {}
void IControl::OnAttached() {}
void IControl::OnMsgFromDelegate(int, int, const void*) {}
void IControl::OnMidi(const IMidiMsg&) {}
void IControl::CreateContextMenu(IPopupMenu&) {}

void IControl::OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx)
{
  // A null menu means nothing was chosen; negative indices and disabled prompts are ignored too.
  if (!pSelectedMenu || mDisablePrompt || valIdx < 0)
    return;
  if (const IParam* param = GetParam(valIdx))
    SetValueFromUserInput(param->ToNormalized(pSelectedMenu->GetChosenItemIdx()), valIdx);
}

void IControl::OnTextEntryCompletion(const char*, int) {}
void IControl::OnContextSelection(int) {}
void IControl::OnGUIIdle() {}

// ---- Drawing and state ----

void IControl::DrawPTHighlight(Graphics& g)
{
  // A dot of radius 2 centred 5 units in from the top-right corner of mRect.
  if (mPTHighlighted)
    g.FillCircle(mPTHighlightColor, mRect.R - 5.f, mRect.T + 5.f, 2.f);
}

void IControl::SetText(const IText& text)
{
  mText = text;
}

void IControl::Hide(bool hide)
{
  mHidden = hide;
  SetDirty(false, -1);
}

void IControl::SetDisabled(bool disable)
{
  // Enabling sets the weight back to 1.0, replacing any weight given through SetBlend.
  mBlend.mWeight = disable ? 0.25f : 1.f;
  mDisabled = disable;
  SetDirty(false, -1);
}

bool IControl::IsHit(float x, float y) const
{
  // Half-open, and an all-zero hit rectangle is never hit.
  return mTargetRect.Contains(x, y);
}

void IControl::SetClean()
{
  mDirty = false;
}

bool IControl::IsDirty()
{
  // While an animation function is set, every poll sees the control dirty, whatever SetClean did.
  return mAnimationFunc ? true : mDirty;
}

// ---- Geometry ----

void IControl::SetRect(const IRECT& bounds)
{
  mRect = bounds;
  // The pointer may no longer be over the new rectangle; the next OnMouseOver sets the flag again
  // and marks the control dirty.
  mMouseIsOver = false;
  OnResize();
}

void IControl::SetTargetRect(const IRECT& bounds)
{
  mTargetRect = bounds;
  mMouseIsOver = false;
}

void IControl::SetTargetAndDrawRects(const IRECT& bounds)
{
  mRect = mTargetRect = bounds;
  mMouseIsOver = false;
  OnResize();
}

void IControl::SetPosition(float x, float y)
{
  // Negative positions are clamped to 0. The offsets are taken before SetRect moves mRect: with
  // mRect (10,10,50,50) and target (12,14,48,46), SetPosition(100,0) gives mRect (100,0,140,40)
  // and target (102,4,138,36).
  x = std::max(x, 0.f);
  y = std::max(y, 0.f);
  const float offsetL = mTargetRect.L - mRect.L;
  const float offsetT = mTargetRect.T - mRect.T;
  SetRect(IRECT(x, y, x + mRect.W(), y + mRect.H()));
  const float targetW = mTargetRect.W();
  const float targetH = mTargetRect.H();
  SetTargetRect(IRECT(mRect.L + offsetL, mRect.T + offsetT, mRect.L + offsetL + targetW, mRect.T + offsetT + targetH));
}

void IControl::SetSize(float width, float height)
{
  width = std::max(width, 0.f);
  height = std::max(height, 0.f);
  // Both rectangles become equal, so any offset between the hit and drawing rectangles is dropped.
  SetTargetAndDrawRects(IRECT(mRect.L, mRect.T, mRect.L + width, mRect.T + height));
}

void IControl::SnapToMouse(float x, float y, EDirection direction, const IRECT& bounds, int valIdx, double minClip,
                           double maxClip)
{
  // The pointer is clamped into bounds; vertical values rise upward, e.g. bounds T 0, height 200
  // and y 50 give 0.75, then rounded to steps of 0.001 and clipped to minClip..maxClip.
  x = std::clamp(x, bounds.L, bounds.R);
  y = std::clamp(y, bounds.T, bounds.B);
  double v = direction == EDirection::Horizontal ? (x - bounds.L) / static_cast<double>(bounds.W())
                                                 : 1.0 - (y - bounds.T) / static_cast<double>(bounds.H());
  v = std::round(v / 0.001) * 0.001;
  v = std::min(std::max(minClip, v), maxClip);
  // A negative valIdx writes every value.
  SetValue(v, valIdx < 0 ? -1 : valIdx);
  SetDirty(true, valIdx);
}

// ---- Animation ----

double IControl::TimeMs() const
{
  // The engine's timestamp is scaled by 1000 into milliseconds.
  if (mGraphics)
    return mGraphics->GetTimestamp() * 1000.0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void IControl::SetAnimation(AnimationFunc func, int duration)
{
  mAnimationFunc = std::move(func);
  StartAnimation(duration);
}

void IControl::StartAnimation(int duration)
{
  mAnimationStartTime = TimeMs();
  mAnimationDuration = duration;
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimationFunc)
    return 0.0;
  // A phase of no length is over at once (and must not divide by zero into NaN, which no test of the progress
  // would ever see as finished).
  if (mAnimationDuration <= 0.0)
    return std::numeric_limits<double>::infinity();
  // E.g. 250 ms elapsed in a 500 ms phase gives 0.5; past the end it exceeds 1.
  return (TimeMs() - mAnimationStartTime) / mAnimationDuration;
}

void IControl::Animate()
{
  if (!mAnimationFunc)
    return;
  // A copy runs: the function may end or replace the animation while it runs.
  const AnimationFunc func = mAnimationFunc;
  func(this);
}

void IControl::OnEndAnimation()
{
  // Clearing the function first lets IsDirty fall back to the flag, so SetDirty guarantees one
  // final frame; the end action runs last and may start a new animation.
  mAnimationFunc = nullptr;
  SetDirty(false, -1);
  if (mAnimationEndActionFunc)
    mAnimationEndActionFunc(this);
}

IControl* IControl::AttachGestureRecognizer(EGestureType type, GestureFunc func)
{
  // emplace keeps an existing handler for the same kind; the kind is registered only once the
  // engine is set.
  mGestureFuncs.emplace(type, std::move(func));
  if (mGraphics)
    mGraphics->AttachGestureRecognizer(type);
  return this;
}

// ---- Prompts and highlight ----

void IControl::PromptUserInput(int valIdx)
{
  const IParam* param = valIdx >= 0 ? GetParam(valIdx) : nullptr;
  if (!param || mDisablePrompt || !mGraphics)
    return;
  // Parameters with display texts prompt over the whole rectangle; others get a 40 by 16 box
  // around the centre, e.g. centre (100,50) gives (80,42,120,58).
  const IRECT bounds = param->NDisplayTexts() > 0
                         ? mRect
                         : IRECT(mRect.CentreX() - 20.f, mRect.CentreY() - 8.f, mRect.CentreX() + 20.f,
                                 mRect.CentreY() + 8.f);
  mGraphics->PromptUserInput(*this, bounds, valIdx);
  SetDirty(false, -1);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  const IParam* param = valIdx >= 0 ? GetParam(valIdx) : nullptr;
  // Unlike the overload above, this one does not mark the control dirty.
  if (!param || mDisablePrompt || !mGraphics)
    return;
  mGraphics->PromptUserInput(*this, bounds, valIdx);
}

void IControl::SetPTParameterHighlight(bool isHighlighted, int colorIdx)
{
  // An unknown index keeps the previous colour, but the highlight flag is still updated and the
  // control redrawn.
  switch (colorIdx)
  {
    case 0: mPTHighlightColor = COLOR_RED; break;
    case 1: mPTHighlightColor = COLOR_BLUE; break;
    case 2: mPTHighlightColor = COLOR_GREEN; break;
    case 3: mPTHighlightColor = COLOR_YELLOW; break;
    default: break;
  }
  mPTHighlighted = isHighlighted;
  SetDirty(false, -1);
}

} // namespace graphics
} // namespace plug
