// Graphics: input dispatch: hit testing, capture, host edit gestures, hover, wheel, keys, drag resize, gestures.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IControl.h"
#include "Graphics/IEngineControls.h"
#include "Graphics/IPromptControls.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

// ---- Hit testing and capture ----

int Graphics::GetMouseControlIdx(float x, float y, bool mouseOver)
{
  if (mouseOver && !mEnableMouseOver)
    return -1;
  // The background at index 0 takes presses but is never hovered.
  const int lowest = mouseOver ? 1 : 0;
  for (int idx = NControls() - 1; idx >= lowest; --idx)
  {
    IControl* control = mControls.Get(idx);
    if (control->IsHidden() || control->GetIgnoreMouse())
      continue;
    if (control->IsDisabled() &&
        !(mouseOver ? control->GetMouseOverWhenDisabled() : control->GetMouseEventsWhenDisabled()))
      continue;
    if (control->IsHit(x, y))
      return idx;
  }
  return -1;
}

IControl* Graphics::SpecialControlAt(float x, float y) const
{
  if (mPopupControl && mPopupControl->IsShowing())
    return mPopupControl;
  if (mTextEntryControl && mTextEntryControl->IsEditing())
    return mTextEntryControl;
  if (mCornerResizer && mCornerResizer->GetRect().Contains(x, y))
    return mCornerResizer;
  if (mFPSDisplay && mFPSDisplay->GetRect().Contains(x, y))
    return mFPSDisplay;
  return nullptr;
}

IControl* Graphics::GetMouseControl(float x, float y, bool capture, bool mouseOver, uint64_t touchID)
{
  auto captured = mCaptures.find(touchID);
  if (captured != mCaptures.end())
    return captured->second.mControl;

  int idx = -1;
  IControl* control = SpecialControlAt(x, y);
  if (!control)
  {
    idx = GetMouseControlIdx(x, y, mouseOver);
    control = mControls.Get(idx);
  }

  if (capture && control)
  {
    if (mEnableMultiTouch && ControlIsCaptured(control) && !control->GetWantsMultiTouch())
      return nullptr;
    mCaptures.emplace(touchID, Capture{control, {}});
  }

  if (mouseOver)
    mMouseOverIdx = idx;
  return control;
}

bool Graphics::ControlIsCaptured(const IControl* control) const
{
  for (const auto& capture : mCaptures)
    if (capture.second.mControl == control)
      return true;
  return false;
}

void Graphics::GetTouches(const IControl* control, std::vector<uint64_t>& touchIDs) const
{
  for (const auto& capture : mCaptures)
    if (capture.second.mControl == control)
      touchIDs.push_back(capture.first);
}

void Graphics::EndCaptureEdits(Capture& capture)
{
  // Taken out first: ending an edit may reach code that releases captures again.
  const std::vector<int> params = std::move(capture.mEditedParams);
  capture.mEditedParams.clear();
  for (int paramIdx : params)
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
}

void Graphics::DropCapture(uint64_t touchID)
{
  // The control may have released the captures itself (a resize or a removal) while it handled the event.
  auto captured = mCaptures.find(touchID);
  if (captured == mCaptures.end())
    return;
  Capture capture = std::move(captured->second);
  mCaptures.erase(captured);
  EndCaptureEdits(capture);
}

void Graphics::ReleaseMouseCapture()
{
  // A capture can be dropped before its release (a resize, a removed control, a popup): the host edit that its
  // press began still ends, so the host never sees an open gesture.
  std::map<uint64_t, Capture> captures;
  captures.swap(mCaptures);
  for (auto& capture : captures)
    EndCaptureEdits(capture.second);
  if (mCursorHidden)
    HideMouseCursor(false, true);
}

void Graphics::BeginEdits(IControl* control, uint64_t touchID)
{
  auto captured = mCaptures.find(touchID);
  // A second press while the pointer already holds the control began its edits already.
  if (captured != mCaptures.end() && !captured->second.mEditedParams.empty())
    return;
  for (int valIdx = 0; valIdx < control->NVals(); ++valIdx)
  {
    const int paramIdx = control->GetParamIdx(valIdx);
    if (paramIdx < 0)
      continue;
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    if (captured != mCaptures.end())
      captured->second.mEditedParams.push_back(paramIdx);
  }
}

// ---- Pointer events ----

void Graphics::OnMouseDown(const std::vector<IMouseInfo>& points)
{
  if (points.size() == 1)
  {
    mMouseDownX = points[0].x;
    mMouseDownY = points[0].y;
  }

  for (const IMouseInfo& point : points)
  {
    IControl* control = GetMouseControl(point.x, point.y, true, false, point.ms.touchID);
    if (!control)
      continue;
    const int valIdx = std::max(0, control->GetValIdxForPos(point.x, point.y));
    const int paramIdx = control->GetParamIdx(valIdx);

    if (point.ms.R && paramIdx >= 0)
    {
      ReleaseMouseCapture();
      PopupHostContextMenuForParam(control, paramIdx, point.x, point.y);
      return;
    }

    BeginEdits(control, point.ms.touchID);
    control->OnMouseDown(point.x, point.y, point.ms);
  }
}

void Graphics::OnMouseUp(const std::vector<IMouseInfo>& points)
{
  if (!mCaptures.empty())
  {
    for (const IMouseInfo& point : points)
    {
      auto captured = mCaptures.find(point.ms.touchID);
      if (captured == mCaptures.end())
        continue;
      captured->second.mControl->OnMouseUp(point.x, point.y, point.ms);
      DropCapture(point.ms.touchID);
    }
  }

  if (mResizingInProgress)
    EndDragResize();

  if (points.size() == 1 && points[0].ms.touchID == 0)
    OnMouseOver(points[0].x, points[0].y, points[0].ms);
}

void Graphics::OnMouseDrag(const std::vector<IMouseInfo>& points)
{
  if (mResizingInProgress && points.size() == 1)
  {
    OnDragResize(points[0].x, points[0].y);
    return;
  }
  if (mCaptures.empty())
    return;

  if (mTextEntryTarget)
  {
    // While a text entry is open only the in-engine field follows drags; a platform field takes none.
    if (mTextEntryControl)
      for (const IMouseInfo& point : points)
        if (point.dX != 0.f || point.dY != 0.f)
          mTextEntryControl->OnMouseDrag(point.x, point.y, point.dX, point.dY, point.ms);
    return;
  }

  for (const IMouseInfo& point : points)
  {
    auto captured = mCaptures.find(point.ms.touchID);
    if (captured == mCaptures.end() || (point.dX == 0.f && point.dY == 0.f))
      continue;
    captured->second.mControl->OnMouseDrag(point.x, point.y, point.dX, point.dY, point.ms);
  }
}

bool Graphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y, true);
  if (!control)
    return false;

  if (control->GetMouseDblAsSingleClick())
  {
    IMouseInfo point;
    point.x = x;
    point.y = y;
    point.ms = mod;
    OnMouseDown({point});
    return true;
  }

  // A double click resets the value and sends it to the host: bracket it as one edit of its own.
  BeginEdits(control, 0);
  control->OnMouseDblClick(x, y, mod);
  ReleaseMouseCapture();
  return true;
}

void Graphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  if (IControl* control = GetMouseControl(x, y, false))
    control->OnMouseWheel(x, y, mod, delta);
}

bool Graphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y, false, true);
  if (control != mMouseOverControl)
  {
    if (mMouseOverControl)
      mMouseOverControl->OnMouseOut();
    mMouseOverControl = control;
  }
  if (control)
    control->OnMouseOver(x, y, mod);
  return control != nullptr;
}

void Graphics::OnMouseOut()
{
  mCursorType = SetMouseCursor(ECursor::Arrow);
  ForAllControls(&IControl::OnMouseOut);
  mMouseOverControl = nullptr;
  mMouseOverIdx = -1;
}

void Graphics::OnTouchCancelled(const std::vector<IMouseInfo>& points)
{
  for (const IMouseInfo& point : points)
  {
    auto captured = mCaptures.find(point.ms.touchID);
    if (captured == mCaptures.end())
      continue;
    captured->second.mControl->OnTouchCancelled(point.x, point.y, point.ms);
    DropCapture(point.ms.touchID);
  }
}

void Graphics::OnDrop(const char* str, float x, float y)
{
  if (IControl* control = GetMouseControl(x, y, false))
    control->OnDrop(str);
}

// ---- Keys ----

bool Graphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  IControl* control = GetMouseControl(x, y, false);
  if (control && control != mControls.Get(0) && control->OnKeyDown(x, y, key))
    return true;
  return mKeyHandlerFunc ? mKeyHandlerFunc(key, false) : false;
}

bool Graphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  IControl* control = GetMouseControl(x, y, false);
  if (control && control != mControls.Get(0) && control->OnKeyUp(x, y, key))
    return true;
  return mKeyHandlerFunc ? mKeyHandlerFunc(key, true) : false;
}

// ---- The resize handle's drag ----

void Graphics::OnDragResize(float x, float y)
{
  // A position that is no number would reach Resize as a size or scale that is none either (and converting it
  // to int is undefined); the drag is refused, as Resize refuses such scales.
  if (!std::isfinite(x) || !std::isfinite(y))
    return;
  if (mGUISizeMode == EUIResizerMode::Size)
  {
    // Beyond the int range the conversion is undefined too; Resize clamps to the editor's limits anyway.
    constexpr float kLargestSize = 1.0e6f;
    Resize(static_cast<int>(std::clamp(x, -kLargestSize, kLargestSize)),
           static_cast<int>(std::clamp(y, -kLargestSize, kLargestSize)), mDrawScale, true);
    return;
  }
  // The scale follows the pointer relative to the press; without a press position there is nothing to scale by.
  if (!(mMouseDownX > 0.f && mMouseDownY > 0.f))
    return;
  const float scale = std::min(x * mDrawScale / mMouseDownX, y * mDrawScale / mMouseDownY);
  Resize(mWidth, mHeight, scale, true);
}

void Graphics::EndDragResize()
{
  mResizingInProgress = false;
  if (mGUISizeMode == EUIResizerMode::Scale)
  {
    ForAllControls(&IControl::OnRescale);
    SetAllControlsDirty();
  }
}

// ---- Host context menu and automation helpers ----

void Graphics::PopupHostContextMenuForParam(IControl* control, int paramIdx, float x, float y)
{
  mPromptMenu.Clear();
  if (!control)
    return;
  control->CreateContextMenu(mPromptMenu);
  // The host's view counts in the window's units, as the window's size does.
  const float toView = mDrawScale * GetPlatformWindowScale();
  mDelegate.PopupHostContextMenu(*control, paramIdx, mPromptMenu, static_cast<int>(x * toView),
                                 static_cast<int>(y * toView));
}

void Graphics::PopupHostContextMenuForParam(int controlIdx, int paramIdx, float x, float y)
{
  PopupHostContextMenuForParam(mControls.Get(controlIdx), paramIdx, x, y);
}

int Graphics::GetParamIdxForPTAutomation(float x, float y)
{
  IControl* control = GetMouseControl(x, y, false);
  mLastClickedParam = (control && control->NVals() > 0) ? control->GetParamIdx(0) : -1;
  return mLastClickedParam;
}

int Graphics::GetLastClickedParamForPTAutomation()
{
  const int paramIdx = mLastClickedParam;
  mLastClickedParam = -1;
  return paramIdx;
}

void Graphics::SetPTParameterHighlight(int paramIdx, bool isHighlighted, int color)
{
  ForMatchingControls(&IControl::SetPTParameterHighlight, paramIdx, isHighlighted, color);
}

void Graphics::OnGUIIdle()
{
  ForAllControls(&IControl::OnGUIIdle);
}

void Graphics::OnAppearanceChanged(EUIAppearance appearance)
{
  if (mAppearanceChangedFunc)
    mAppearanceChangedFunc(appearance);
}

// ---- Gestures ----

void Graphics::AttachGestureRecognizer(EGestureType type)
{
  if (std::find(mRegisteredGestures.begin(), mRegisteredGestures.end(), type) == mRegisteredGestures.end())
    mRegisteredGestures.push_back(type);
}

void Graphics::AttachGestureRecognizerToRegion(const IRECT& bounds, EGestureType type, GestureFunc func)
{
  mGestureRegions.push_back(GestureRegion{bounds, std::move(func)});
  AttachGestureRecognizer(type);
}

void Graphics::ClearGestureRegions()
{
  mGestureRegions.clear();
}

bool Graphics::RespondsToGesture(float x, float y)
{
  IControl* control = GetMouseControl(x, y, false);
  if (control && control->HasGestureFuncs() && !control->GetAnimationFunction())
    return true;
  for (const GestureRegion& region : mGestureRegions)
    if (region.mBounds.Contains(x, y))
      return true;
  return false;
}

void Graphics::OnGestureRecognized(const IGestureInfo& info)
{
  IControl* control = GetMouseControl(info.x, info.y, false);
  if (control && control->HasGestureFuncs() && !control->GetAnimationFunction())
  {
    control->OnGesture(info);
    return;
  }
  for (const GestureRegion& region : mGestureRegions)
  {
    if (!region.mBounds.Contains(info.x, info.y))
      continue;
    // A copy runs: the function may add or clear regions while it runs.
    if (const GestureFunc func = region.mFunc)
      func(nullptr, info);
    return;
  }
}

} // namespace graphics
} // namespace plug
