// LinuxPrompts: the popup menus and text entries that the Linux graphics object draws for the engine's prompts.
#pragma once

#include "Graphics/Drawing/SurfacePainter.h"
#include "Graphics/IRECT.h"
#include "Graphics/Platforms/PlatformEvents.h"
#include "Graphics/Platforms/PlatformMenu.h"
#include "Graphics/Platforms/PlatformTextField.h"

#include <memory>
#include <vector>

namespace plug {
namespace graphics {

class GraphicsLinux;
class IPopupMenu;
class X11EditorWindow;

/** The platform side of the engine's prompts, drawn by the editor's NanoVG context in its font, without a toolkit.
 *
 * A popup menu shows on the pump after it is asked for, below the control, in override-redirect windows (one per
 * open level) that hold the pointer and the keyboard while it is open; the choice, or null for none, reaches the
 * engine's SetControlValueAfterPopupMenu when the menu closes, after the popup function of the menu holding it.
 * A menu that cannot be shown (no screen, no window, an empty model, the input held by another client for longer
 * than kGrabPatienceMs) closes as if nothing was chosen.
 *
 * A text entry is a child window over the control's bounds with the field's rules (PlatformTextField); the editor
 * window keeps the keyboard focus and hands it the keys and the pointer. Return, a press outside the field and the
 * focus going elsewhere apply the text (SetControlValueAfterTextEdit); Escape, a wheel turn or ForceEndUserEdit
 * drop it (OnTextEntryCancelled).
 *
 * Closing the editor closes both without reporting: the engine lets go of their targets with its controls. Main
 * thread; called from the editor window's pump and the engine's prompt calls. */
class LinuxPrompts
{
public:
  /** How long a menu waits for another client to let go of the pointer and the keyboard. */
  static constexpr double kGrabPatienceMs = 500.0;

  LinuxPrompts(GraphicsLinux& graphics, X11EditorWindow& window);
  ~LinuxPrompts();

  LinuxPrompts(const LinuxPrompts&) = delete;
  LinuxPrompts& operator=(const LinuxPrompts&) = delete;

  // ======== Menus ========

  /** Shows menu below bounds (UI units) on the next pump; a menu open or waiting is closed first, unreported. */
  void RequestMenu(IPopupMenu& menu, const IRECT& bounds);
  /** Closes the menu open or waiting without reporting and lets go of its model. */
  void DismissMenu();
  /** A menu is open or waits for the next pump. */
  bool IsMenuOpen() const { return mMenu || mPendingMenu; }
  /** The open menu, null while none is shown. */
  const PlatformMenu* GetMenu() const { return mMenu.get(); }
  /** The window of an open level, 0 when there is none. */
  unsigned long GetMenuWindow(int level) const;

  // ======== Text entry ========

  /** Opens a text field over bounds (UI units) holding str, with the rules for parameter paramIdx (-1: any text)
   * and at most length characters; an open one is closed first, unreported. False when no field can be shown. */
  bool OpenTextEntry(int paramIdx, const IText& style, const IRECT& bounds, int length, const char* str);
  /** Closes the text field, its text dropped, and tells the engine OnTextEntryCancelled; nothing when none is
   * open. */
  void CancelTextEntry();
  bool IsTextEntryOpen() const { return mTextField != nullptr; }
  const PlatformTextField* GetTextField() const { return mTextField.get(); }
  unsigned long GetTextEntryWindow() const { return mTextWindow; }

  // ======== The editor window ========

  /** The window is closing: menus and text fields go, nothing is reported. */
  void CloseAll();
  /** The draw scale or the screen scale changed: the text field follows its control. */
  void OnScaleChanged();
  /** A pointer event of the editor window; true when a prompt took it (it goes no further). */
  bool OnMouse(const PlatformMouseEvent& event);
  /** A key of the editor window; true when a prompt took it. */
  bool OnKey(const PlatformKeyEvent& event);
  void OnFocusChanged(bool focused);
  void OnGrabbedPointer(const PlatformGrabbedPointerEvent& event);
  void OnGrabbedKey(const PlatformKeyEvent& event);
  void OnSurfaceExposed(unsigned long surface);
  /** Once per pump: shows a waiting menu, keeps asking for the input, scrolls, draws what changed. */
  void OnEventsHandled();

private:
  struct MenuWindow
  {
    int serial = 0; // of the level it shows
    unsigned long window = 0;
    bool exposed = false;
  };

  /** Device pixels of the editor window under a rectangle of UI units, whole pixels that cover it. */
  void ToDevice(const IRECT& bounds, int& x, int& y, int& width, int& height) const;
  /** Runs fn with the editor's GL context current when it can be, else as it is (text measuring needs none). */
  void WithGL(const std::function<void()>& fn);
  void ShowPendingMenu();
  /** Opens, closes and draws the level windows to match the menu. */
  void SyncMenuWindows();
  void CloseMenuWindows();
  void HandleMenuOutcome(PlatformMenu::EOutcome outcome);
  /** Closes the menu and reports chosen's choice (or none) to the engine. Nothing may touch this after it. */
  void FinishMenu(bool chosen);
  void CloseTextField();
  /** Puts the field's window over its control at the current scales. */
  void PlaceTextField();
  void CommitTextEntry();
  void DrawTextField();
  /** The field's point under a pointer position (UI units). */
  int TextOffsetAt(float x);

  GraphicsLinux& mGraphics;
  X11EditorWindow& mWindow;
  SurfacePainter mPainter;

  IPopupMenu* mPendingMenu = nullptr;
  IRECT mPendingBounds;
  std::unique_ptr<PlatformMenu> mMenu;
  std::vector<MenuWindow> mMenuWindows;
  bool mGrabbed = false;
  double mGrabDeadlineMs = 0.0;

  std::unique_ptr<PlatformTextField> mTextField;
  unsigned long mTextWindow = 0;
  IRECT mTextRequest; // UI units, as the engine gave them
  IRECT mTextBounds;  // UI units, whole device pixels: where the window is
  bool mTextDirty = false;
  bool mSelecting = false;      // a press in the field: drags select
  bool mSwallowPointer = false; // the press that closed the field: its drags and release go nowhere
};

} // namespace graphics
} // namespace plug
