// LinuxDialogs: message boxes, file, folder and colour dialogs through zenity; URLs and folders through xdg-open.
#pragma once

#include <string>

namespace plug {
namespace graphics {

/** The desktop's dialogs, run as helper programs from an argument vector (no shell, so no text given here can
 *  change what runs). Each dialog is modal: the call returns when the user is done. Without zenity on PATH every
 *  dialog answers "cancelled". Main thread. */
class LinuxDialogs
{
public:
  /** Message box results, numbered as the engine's. */
  static constexpr int kOK = 1;
  static constexpr int kCancel = 2;
  static constexpr int kRetry = 4;
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;

  /** Shows a message box of a type numbered as the engine's (0 OK, 1 OK-Cancel, 3 Yes-Cancel-No, 4 Yes-No,
   *  5 Retry-Cancel) with text as its title and caption as its message (null counts as ""); answers the button
   *  chosen. Any other type shows nothing and answers kCancel, as does a dialog that cannot be shown. */
  static int ShowMessageBox(const char* text, const char* caption, int type);

  /** A file dialog (save or open) starting in path with fileName, offering the space-separated extensions
   *  (none: every file). Chosen: fileName becomes the file's full path, path its folder with a trailing "/",
   *  answer true. Cancelled: fileName becomes "", path stays, answer false. */
  static bool PromptForFile(std::string& fileName, std::string& path, bool save, const std::string& extensions);

  /** A folder dialog starting in dir (the home folder when empty). Chosen: dir becomes the folder with a
   *  trailing "/", answer true; cancelled: dir becomes "", answer false. */
  static bool PromptForDirectory(std::string& dir);

  struct Color
  {
    int A = 255;
    int R = 0;
    int G = 0;
    int B = 0;
  };
  /** A colour dialog starting at color; true with the chosen colour (each part 0..255), false when cancelled
   *  (color unchanged). */
  static bool PromptForColor(Color& color, const char* prompt);

  /** Opens a web address (a text containing "http") or a file or folder with the desktop's opener. An empty
   *  text opens nothing and answers true; false when the opener is missing or refuses to start, or for a web
   *  address that could be taken for an option. */
  static bool OpenURL(const char* url);

  /** Opens the folder of path (select) or path itself in the file manager; false for an empty or missing
   *  path. */
  static bool RevealPath(const std::string& path, bool select);
};

} // namespace graphics
} // namespace plug
