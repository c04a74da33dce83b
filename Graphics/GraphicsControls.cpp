// Graphics: attaching, finding and removing controls, traversal in the fixed order, peers and tooltips.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IBitmapControls.h"
#include "Graphics/IControl.h"
#include "Graphics/IEngineControls.h"
#include "Graphics/IPromptControls.h"
#include "Graphics/IVectorBase.h"
#include "Plug/PlugParameter.h"

#include <cstring>

namespace plug {
namespace graphics {

// The delegate and the graphics are set before the three hooks run, so OnInit, OnResize and
// OnRescale already see both.
void Graphics::InitControl(IControl* control)
{
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  control->OnResize();
  control->OnRescale();
}

IControl* Graphics::AttachControl(IControl* control, int tag, const char* group)
{
  if (!control)
    return nullptr;
  // A negative tag means untagged: any number of controls may have one, while a tag of zero or
  // more is taken by at most one control at a time.
  if (tag >= 0 && mControlTags.count(tag) != 0)
  {
    // The engine takes every control it is handed; one it cannot attach is not left to leak.
    delete control;
    return nullptr;
  }
  // The tag is registered before the control is initialised, so a lookup by tag finds it from
  // OnInit onwards.
  if (tag >= 0)
    mControlTags[tag] = control;
  InitControl(control);
  control->SetGroup(group ? group : "");
  // OnAttached runs only once the control is in mControls and has its group.
  mControls.Add(control);
  control->OnAttached();
  return control;
}

void Graphics::AttachBackground(const char* fileName)
{
  const IBitmap bitmap = LoadBitmap(fileName, 1, false, 0);
  // The background gets no tag and no OnAttached call.
  IControl* background = new IBitmapControl(0.f, 0.f, bitmap, -1, EBlend::SrcOver);
  InitControl(background);
  // Index 0 puts the background first in every traversal of mControls and moves every other
  // control's index up by one, which changes what the index-based setters and RemoveControl(int)
  // refer to.
  mControls.Insert(0, background);
}

void Graphics::AttachPanelBackground(const IPattern& pattern)
{
  // Unlike AttachBackground, this skips InitControl, so OnInit, OnResize and OnRescale are not
  // called on the panel.
  IControl* panel = new IPanelControl(GetBounds(), pattern);
  panel->SetIgnoreMouse(true);
  panel->SetDelegate(mDelegate);
  panel->SetGraphics(this);
  mControls.Insert(0, panel);
}

void Graphics::AttachSVGBackground(const char* fileName)
{
  IControl* background = new ISVGControl(GetBounds(), LoadSVG(fileName, "px", 72.f));
  background->SetDelegate(mDelegate);
  background->SetGraphics(this);
  mControls.Insert(0, background);
}

void Graphics::AttachCornerResizer(IControl* handle, EUIResizerMode sizeMode, bool layoutOnResize)
{
  // Both a null handle and a second resizer end here; deleting a null pointer does nothing, and an
  // existing resizer is kept.
  if (!handle || mCornerResizer)
  {
    delete handle;
    return;
  }
  // The resize mode and the layout flag change only when a resizer is actually attached.
  mGUISizeMode = sizeMode;
  mLayoutOnResize = layoutOnResize;
  AttachSpecial(mCornerResizer, handle);
}

void Graphics::AttachBubbleControl(IControl* bubble)
{
  // Bubbles are not checked for duplicates; in this document they are reached only through
  // ForAllControlsFunc and RemoveAllControls.
  if (!bubble)
    return;
  InitControl(bubble);
  mBubbles.Add(bubble);
}

template <class T>
void Graphics::AttachSpecial(T*& slot, T* control)
{
  if (!control)
    return;
  // An occupied slot keeps its control and the incoming one is deleted, so ownership of the
  // argument always passes to the engine.
  if (slot)
  {
    delete control;
    return;
  }
  slot = control;
  InitControl(control);
}

template <class T>
void Graphics::RemoveSpecial(T*& slot)
{
  T* control = slot;
  if (!control)
    return;
  // Capture, mouse-over and prompt state are dropped first, so nothing keeps a pointer to the
  // control once it is deleted.
  ForgetControl(control);
  slot = nullptr;
  delete control;
}

void Graphics::AttachTextEntryControl(ITextEntryControl* textEntry)
{
  AttachSpecial(mTextEntryControl, textEntry);
}

void Graphics::RemoveTextEntryControl()
{
  RemoveSpecial(mTextEntryControl);
}

void Graphics::AttachPopupMenuControl(IPopupMenuControl* popupMenu)
{
  AttachSpecial(mPopupControl, popupMenu);
}

void Graphics::RemovePopupMenuControl()
{
  RemoveSpecial(mPopupControl);
}

void Graphics::ShowFPSDisplay(bool enable)
{
  if (enable)
  {
    // Enabling twice keeps the existing display; its rect is 200 by 50 with the top-left corner at
    // (10, 10).
    if (!mFPSDisplay)
    {
      mFPSDisplay = new IFPSDisplayControl(IRECT(10.f, 10.f, 210.f, 60.f));
      InitControl(mFPSDisplay);
    }
  }
  else
  {
    RemoveSpecial(mFPSDisplay);
    // The mouse-over state is cleared whatever control it held, not only when it was the display.
    mMouseOverControl = nullptr;
    mMouseOverIdx = -1;
  }
  // Both showing and hiding redraw everything, since the display's area changes either way.
  SetAllControlsDirty();
}

IControl* Graphics::GetFPSDisplayControl() const
{
  return mFPSDisplay;
}

IControl* Graphics::GetControlWithTag(int tag) const
{
  auto it = mControlTags.find(tag);
  // An unknown tag gives nullptr.
  return it == mControlTags.end() ? nullptr : it->second;
}

void Graphics::ForgetControl(IControl* control)
{
  // One capture held by this control is enough to release capture, so the loop stops at the first
  // match.
  for (const auto& capture : mCaptures)
    if (capture.second.mControl == control)
    {
      ReleaseMouseCapture();
      break;
    }
  if (mMouseOverControl == control)
  {
    mMouseOverControl = nullptr;
    mMouseOverIdx = -1;
  }
  // A prompt of a control that goes is closed: its field or menu would otherwise stay on screen, and a
  // control's own menu may be deleted with it.
  if (control && mTextEntryTarget == control)
  {
    mTextEntryTarget = nullptr;
    if (mTextEntryControl)
      mTextEntryControl->Hide(true);
    else
      ForceEndUserEdit();
  }
  if (control && mPopupTarget == control)
  {
    mPopupTarget = nullptr;
    if (mPopupControl)
      mPopupControl->Hide(true);
    else
      DismissPlatformPopupMenu();
  }
}

// Only the first tag entry pointing at the control is erased; a control that is not in mControls
// gets index -1 and the list is left as it is.
void Graphics::DeleteListedControl(IControl* control)
{
  ForgetControl(control);
  for (auto it = mControlTags.begin(); it != mControlTags.end(); ++it)
    if (it->second == control)
    {
      mControlTags.erase(it);
      break;
    }
  const int idx = mControls.Find(control);
  if (idx >= 0)
    mControls.Delete(idx, true);
}

void Graphics::RemoveControl(IControl* control)
{
  // A null control, which RemoveControl(int) can pass on, still marks everything dirty.
  if (control)
    DeleteListedControl(control);
  SetAllControlsDirty();
}

void Graphics::RemoveControl(int idx)
{
  RemoveControl(mControls.Get(idx));
}

void Graphics::RemoveControls(int fromIdx)
{
  // Removing from the end leaves the indices still to be visited in place; with five controls and
  // fromIdx 3, indices 4 and then 3 go, and a negative fromIdx removes all of mControls but no
  // special control or bubble.
  for (int idx = NControls() - 1; idx >= fromIdx && idx >= 0; --idx)
    DeleteListedControl(mControls.Get(idx));
  SetAllControlsDirty();
}

void Graphics::RemoveControlWithTag(int tag)
{
  if (IControl* control = GetControlWithTag(tag))
    DeleteListedControl(control);
  // Erasing a key that DeleteListedControl has already removed does nothing.
  mControlTags.erase(tag);
  SetAllControlsDirty();
}

void Graphics::RemoveAllControls()
{
  // Every pointer into the controls is cleared before any of them is deleted, so no handler can
  // reach a deleted control.
  ReleaseMouseCapture();
  mMouseOverControl = nullptr;
  mTextEntryTarget = nullptr;
  mPopupTarget = nullptr;
  mMouseOverIdx = -1;

  delete mPopupControl;
  mPopupControl = nullptr;
  delete mTextEntryControl;
  mTextEntryControl = nullptr;
  delete mCornerResizer;
  mCornerResizer = nullptr;
  delete mFPSDisplay;
  mFPSDisplay = nullptr;

  mBubbles.Empty(true);
  mControlTags.clear();
  mControls.Empty(true);
}

void Graphics::SetControlPosition(int idx, float x, float y)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->SetPosition(x, y);
  // A hidden control's move needs no redraw.
  if (!control->IsHidden())
    SetAllControlsDirty();
}

void Graphics::SetControlSize(int idx, float w, float h)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->SetSize(w, h);
  if (!control->IsHidden())
    SetAllControlsDirty();
}

void Graphics::SetControlBounds(int idx, const IRECT& r)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->SetTargetAndDrawRects(r);
  if (!control->IsHidden())
    SetAllControlsDirty();
}

void Graphics::HideControl(int paramIdx, bool hide)
{
  ForMatchingControls(&IControl::Hide, paramIdx, hide);
}

void Graphics::DisableControl(int paramIdx, bool disable)
{
  ForMatchingControls(&IControl::SetDisabled, paramIdx, disable);
}

// Standard controls come first, then the FPS display, the resizer, the text entry, the popup menu
// and the bubbles last.
void Graphics::ForAllControlsFunc(const ControlFunc& func)
{
  for (IControl* control : mControls)
    func(control);
  if (mFPSDisplay)
    func(mFPSDisplay);
  if (mCornerResizer)
    func(mCornerResizer);
  if (mTextEntryControl)
    func(mTextEntryControl);
  if (mPopupControl)
    func(mPopupControl);
  for (IControl* bubble : mBubbles)
    func(bubble);
}

void Graphics::ForStandardControlsFunc(const ControlFunc& func)
{
  for (IControl* control : mControls)
    func(control);
}

void Graphics::ForControlWithParam(int paramIdx, const ControlFunc& func)
{
  // LinkedToParam gives the value index bound to the parameter, or a negative number when none is.
  for (IControl* control : mControls)
    if (control->LinkedToParam(paramIdx) >= 0)
      func(control);
}

void Graphics::ForControlInGroup(const char* group, const ControlFunc& func)
{
  if (!group)
    return;
  for (IControl* control : mControls)
    if (control->GetGroup()[0] != '\0' && std::strcmp(control->GetGroup(), group) == 0)
      func(control);
}

void Graphics::SetAllControlsDirty()
{
  // Whatever is in the framebuffer goes: controls that skip a redraw of an unchanged picture must not skip this.
  ++mRedrawAllCount;
  ForAllControls(&IControl::SetDirty, false, -1);
}

void Graphics::SetAllControlsClean()
{
  ForAllControls(&IControl::SetClean);
}

void Graphics::StyleAllVectorControls(const IVStyle& style)
{
  ForStandardControlsFunc([&](IControl* control) {
    if (auto* vector = dynamic_cast<IVectorBase*>(control))
    {
      vector->SetStyle(style);
      control->SetDirty(false); // its look changed, its value did not
    }
  });
}

void Graphics::UpdatePeers(IControl* caller, int valIdx)
{
  if (!caller)
    return;
  // Only the caller's parameter at valIdx is propagated; a value with no parameter reaches no
  // peer.
  const int paramIdx = caller->GetParamIdx(valIdx);
  const double value = caller->GetValue(valIdx);
  if (paramIdx < 0)
    return;
  for (IControl* control : mControls)
  {
    // The caller is skipped so it is not handed back its own value.
    if (control == caller)
      continue;
    // A peer is updated only at the first of its values that LinkedToParam reports for the
    // parameter.
    const int peerValIdx = control->LinkedToParam(paramIdx);
    if (peerValIdx >= 0)
      control->SetValueFromDelegate(value, peerValIdx);
  }
}

void Graphics::AssignParamNameToolTips()
{
  for (IControl* control : mControls)
    if (control->NVals() > 0)
      if (const IParam* param = control->GetParam(0))
        control->SetTooltip(param->GetName());
}

void Graphics::EnableTooltips(bool enable)
{
  mEnableTooltips = enable;
  // Tooltips need mouse-over tracking, so enabling turns it on; disabling leaves mouse-over as it
  // is.
  if (enable)
    mEnableMouseOver = true;
}

} // namespace graphics
} // namespace plug
