// StubPlatform: the engine's platform services that test editors do not need, each doing nothing and answering no.
#pragma once

#include "Graphics/Graphics.h"

namespace plug {
namespace graphics {
namespace testkit {

/** Puts the services a test leaves alone (dialogs, clipboard, tooltips, text entry, menus, family fonts) over a
 * backend; a test editor derives from it and gives what it does use. */
template <class Backend>
class StubPlatform : public Backend
{
public:
  using Backend::Backend;

  /** No field is ever shown, so none stays open: the engine hears at once that the entry ended unapplied. */
  void ForceEndUserEdit() override { this->OnTextEntryCancelled(); }
  bool GetTextFromClipboard(StrBuf& str) override
  {
    str.Clear();
    return false;
  }
  bool SetTextInClipboard(const char*) override { return false; }
  void UpdateTooltips() override {}
  EMsgBoxResult ShowMessageBox(const char*, const char*, EMsgBoxType,
                               Graphics::MsgBoxCompletionHandlerFunc) override
  {
    return EMsgBoxResult::Cancel;
  }
  void PromptForFile(StrBuf&, StrBuf&, EFileAction, const char*, Graphics::FileDialogCompletionHandlerFunc) override {}
  void PromptForDirectory(StrBuf&, Graphics::FileDialogCompletionHandlerFunc) override {}
  bool PromptForColor(IColor&, const char*, Graphics::ColorPickerHandlerFunc) override { return false; }
  bool OpenURL(const char*, const char*, const char*, const char*) override { return false; }
  PlatformFontPtr LoadPlatformFont(const char*, const char*, ETextStyle) override { return nullptr; }
  void CreatePlatformTextEntry(int, const IText&, const IRECT&, int, const char*) override
  {
    this->OnTextEntryCancelled();
  }
  /** Closed at once with nothing chosen. */
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu&, const IRECT&, bool&) override { return nullptr; }

  // The named overloads stay visible beside the ones a test editor gives.
  using Backend::LoadPlatformFont;
};

} // namespace testkit
} // namespace graphics
} // namespace plug
