// Graphics: value prompts: the text entry and popup menus that a control opens, and applying what the user chose.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IControl.h"
#include "Graphics/IPromptControls.h"
#include "Plug/PlugParameter.h"

namespace plug {
namespace graphics {

void Graphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param)
    return;

  const bool isList =
    param->Type() == kTypeEnum || (param->Type() == kTypeBool && param->NDisplayTexts() > 0);
  if (isList)
  {
    StrBuf current;
    param->GetDisplay(param->Value(), false, current, true);
    mPromptMenu.Clear();
    for (int n = 0; n < param->NDisplayTexts(); ++n)
    {
      StrBuf text;
      param->GetDisplay(static_cast<double>(n), false, text, true);
      mPromptMenu.AddItem(text.Get(), IPopupMenu::kAppend, -1,
                          text == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    }
    mPromptMenu.SetRootTitle(param->GetName());
    DoCreatePopupMenu(control, mPromptMenu, bounds, valIdx, false);
    return;
  }

  StrBuf text;
  if (control.GetPromptShowsParamLabel())
    param->GetDisplayWithLabel(text, false);
  else
    param->GetDisplay(param->Value(), false, text, false);
  CreateTextEntry(control, control.GetText(), bounds, text.Get(), valIdx);
}

void Graphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                               int valIdx)
{
  // The press that opened the entry ends its host edit now: the typed value comes as an edit of its own.
  ReleaseMouseCapture();
  // A platform field still open would otherwise commit its text into the new target.
  if (mTextEntryTarget && !mTextEntryControl)
    ForceEndUserEdit();

  mTextEntryTarget = &control;
  mTextEntryValIdx = valIdx;
  const int paramIdx = valIdx >= 0 ? control.GetParamIdx(valIdx) : -1;
  const char* initial = str ? str : "";
  if (mTextEntryControl)
    mTextEntryControl->CreateTextEntry(paramIdx, text, bounds, control.GetTextEntryLength(), initial);
  else
    CreatePlatformTextEntry(paramIdx, text, bounds, control.GetTextEntryLength(), initial);
  control.SetDirty(false, -1);
}

void Graphics::SetControlValueAfterTextEdit(const char* str)
{
  IControl* control = mTextEntryTarget;
  if (!control)
    return;
  const int valIdx = mTextEntryValIdx;
  // Cleared before anything runs: applying the value may open the next prompt.
  mTextEntryTarget = nullptr;
  const char* text = str ? str : "";

  const IParam* param = valIdx >= 0 ? control->GetParam(valIdx) : nullptr;
  if (!param)
  {
    control->OnTextEntryCompletion(text, valIdx);
    return;
  }
  // Only ever parsed as a number or a display text; ToNormalized rounds to the step, limits to the range and
  // keeps the result within 0..1 whatever was typed.
  const double normalized = param->ToNormalized(param->StringToValue(text));
  EditGesture(*control, valIdx, [&] { control->SetValueFromUserInput(normalized, valIdx); });
}

void Graphics::OnTextEntryCancelled()
{
  mTextEntryTarget = nullptr;
}

IPopupMenu* Graphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  return DoCreatePopupMenu(control, menu, bounds, valIdx, false);
}

IPopupMenu* Graphics::DoCreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx,
                                        bool isContext)
{
  ReleaseMouseCapture();
  mPopupTarget = &control;
  mPopupValIdx = valIdx;
  mPopupIsContext = isContext;

  if (mPopupControl)
    return mPopupControl->CreatePopupMenu(menu, bounds);

  bool isAsync = false;
  IPopupMenu* result = CreatePlatformPopupMenu(menu, bounds, isAsync);
  if (!isAsync && mPopupTarget)
    ApplyPopupMenuResult(result);
  return result;
}

void Graphics::SetControlValueAfterPopupMenu(IPopupMenu* menu)
{
  if (mPopupTarget)
    ApplyPopupMenuResult(menu);
}

void Graphics::ApplyPopupMenuResult(IPopupMenu* menu)
{
  IControl* control = mPopupTarget;
  const int valIdx = mPopupValIdx;
  const bool isContext = mPopupIsContext;
  mPopupTarget = nullptr;

  const int chosen = menu ? menu->GetChosenItemIdx() : -1;
  if (isContext)
  {
    if (chosen < 0)
      control->OnContextSelection(-1);
    else
      EditGesture(*control, -1, [&] { control->OnContextSelection(chosen); });
    return;
  }
  // Nothing chosen: the control hears of it, the host hears nothing.
  if (chosen < 0)
    control->OnPopupMenuSelection(nullptr, valIdx);
  else
    EditGesture(*control, valIdx, [&] { control->OnPopupMenuSelection(menu, valIdx); });
}

void Graphics::EditGesture(IControl& control, int valIdx, const std::function<void()>& apply)
{
  // The parameters are read before apply runs: the control may go while it applies (its action can remove it),
  // and each begin still gets its end.
  std::vector<int> params;
  for (int idx = 0; idx < control.NVals(); ++idx)
  {
    const bool edited = valIdx < 0 || idx == valIdx;
    const int paramIdx = control.GetParamIdx(idx);
    if (edited && paramIdx >= 0)
      params.push_back(paramIdx);
  }
  for (int paramIdx : params)
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
  apply();
  for (int paramIdx : params)
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
}

} // namespace graphics
} // namespace plug
