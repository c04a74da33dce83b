// GraphicsLinux: the editor's graphics object on Linux: the engine, drawn by NanoVG, in an X11 child window.
#pragma once

#include "Graphics/Drawing/GraphicsNanoVG.h"
#include "Graphics/Platforms/LinuxFonts.h"
#include "Graphics/Platforms/LinuxPrompts.h"
#include "Graphics/Platforms/PlatformEvents.h"
#include "Graphics/Platforms/X11EditorWindow.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plug {
namespace graphics {

/** What the open editor's frames (and its bitmaps) have cost so far; tests and benchmarks read it. */
struct EditorFrameStats
{
  uint64_t mDrawnFrames = 0;     // frames that redrew dirty controls
  uint64_t mPresentedFrames = 0; // frames that reached the window, redrawn or only shown again
  double mLastDrawMs = 0.0;      // how long the last redrawing frame took to render (GL submission included)
  std::vector<IRECT> mLastDrawnRects; // what that frame redrew: UI units, whole device pixels, no overlaps
  uint64_t mBitmapDecodes = 0;       // bitmap files decoded (once per file and scale while the cache holds it)
};

/** The graphics object of one open editor: engine → NanoVG backend → this class. It owns the editor's X11
 * window, which the host's run loop pumps: the window's events become the engine's pointer and key calls, and
 * each pump draws a frame only when a control is dirty (or the window was exposed), so an editor where nothing
 * changes draws nothing. Every GL entry from outside the window's own draw (bitmap decoding, framebuffers,
 * text measuring, resizes) runs with the window's context current and the host's restored after.
 *
 * The screen scale is the host's content scale; the window works in device pixels, so the window size that the
 * host is asked for is the editor's size × draw scale × screen scale. Main thread only. */
class GraphicsLinux final : public GraphicsNanoVG, private IPlatformWindowClient
{
public:
  GraphicsLinux(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale);
  /** Thread: main. Called when the editor closes. Default: closes a window still open. */
  ~GraphicsLinux() override;

  void SetBundleID(const char* bundleID) { mBundleID.Set(bundleID); }

  // The window client's IsDirty and Draw below are private; the engine's stay as they are.
  using Graphics::Draw;
  using Graphics::IsDirty;

  // ======== Window ========

  /** Thread: main. Called when the editor opens: pParent is the host's X window id. Default: opens the child
   * window on the broker's current run loop (refused, null, when there is none or no display, parent or GL
   * context can be had), lays the editor out and pushes the parameters' values; answers the window id. */
  void* OpenWindow(void* pParent) override;
  /** Thread: main. Called when the editor closes. Default: unregisters from the run loop, lets the backend free
   * its GL objects and destroys the window and its connection. */
  void CloseWindow() override;
  /** Thread: main. Called to reach the window. Default: its X id as a pointer, null while closed. */
  void* GetWindow() override;
  /** Thread: main. Called after the host was asked for the window size. Default: the window takes the editor's
   * size in device pixels. */
  void PlatformResize(bool parentHasResized) override;
  /** Thread: main. Called when the window size is computed. Default: the screen scale (X windows are sized in
   * device pixels). */
  float GetPlatformWindowScale() const override;
  /** Thread: any. Called for diagnostics. Default: "X11". */
  const char* GetPlatformAPIStr() override;
  /** Thread: main. Called by resource lookups. Default: the identifier MakeGraphics gave. */
  const char* GetBundleID() const override { return mBundleID.Get(); }

  /** Handles the window's queued events and draws a frame if something is dirty: what every tick of the run
   * loop does. Nothing while closed. */
  void Pump();
  const EditorFrameStats& GetFrameStats() const { return mStats; }
  /** Called after every frame that redrew something, with the stats of that frame; for tests and benchmarks. */
  void SetFrameObserver(std::function<void(const EditorFrameStats&)> observer) { mFrameObserver = std::move(observer); }

  // ======== GL entries from outside the window's draw ========

  /** Thread: main. Called to decode a located bitmap file. Default: the backend's, with the window's context
   * current. */
  APIBitmap* LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceLocation location,
                           const char* ext) override;
  /** Thread: main. Called to decode bitmap bytes. Default: the backend's, with the window's context current. */
  APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) override;
  /** Thread: main. Called to make a layer's framebuffer. Default: the backend's, with the context current. */
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable = false) override;
  /** Thread: main. Called when the drawing surface changed size or scale. Default: the backend's new main
   * framebuffer, made with the context current. */
  void DrawResize() override;
  /** Thread: main. Called to measure text (the glyph atlas may grow). Default: the backend's, with the context
   * current. */
  float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const override;

  // ======== Pointer ========

  /** Thread: main. Called to learn where the pointer is (keys from the host). Default: asked of the X server,
   * in UI units; the last known place when it cannot be. */
  void GetMouseLocation(float& x, float& y) const override;
  /** Thread: main. Called by knob drags and capture releases. Default: hides (a blank cursor) or shows it; a
   * hidden, locked cursor stays where it was hidden. Asking for the state it is in changes nothing. */
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  /** Thread: main. Called to warp the pointer (UI units). Default: XWarpPointer within the window. */
  void MoveMouseCursor(float x, float y) override;
  /** Thread: main. Called to change the cursor; answers the kind shown before. Default: the X font cursor of the
   * kind, also remembered while closed. */
  ECursor SetMouseCursor(ECursor cursorType = ECursor::Arrow) override;

  // ======== Clipboard, dialogs, URLs ========

  /** Thread: main. Called to read the clipboard. Default: the CLIPBOARD selection's text; false while closed. */
  bool GetTextFromClipboard(StrBuf& str) override;
  /** Thread: main. Called to put text on the clipboard. Default: takes the CLIPBOARD selection; false while
   * closed. */
  bool SetTextInClipboard(const char* str) override;
  /** Thread: main. Called to show a message box. Default: zenity's; cancelled without it. */
  EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                               MsgBoxCompletionHandlerFunc completionHandler = nullptr) override;
  /** Thread: main. Called to ask for a file. Default: zenity's file dialog; while closed the name is emptied and
   * nothing more happens. */
  void PromptForFile(StrBuf& fileName, StrBuf& path, EFileAction action = EFileAction::Open, const char* ext = "",
                     FileDialogCompletionHandlerFunc completionHandler = nullptr) override;
  /** Thread: main. Called to ask for a folder. Default: zenity's folder dialog, starting in the home folder when
   * dir is empty; dir becomes the folder with a trailing "/", or "" when cancelled. */
  void PromptForDirectory(StrBuf& dir, FileDialogCompletionHandlerFunc completionHandler = nullptr) override;
  /** Thread: main. Called to ask for a colour. Default: zenity's colour dialog; true when one was chosen (func
   * gets it too), false when cancelled or closed. */
  bool PromptForColor(IColor& color, const char* str = "", ColorPickerHandlerFunc func = nullptr) override;
  /** Thread: main. Called to open a URL. Default: xdg-open, without a shell. */
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;
  /** Thread: main. Called to show a path in the file manager. Default: xdg-open on it or its folder. */
  bool RevealPathInExplorerOrFinder(StrBuf& path, bool select = false) override;

  // ======== Fonts ========

  /** Thread: main. Called by LoadFont for a font file, looked up as every resource. Default: LinuxFontHelpers. */
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override;
  /** Thread: main. Called by LoadFont for font bytes. Default: LinuxFontHelpers. */
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override;
  /** Thread: main. Called by LoadFont for an installed family. Default: LinuxFontHelpers. */
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) override;
  /** Thread: main. Called when the backend took a font. Default: its descriptor goes into the shared cache. */
  void CachePlatformFont(const char* fontID, const PlatformFontPtr& font) override;

  // ======== Prompts: text fields and menus drawn here (LinuxPrompts) ========

  /** Thread: main. Called to end the text entry, its text dropped. Default: the field closes and the engine hears
   * OnTextEntryCancelled; nothing when none is open. */
  void ForceEndUserEdit() override;
  /** Thread: main. Called to open a text entry. Default: a field in a child window over bounds; while closed, or
   * when no field can be made, the entry ends at once, cancelled. */
  void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                               const char* str) override;
  /** Thread: main. Called to show a menu. Default: asynchronous (null, isAsync set): the menu shows on the next
   * pump, and its choice arrives later through SetControlValueAfterPopupMenu; a menu still open is closed first,
   * unreported. While closed: answered at once with no choice. */
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) override;
  /** Thread: main. Called when the control of the open menu goes. Default: the menu closes unreported. */
  void DismissPlatformPopupMenu() override;
  /** The menus and text fields, for tests. */
  const LinuxPrompts& GetPrompts() const { return mPrompts; }

  // ======== What this platform leaves out ========

  /** Thread: main. Called when tooltips change. Default: nothing (tooltips have no meaning here). */
  void UpdateTooltips() override {}

private:
  // The window's calls (IPlatformWindowClient), all from inside its open, close or pump.
  void OnGLContextCreated() override;
  void OnGLContextDestroying() override;
  bool IsDirty() override;
  void Draw(int widthPx, int heightPx) override;
  void OnMouseEvent(const PlatformMouseEvent& event) override;
  bool OnKeyEvent(const PlatformKeyEvent& event) override;
  void OnFocusChanged(bool focused) override;
  void OnEventsHandled() override;
  void OnSurfaceExposed(unsigned long surface) override;
  void OnGrabbedPointer(const PlatformGrabbedPointerEvent& event) override;
  void OnGrabbedKey(const PlatformKeyEvent& event) override;

  /** Runs fn with the window's GL context current; directly while no window is open (the backend then has no
   * context and touches no GL). False when the window is open but its context cannot be made current. */
  bool WithGL(const std::function<void()>& fn) const;
  /** The pointer event as the engine takes it, with the mouse-out that waits for the end of a drag. */
  void HandleMouse(const PlatformMouseEvent& event);
  /** The window size in device pixels for the editor's size and scales. */
  void DeviceSize(int& widthPx, int& heightPx) const;

  FontDescriptorCacheUser mFontCacheUser;
  StrBuf mBundleID;
  // Mutable: const engine entries (text measuring) still need the context made current.
  mutable X11EditorWindow mWindow{*this};
  LinuxPrompts mPrompts{*this, mWindow};
  IRECTList mDirtyRects;
  EditorFrameStats mStats;
  std::function<void(const EditorFrameStats&)> mFrameObserver;
  bool mMouseOutDuringDrag = false; // the pointer left while a control held it: the mouse-out waits for the release
};

} // namespace graphics
} // namespace plug
