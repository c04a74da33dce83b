// GraphicsLinux: the desktop services of the editor: clipboard, dialogs, URLs and fonts.
#include "Graphics/Platforms/GraphicsLinux.h"

#include "Graphics/Platforms/LinuxDialogs.h"

#include <string>

namespace plug {
namespace graphics {

// ---- Clipboard ----

bool GraphicsLinux::GetTextFromClipboard(StrBuf& str)
{
  std::string text;
  // Reading the selection is tried only while the window is open; when it is closed or the read
  // fails, str is emptied and the answer is false.
  const bool got = mWindow.IsOpen() && mWindow.GetClipboardText(text);
  str.Set(got ? text.c_str() : "");
  return got;
}

bool GraphicsLinux::SetTextInClipboard(const char* str)
{
  // A null str puts empty text on the clipboard.
  return mWindow.IsOpen() && mWindow.SetClipboardText(str ? str : "");
}

// ---- Dialogs and URLs ----

EMsgBoxResult GraphicsLinux::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                            MsgBoxCompletionHandlerFunc completionHandler)
{
  // A modal dialog takes the pointer: no control may stay captured behind it.
  ReleaseMouseCapture();
  // LinuxDialogs numbers its results as the engine's EMsgBoxResult, so the cast keeps the meaning;
  // the handler runs before the call returns.
  const auto result =
    static_cast<EMsgBoxResult>(LinuxDialogs::ShowMessageBox(str, caption, static_cast<int>(type)));
  if (completionHandler)
    completionHandler(result);
  return result;
}

void GraphicsLinux::PromptForFile(StrBuf& fileName, StrBuf& path, EFileAction action, const char* ext,
                                  FileDialogCompletionHandlerFunc completionHandler)
{
  // While closed, only the name is emptied: path keeps its value and the handler is not called.
  if (!mWindow.IsOpen())
  {
    fileName.Set("");
    return;
  }
  std::string name = fileName.Get();
  std::string folder = path.Get();
  // A cancelled dialog empties name and leaves folder alone; a chosen file gives its full path and
  // its folder with a trailing "/".
  LinuxDialogs::PromptForFile(name, folder, action == EFileAction::Save, ext ? ext : "");
  fileName.Set(name.c_str());
  path.Set(folder.c_str());
  if (completionHandler)
    completionHandler(fileName, path);
}

void GraphicsLinux::PromptForDirectory(StrBuf& dir, FileDialogCompletionHandlerFunc completionHandler)
{
  std::string folder = dir.Get();
  // Unlike the file and colour prompts, this runs with or without an open window.
  LinuxDialogs::PromptForDirectory(folder);
  dir.Set(folder.c_str());
  // A folder prompt has no file name, so the handler gets an empty one.
  if (completionHandler)
    completionHandler(StrBuf(), dir);
}

bool GraphicsLinux::PromptForColor(IColor& color, const char* str, ColorPickerHandlerFunc func)
{
  if (!mWindow.IsOpen())
    return false;
  // The fields go in the order Color declares them: A, R, G, B.
  LinuxDialogs::Color chosen{color.A, color.R, color.G, color.B};
  // Cancelled: color stays as it was and func is not called.
  if (!LinuxDialogs::PromptForColor(chosen, str))
    return false;
  color = IColor(chosen.A, chosen.R, chosen.G, chosen.B);
  if (func)
    func(color);
  return true;
}

bool GraphicsLinux::OpenURL(const char* url, const char*, const char*, const char*)
{
  return LinuxDialogs::OpenURL(url);
}

bool GraphicsLinux::RevealPathInExplorerOrFinder(StrBuf& path, bool select)
{
  return LinuxDialogs::RevealPath(path.Get(), select);
}

// ---- Fonts ----

PlatformFontPtr GraphicsLinux::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  // LinuxFontHelpers takes the file only when the lookup gives an absolute path, and answers null
  // otherwise.
  return LinuxFontHelpers::LoadPlatformFont(fontID, fileNameOrResID, GetBundleID(), GetSharedResourcesSubPath());
}

PlatformFontPtr GraphicsLinux::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  return LinuxFontHelpers::LoadPlatformFont(fontID, pData, dataSize);
}

PlatformFontPtr GraphicsLinux::LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style)
{
  return LinuxFontHelpers::LoadPlatformFont(fontID, fontName, style);
}

void GraphicsLinux::CachePlatformFont(const char* fontID, const PlatformFontPtr& font)
{
  // The descriptor is keyed by fontID at scale 1.0, and an ID already cached keeps its first
  // descriptor.
  LinuxFontHelpers::CachePlatformFont(fontID, font, SharedFontDescriptorCache());
}

} // namespace graphics
} // namespace plug
