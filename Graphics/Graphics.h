// Graphics: the engine object of one open editor: controls, redraw, input, drawing vocabulary and resources.
#pragma once

#include "Graphics/GraphicsConstants.h"
#include "Graphics/GraphicsTypes.h"
#include "Graphics/IGraphicsResources.h"
#include "Graphics/IPopupMenu.h"
#include "Graphics/IRECTList.h"
#include "Graphics/StaticStorage.h"
#include "Plug/Common/PtrList.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"
#include "Plug/PlugKeyPress.h"
#include "Plug/PlugMidi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stack>
#include <unordered_map>
#include <vector>

namespace plug {
namespace graphics {

class GraphicsEditorDelegate;
class IControl;
class IFPSDisplayControl;
class IPopupMenuControl;
class ITextEntryControl;

/** One open editor. The drawing backend derives from it and the platform layer from the backend; the object that
 * exists at run time is always a platform class. It owns its controls, collects and redraws dirty ones, routes
 * pointer and key events to them and carries their edits to the delegate. Every operation runs on the main
 * thread and takes no lock but those of the shared resource caches. */
class Graphics
{
public:
  using KeyHandlerFunc = std::function<bool(const IKeyPress& key, bool isUp)>;
  using DisplayTickFunc = std::function<void()>;
  using AppearanceChangedFunc = std::function<void(EUIAppearance appearance)>;
  using MsgBoxCompletionHandlerFunc = std::function<void(EMsgBoxResult result)>;
  using FileDialogCompletionHandlerFunc = std::function<void(const StrBuf& fileName, const StrBuf& path)>;
  using ColorPickerHandlerFunc = std::function<void(const IColor& color)>;
  using GestureFunc = std::function<void(IControl* control, const IGestureInfo& info)>;
  using MidiFunc = std::function<void(const IMidiMsg& msg)>;
  using ControlFunc = std::function<void(IControl* control)>;

  /** Counts itself as a user of the shared bitmap and SVG caches. */
  Graphics(GraphicsEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  /** Thread: main. Called when the editor closes (through the platform class's destructor). Default: removes every
   * control, then counts itself out of the shared caches (the last user empties them). */
  virtual ~Graphics();

  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // ======== Size and scale ========

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  /** The window size in device-independent pixels (size × draw scale, truncated). */
  int WindowWidth() const { return static_cast<int>(static_cast<float>(mWidth) * mDrawScale); }
  int WindowHeight() const { return static_cast<int>(static_cast<float>(mHeight) * mDrawScale); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  GraphicsEditorDelegate& GetDelegate() const { return mDelegate; }

  /** The display's backing scale changed (also when it did not): asks the host for the window size, rescales and
   * dirties every control and rebuilds the framebuffer. A scale that is not a positive finite number is refused. */
  void SetScreenScale(float scale);
  /** Sets size and draw scale within the delegate's size limits and the engine's scale limits; nothing when
   * unchanged. A size or scale that is not a positive finite number is refused. */
  void Resize(int w, int h, float scale, bool needsPlatformResize = true);
  /** A size (user-interface units) and draw scale from a record (a restored state, an earlier close), taken as a
   * corner drag would leave them. A record within the limits is used as it is. Otherwise, while the handle scales the editor (the mode
   * before a layout chose one, too), the editor keeps its size and the record's window size (size × scale) gives
   * the scale, within the scale limits; while the handle sizes it, the size is clamped to the limits. */
  void RestoreSize(int w, int h, float scale);
  void SetLayoutOnResize(bool layoutOnResize) { mLayoutOnResize = layoutOnResize; }
  /** The same bitmap file loaded again for the current screen scale rounded up. */
  IBitmap GetScaledBitmap(const IBitmap& src);

  // ======== Controls (attachment order is drawing order; hit testing runs it backwards) ========

  /** Takes the control in every case. A tag of 0 or more that is already taken refuses it: the control is
   * deleted and the result is null. Otherwise it is initialised, appended and told OnAttached. */
  IControl* AttachControl(IControl* control, int tag = -1, const char* group = "");
  /** A one-frame bitmap control without a parameter at list index 0. */
  void AttachBackground(const char* fileName);
  /** A control at index 0 that fills the editor with the pattern and ignores the mouse. */
  void AttachPanelBackground(const IPattern& pattern);
  /** A control at index 0 over the editor, without a parameter, that draws the SVG file (px units, 72 dpi) fitted
   * into it; a file that does not load gives one that draws nothing. */
  void AttachSVGBackground(const char* fileName);
  /** Takes the resize handle, drawn after the listed controls and hit before them; a second one is deleted. */
  void AttachCornerResizer(IControl* handle, EUIResizerMode sizeMode = EUIResizerMode::Scale,
                           bool layoutOnResize = false);
  /** Takes a value bubble; bubbles are drawn after everything else. */
  void AttachBubbleControl(IControl* bubble);
  /** Takes the in-engine text entry, used in place of the platform's; a second one is deleted. */
  void AttachTextEntryControl(ITextEntryControl* textEntry);
  void RemoveTextEntryControl();
  /** Takes the in-engine popup menu, used in place of the platform's; a second one is deleted. */
  void AttachPopupMenuControl(IPopupMenuControl* popupMenu);
  void RemovePopupMenuControl();
  /** Shows or removes the frame-time display over (10, 10, 210, 60). */
  void ShowFPSDisplay(bool enable);

  IControl* GetControl(int idx) const { return mControls.Get(idx); }
  int NControls() const { return mControls.GetSize(); }
  int GetControlIdx(const IControl* control) const { return mControls.Find(control); }
  IControl* GetControlWithTag(int tag) const;
  IControl* GetCornerResizer() const { return mCornerResizer; }
  IControl* GetBubbleControl(int idx = 0) const { return mBubbles.Get(idx); }
  int NBubbleControls() const { return mBubbles.GetSize(); }
  ITextEntryControl* GetTextEntryControl() const { return mTextEntryControl; }
  IPopupMenuControl* GetPopupMenuControl() const { return mPopupControl; }
  IControl* GetFPSDisplayControl() const;

  void RemoveControl(IControl* control);
  void RemoveControl(int idx);
  void RemoveControls(int fromIdx);
  void RemoveControlWithTag(int tag);
  void RemoveAllControls();

  void SetControlPosition(int idx, float x, float y);
  void SetControlSize(int idx, float w, float h);
  void SetControlBounds(int idx, const IRECT& r);
  void HideControl(int paramIdx, bool hide);
  void DisableControl(int paramIdx, bool disable);

  /** Every control: the list in order, then the frame-time display, resize handle, text entry, popup menu and
   * value bubbles. */
  void ForAllControlsFunc(const ControlFunc& func);
  template <class Method, class... Args>
  void ForAllControls(Method method, Args... args)
  {
    ForAllControlsFunc([&](IControl* control) { (control->*method)(args...); });
  }
  /** The listed controls only. */
  void ForStandardControlsFunc(const ControlFunc& func);
  /** The listed controls with a value linked to paramIdx. */
  template <class Method, class... Args>
  void ForMatchingControls(Method method, int paramIdx, Args... args)
  {
    ForControlWithParam(paramIdx, [&](IControl* control) { (control->*method)(args...); });
  }
  void ForControlWithParam(int paramIdx, const ControlFunc& func);
  /** The listed controls whose group is not empty and equals group. */
  void ForControlInGroup(const char* group, const ControlFunc& func);
  /** Every control is to be drawn anew (SetDirty on each), also one that would see no change of its own. */
  void SetAllControlsDirty();
  void SetAllControlsClean();
  /** Every listed vector control (IVectorBase) takes the style and is redrawn. */
  void StyleAllVectorControls(const IVStyle& style);
  /** How often every control was asked to draw anew; a control that remembers what it drew compares it. */
  unsigned GetRedrawAllCount() const { return mRedrawAllCount; }
  /** The other listed controls linked to the caller's parameter at valIdx take its value. */
  void UpdatePeers(IControl* caller, int valIdx);
  void AssignParamNameToolTips();
  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return mEnableTooltips; }
  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  void EnableMultiTouch(bool enable) { mEnableMultiTouch = enable; }
  bool MultiTouchEnabled() const { return mEnableMultiTouch; }
  void EnableLiveEdit(bool) {}

  // ======== Redraw ========

  /** Runs the animations and adds every dirty control's rectangle, padded by 0.75, to rects. */
  bool IsDirty(IRECTList& rects);
  /** Redraws the dirty rectangles (aligned to device pixels and optimised), each control clipped to each one it
   * touches, between BeginFrame and EndFrame; nothing for an empty list. */
  void Draw(IRECTList& rects);
  void Draw(const IRECT& bounds, float scale);
  void SetStrictDrawing(bool strict);
  void SetDisplayTickFunc(DisplayTickFunc func) { mDisplayTickFunc = std::move(func); }
  /** The clip rectangle of the region being drawn. */
  const IRECT& GetDrawingRegion() const { return mDrawingRegion; }

  // ======== Input (positions in user-interface units) ========

  void OnMouseDown(const std::vector<IMouseInfo>& points);
  void OnMouseUp(const std::vector<IMouseInfo>& points);
  void OnMouseDrag(const std::vector<IMouseInfo>& points);
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  void OnTouchCancelled(const std::vector<IMouseInfo>& points);
  void OnDrop(const char* str, float x, float y);
  /** Thread: main. Called when a key goes down over the editor; false hands it back to the host. Default: the
   * control under the mouse, then the key handler. */
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  /** Thread: main. Called when a key goes up over the editor. Default: as OnKeyDown. */
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  void SetKeyHandlerFunc(KeyHandlerFunc func) { mKeyHandlerFunc = std::move(func); }
  /** Installs the computer-keyboard MIDI handler as the key handler. */
  void SetQwertyMidiKeyHandlerFunc(MidiFunc func = nullptr);
  void SetAppearanceChangedFunc(AppearanceChangedFunc func) { mAppearanceChangedFunc = std::move(func); }
  void OnDragResize(float x, float y);
  void EndDragResize();
  void StartDragResize() { mResizingInProgress = true; }
  bool GetResizingInProgress() const { return mResizingInProgress; }
  EUIResizerMode GetResizerMode() const { return mGUISizeMode; }

  int GetMouseControlIdx(float x, float y, bool mouseOver = false);
  IControl* GetMouseControl(float x, float y, bool capture, bool mouseOver = false, uint64_t touchID = 0);
  IControl* GetMouseOver() const { return mMouseOverControl; }
  int GetMouseOverIdx() const { return mMouseOverIdx; }
  /** Drops every pointer's capture; a capture whose press began host edits ends them. */
  void ReleaseMouseCapture();
  /** True while some pointer holds the control. */
  bool ControlIsCaptured(const IControl* control) const;
  /** True while any pointer holds a control. */
  bool HasMouseCapture() const { return !mCaptures.empty(); }
  void GetTouches(const IControl* control, std::vector<uint64_t>& touchIDs) const;

  /** Shows the host's context menu for a parameter, with the items the control adds. */
  void PopupHostContextMenuForParam(IControl* control, int paramIdx, float x, float y);
  void PopupHostContextMenuForParam(int controlIdx, int paramIdx, float x, float y);
  IPopupMenu& GetPromptMenu() { return mPromptMenu; }

  int GetParamIdxForPTAutomation(float x, float y);
  int GetLastClickedParamForPTAutomation();
  void SetPTParameterHighlight(int paramIdx, bool isHighlighted, int color);
  void OnGUIIdle();
  void OnAppearanceChanged(EUIAppearance appearance);

  /** Thread: main. Called when a control or region asks for a gesture kind. Default: notes the kind once. */
  virtual void AttachGestureRecognizer(EGestureType type);
  void AttachGestureRecognizerToRegion(const IRECT& bounds, EGestureType type, GestureFunc func);
  void ClearGestureRegions();
  bool RespondsToGesture(float x, float y);
  void OnGestureRecognized(const IGestureInfo& info);
  const std::vector<EGestureType>& GetRegisteredGestures() const { return mRegisteredGestures; }

  // ======== Prompts: text entry and popup menus ========
  // One text entry and one menu at a time. A value typed or chosen reaches the host as an edit gesture of its own
  // (begin, value, end); a prompt that is cancelled or dropped sends the host nothing, so no gesture is left open.

  /** The value prompt of a control's parameter: a list for an enum (or a bool with display texts), else a text
   * entry with the current value. Nothing without a parameter at valIdx. */
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx);
  /** Opens a text entry for the control's value valIdx (-1: the text goes to OnTextEntryCompletion). An entry
   * still open is ended first, its text dropped. */
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx = 0);
  /** Shows a menu for the control; answers the chosen menu when the platform chose at once (already applied),
   * else null and the choice comes later through SetControlValueAfterPopupMenu. */
  IPopupMenu* CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = -1);
  /** As CreatePopupMenu; a context menu's choice goes to the control's OnContextSelection. */
  IPopupMenu* DoCreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx,
                                bool isContext);
  /** The text entry ended with this text: a parameter's value is parsed and constrained as any value from the
   * user, otherwise the control gets the text. Nothing without an open entry. */
  void SetControlValueAfterTextEdit(const char* str);
  /** The text entry ended without its text (Escape, a click elsewhere, the field closed): forgotten. */
  void OnTextEntryCancelled();
  /** The open menu closed; menu is the one holding the choice, null when nothing was chosen. Nothing without an
   * open menu. */
  void SetControlValueAfterPopupMenu(IPopupMenu* menu);
  IControl* GetTextEntryTarget() const { return mTextEntryTarget; }
  IControl* GetPopupTarget() const { return mPopupTarget; }

  // ======== Frame, view and backend lifecycle ========

  /** Thread: main. Called when a redraw begins. Default: frame-time bookkeeping for the frame-time display. */
  virtual void BeginFrame();
  /** Thread: main. Called when the platform view exists. Default: nothing. */
  virtual void OnViewInitialized(void* pContext);
  /** Thread: main. Called when the platform view goes. Default: nothing. */
  virtual void OnViewDestroyed();
  /** Thread: main. Called when a redraw ends. Default: nothing. */
  virtual void EndFrame();
  /** Thread: main. Called when the drawing surface changed size or scale. Default: nothing. */
  virtual void DrawResize();
  /** Thread: main. Called after each control's drawing in a region. Default: nothing. */
  virtual void CompleteRegion(const IRECT& region);
  /** Thread: main. Called when the layer stack changed; drawing goes to the top layer or the frame. Default:
   * nothing. */
  virtual void UpdateLayer();
  /** Thread: main. Called by animations and the frame-time display. Default: the monotonic clock, in seconds. */
  virtual double GetTimestamp() const;

  // ======== Drawing primitives of the backend ========

  /** Thread: main. Called when the current path is to be emptied. Default: none (pure). */
  virtual void PathClear() = 0;
  /** Thread: main. Called to close the current sub-path. Default: none (pure). */
  virtual void PathClose() = 0;
  /** Thread: main. Called to add an arc (degrees, clockwise from twelve o'clock), continuing the path with a line
   * to its start. Default: none (pure). */
  virtual void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = EWinding::CW) = 0;
  /** Thread: main. Called to start a sub-path. Default: none (pure). */
  virtual void PathMoveTo(float x, float y) = 0;
  /** Thread: main. Called to add a line. Default: none (pure). */
  virtual void PathLineTo(float x, float y) = 0;
  /** Thread: main. Called to set the winding of the current sub-path. Default: nothing. */
  virtual void PathSetWinding(bool clockwise);
  /** Thread: main. Called to add a cubic curve. Default: none (pure). */
  virtual void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) = 0;
  /** Thread: main. Called to add a quadratic curve. Default: none (pure). */
  virtual void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) = 0;
  /** Thread: main. Called to stroke the current path. Default: none (pure). */
  virtual void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                          const IBlend* blend = nullptr) = 0;
  /** Thread: main. Called to fill the current path. Default: none (pure). */
  virtual void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(),
                        const IBlend* blend = nullptr) = 0;
  /** Thread: main. Called whenever the engine's current transform changes. Default: none (pure). */
  virtual void PathTransformSetMatrix(const IMatrix& m) = 0;
  /** Thread: main. Called to clip drawing to a rectangle (untransformed). Default: none (pure). */
  virtual void SetClipRegion(const IRECT& r) = 0;
  /** Thread: main. Called to draw the part of a bitmap that starts at (srcX, srcY), in user-interface units, into
   * dest. Default: none (pure). */
  virtual void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY,
                          const IBlend* blend = nullptr) = 0;
  /** Thread: main. Called to draw text laid out in bounds by the style. Default: none (pure). */
  virtual void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) = 0;
  /** Thread: main. Called to measure text; bounds becomes what the text covers. Default: none (pure). */
  virtual float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const = 0;
  /** Thread: main. Called to read one pixel of the frame. Default: none (pure). */
  virtual IColor GetPoint(int x, int y) = 0;
  /** Thread: main. Called by code that needs the backend's own context. Default: none (pure). */
  virtual void* GetDrawContext() = 0;
  /** Thread: any. Called for diagnostics. Default: none (pure). */
  virtual const char* GetDrawingAPIStr() = 0;
  /** Thread: main. Called to draw a soft shadow under a rounded rectangle. Default: nothing. */
  virtual void DrawFastDropShadow(const IRECT& innerBounds, const IRECT& outerBounds, float xyDrop = 5.f,
                                  float roundness = 0.f, float blur = 10.f, const IBlend* blend = nullptr);

  // ======== Drawing operations, built on the primitives ========

  // Each clears the path, builds a shape and strokes or fills it with one colour; a backend may replace any.
  /** Thread: main. Called when a control draws a whole strip scaled into bounds. Default: DrawBitmap, transformed. */
  virtual void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control draws a whole bitmap rotated. Default: DrawBitmap, transformed. */
  virtual void DrawRotatedBitmap(const IBitmap& bitmap, float destCentreX, float destCentreY, double angle,
                                 const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills the one-unit square at a point. Default: the path primitives. */
  virtual void DrawPoint(const IColor& color, float x, float y, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control strokes a line. Default: the path primitives. */
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  /** Thread: main. Called when a control strokes a dashed line. Default: the path primitives. */
  virtual void DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2,
                              const IBlend* blend = nullptr, float thickness = 1.f, float dashLen = 2.f);
  /** Thread: main. Called when a control strokes a triangle. Default: the path primitives. */
  virtual void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a rectangle. Default: the path primitives. */
  virtual void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  /** Thread: main. Called when a control strokes a rounded rectangle. Default: the path primitives. */
  virtual void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f,
                             const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a rounded rectangle. Default: the path primitives. */
  virtual void DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR,
                             float cRBL, const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes an arc. Default: the path primitives. */
  virtual void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                       const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a circle. Default: the path primitives. */
  virtual void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                          float thickness = 1.f);
  /** Thread: main. Called when a control strokes an ellipse. Default: the path primitives. */
  virtual void DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                           float thickness = 1.f);
  /** Thread: main. Called when a control strokes an ellipse. Default: the path primitives. */
  virtual void DrawEllipse(const IColor& color, float x, float y, float r1, float r2, float angle = 0.f,
                           const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a polygon. Default: the path primitives. */
  virtual void DrawConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints,
                                 const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a dashed rectangle. Default: the path primitives. */
  virtual void DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                              float thickness = 1.f, float dashLen = 2.f);
  /** Thread: main. Called when a control fills a triangle. Default: the path primitives. */
  virtual void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a rectangle. Default: the path primitives. */
  virtual void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a rounded rectangle. Default: the path primitives. */
  virtual void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f,
                             const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a rounded rectangle. Default: the path primitives. */
  virtual void FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR,
                             float cRBL, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a circle. Default: the path primitives. */
  virtual void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills an ellipse. Default: the path primitives. */
  virtual void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills an ellipse. Default: the path primitives. */
  virtual void FillEllipse(const IColor& color, float x, float y, float r1, float r2, float angle = 0.f,
                           const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a pie slice. Default: the path primitives. */
  virtual void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                       const IBlend* blend = nullptr);
  /** Thread: main. Called when a control fills a polygon. Default: the path primitives. */
  virtual void FillConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints,
                                 const IBlend* blend = nullptr);
  /** Thread: main. Called when a control strokes the inside lines of a grid. Default: the path primitives. */
  virtual void DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV,
                        const IBlend* blend = nullptr, float thickness = 1.f);
  /** Thread: main. Called when a control strokes a plot of normalised values. Default: the path primitives. */
  virtual void DrawData(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints,
                        const float* normXPoints = nullptr, const IBlend* blend = nullptr, float thickness = 1.f);

  void DrawVerticalLine(const IColor& color, const IRECT& bounds, float x, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  void DrawVerticalLine(const IColor& color, float xi, float yLo, float yHi, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  void DrawHorizontalLine(const IColor& color, const IRECT& bounds, float y, const IBlend* blend = nullptr,
                          float thickness = 1.f);
  void DrawHorizontalLine(const IColor& color, float yi, float xLo, float xHi, const IBlend* blend = nullptr,
                          float thickness = 1.f);
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                      const IBlend* blend = nullptr, float thickness = 1.f);

  /** Frame number frame (from 1, clamped to 1..N) of a strip into dest; an empty bitmap draws nothing. */
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame, const IBlend* blend = nullptr);
  /** Characters from code 32 up as frames of a strip. */
  void DrawBitmapedText(const IBitmap& bitmap, const IRECT& bounds, const IText& text, const IBlend* blend,
                        const char* str, bool vCenter = true, bool multiline = false, int charWidth = 6,
                        int charHeight = 12, int charOffset = 0);

  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawText(const IText& text, const char* str, float x, float y, const IBlend* blend = nullptr);
  /** Thread: main. Called to measure text; 0 for a null or empty string. Default: the backend's measure. */
  virtual float MeasureText(const IText& text, const char* str, IRECT& bounds) const;
  /** The offset that keeps rotated text aligned in bounds; rect becomes the rotated text's bounds. */
  void CalculateTextRotation(const IText& text, const IRECT& bounds, IRECT& rect, double& tx, double& ty) const;
  void DoMeasureTextRotation(const IText& text, const IRECT& bounds, IRECT& rect) const;

  // Path builders: they add to the current path.
  void PathRect(const IRECT& bounds);
  void PathTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
  void PathConvexPolygon(const float* x, const float* y, int nPoints);
  void PathCircle(float cx, float cy, float r);
  void PathRoundRect(const IRECT& bounds, float cr);
  void PathRoundRect(const IRECT& bounds, float ctl, float ctr, float cbr, float cbl);
  void PathEllipse(const IRECT& bounds);
  void PathEllipse(float x, float y, float r1, float r2, float angle = 0.f);
  void PathRadialLine(float cx, float cy, float angle, float rMin, float rMax);
  void PathLine(float x1, float y1, float x2, float y2);

  // Transforms: each multiplies the current transform on the right and hands it to the backend.
  void PathTransformSave();
  void PathTransformRestore();
  void PathTransformReset(bool clearStates = false);
  void PathTransformTranslate(float x, float y);
  void PathTransformScale(float x, float y);
  void PathTransformScale(float s);
  void PathTransformRotate(float angle);
  void PathTransformSkew(float xAngle, float yAngle);
  void PathTransformMatrix(const IMatrix& matrix);
  const IMatrix& GetTransform() const { return mTransform; }
  int TransformStackDepth() const { return static_cast<int>(mTransformStates.size()); }

  /** Clips later drawing to r within the top layer's rectangle, or the drawing region; the empty rectangle
   * clips to that whole area. */
  void PathClipRegion(const IRECT& r = IRECT());
  /** Drawing lands in the layer until it is popped; the stack only refers to it. */
  void PushLayer(ILayer* layer);
  /** The top layer, or null; drawing returns to the layer below or the frame. */
  ILayer* PopLayer();
  int LayerStackDepth() const { return static_cast<int>(mLayers.size()); }
  /** The layer drawing lands in, or null when it lands in the frame. */
  const ILayer* GetTopLayer() const { return mLayers.empty() ? nullptr : mLayers.top(); }

  // ======== Layers: offscreen bitmaps a control draws once and then shows as often as it likes ========

  /** Makes a layer for control (or none) over r, aligned to whole device pixels, and pushes it. A layer whose
   * bitmap the backend cannot make is pushed all the same, so that EndLayer stays paired; what is drawn into it
   * is lost. */
  void StartLayer(IControl* control, const IRECT& r, bool cacheable = false);
  /** Pops the top layer and hands it to the caller; null when none is pushed. */
  ILayerPtr EndLayer();
  /** Pushes the caller's layer again (the pointer becomes empty until EndLayer hands it back); an empty pointer
   * pushes nothing. */
  void ResumeLayer(ILayerPtr& layer);
  /** True when the layer can be shown as it is: it has a bitmap, its control has not moved since it was made
   * (a move marks it invalid for good) and it was made for the current screen and draw scales. */
  bool CheckLayer(const ILayerPtr& layer);
  /** The layer where it was made, whatever the current transform. */
  void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr);
  /** The layer scaled into bounds, in the current transform. */
  void DrawFittedLayer(const ILayerPtr& layer, const IRECT& bounds, const IBlend* blend = nullptr);
  /** The layer turned by angle degrees about its own centre. */
  void DrawRotatedLayer(const ILayerPtr& layer, double angle);
  /** Bakes a blurred shadow of the layer's content into the layer; nothing when its pixels cannot be read. */
  void ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow);

  /** Thread: main. Called by ApplyLayerDropShadow to read a layer's pixels, width × height × 4 bytes of its
   * bitmap, top row first; data is left shorter when they cannot be read. Default: nothing is read. */
  virtual void GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data);
  /** Thread: main. Called by ApplyLayerDropShadow with the layer's blurred alpha to compose the shadow into the
   * layer. Default: nothing. */
  virtual void ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow);
  /** Thread: any. Called by the shadow blur for the index of the alpha byte within a pixel. Default: 3. */
  virtual int AlphaChannel() const;
  /** Thread: any. Called by whoever reads a layer's pixels: true when the backend stores the rows bottom row
   * first. Default: false. */
  virtual bool FlippedBitmap() const;

  // ======== SVG documents, drawn with the path primitives ========

  /** Thread: main. Called when a control draws a document into dest: scaled by one factor so that it fills
   * dest in one direction, at dest's top-left corner. Default: DoDrawSVG, transformed. */
  virtual void DrawSVG(const ISVG& svg, const IRECT& dest, const IBlend* blend = nullptr);
  /** Thread: main. Called when a control draws a document fitted into width × height about a centre and turned
   * by angle degrees. Default: DrawSVG, transformed. */
  virtual void DrawRotatedSVG(const ISVG& svg, float destCentreX, float destCentreY, float width, float height,
                              double angle, const IBlend* blend = nullptr);
  /** Every visible shape of the document in the current transform; holes come from the crossing test. */
  void DoDrawSVG(const ISVG& svg, const IBlend* blend = nullptr);
  /** The pattern of an SVG paint at an opacity (0..1): the opacity alone sets a colour's alpha, gradient stops
   * are opaque. */
  static IPattern GetSVGPattern(const NSVGpaint& paint, float opacity);

  // ======== Resources ========

  /** Thread: main. Called to load a frame strip for a scale (0: the screen scale rounded up). Default: the cache,
   * then the file search; a bitmap found at another scale is used and cached at the scale of its file. A missing
   * or unreadable file gives the empty bitmap and logs its name. */
  virtual IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false,
                             int targetScale = 0);
  /** Thread: main. Called to load a frame strip from bytes in memory (decoded at scale 1). Default: as the file
   * form, keyed by name. */
  virtual IBitmap LoadBitmap(const char* name, const void* pData, int dataSize, int nStates = 1,
                             bool framesAreHorizontal = false, int targetScale = 0);
  /** Thread: main. Called to redraw a bitmap for another scale through a layer. Default: the engine's rescale,
   * whose result is retained. */
  virtual IBitmap ScaleBitmap(const IBitmap& inBitmap, const char* cacheName, int targetScale);
  /** Thread: main. Called to keep a bitmap in the bitmap cache under its own scale. Default: adds it. */
  virtual void RetainBitmap(const IBitmap& bitmap, const char* cacheName);
  /** Thread: main. Called to drop a retained bitmap. Default: removes and deletes it. */
  virtual void ReleaseBitmap(const IBitmap& bitmap);
  /** Thread: main. Called for every bitmap load. Default: the process-wide bitmap cache. */
  virtual StaticStorage<APIBitmap>& BitmapCache();
  /** Thread: main. Called to read a whole resource file. Default: the located file's bytes, empty on any
   * failure. */
  virtual HeapBuf LoadResource(const char* fileName, const char* fileType);
  /** Thread: main. Called to load an SVG document (cached by name). Default: the file's bytes, parsed. */
  virtual ISVG LoadSVG(const char* fileName, const char* units = "px", float dpi = 72.f);
  /** Thread: main. Called to parse an SVG document from memory (cached by name). Default: the SVG parser. */
  virtual ISVG LoadSVG(const char* name, const void* pData, int dataSize, const char* units = "px",
                       float dpi = 72.f);
  /** Thread: main. Called by the layout to load a font file. Default: platform font to the backend, then kept
   * by the platform. */
  virtual bool LoadFont(const char* fontID, const char* fileNameOrResID);
  /** Thread: main. Called to load a font from bytes. Default: as the file form. */
  virtual bool LoadFont(const char* fontID, const void* pData, int dataSize);
  bool LoadFont(const char* fontID, const char* fontName, ETextStyle style);

  EResourceLocation SearchImageResource(const char* name, const char* type, StrBuf& result, int targetScale,
                                        int& sourceScale);
  APIBitmap* SearchBitmapInCache(const char* name, int targetScale, int& sourceScale);
  void SetSharedResourcesSubPath(const char* subPath) { mSharedResourcesSubPath.Set(subPath); }
  const char* GetSharedResourcesSubPath() const { return mSharedResourcesSubPath.Get(); }

  /** The SVG parser of the process (none until one is set: SVG loads then fail). */
  static void SetSVGParser(const SVGParser& parser);
  /** The process-wide caches; every engine object counts as one user of each. */
  static StaticStorage<APIBitmap>& SharedBitmapCache();
  static StaticStorage<SVGHolder>& SharedSVGCache();

  /** Thread: main. Called to check a file extension before a bitmap is decoded. Default: none (pure). */
  virtual bool BitmapExtSupported(const char* ext) = 0;
  /** Thread: main. Called to decode a located file; the caller owns the result, null when it cannot be decoded.
   * Default: none (pure). */
  virtual APIBitmap* LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceLocation location,
                                   const char* ext) = 0;
  /** Thread: main. Called to decode bytes; the caller owns the result, null when they cannot be decoded (the
   * backend keeps no copy, so one cache owns each bitmap). Default: none (pure). */
  virtual APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) = 0;
  /** Thread: main. Called to make an offscreen bitmap; the caller owns it. Default: none (pure). */
  virtual APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale,
                                     bool cacheable = false) = 0;
  /** Thread: main. Called to register a platform font with the backend. Default: none (pure). */
  virtual bool LoadAPIFont(const char* fontID, const PlatformFontPtr& font) = 0;
  /** Thread: main. Called to check that the backend holds what it needs to draw. Default: true. */
  virtual bool AssetsLoaded();

  // ======== Platform ========

  /** Thread: main. Called when the editor opens in the host's view. Default: none (pure). */
  virtual void* OpenWindow(void* pParent) = 0;
  /** Thread: main. Called when the editor closes. Default: none (pure). */
  virtual void CloseWindow() = 0;
  /** Thread: main. Called to reach the native view. Default: none (pure). */
  virtual void* GetWindow() = 0;
  /** Thread: main. Called to ask whether a view is open. Default: GetWindow is not null. */
  virtual bool WindowIsOpen();
  /** Thread: main. Called to add a native view over the editor. Default: nothing. */
  virtual void AttachPlatformView(const IRECT& r, void* pView);
  /** Thread: main. Called to remove such a view. Default: nothing. */
  virtual void RemovePlatformView(void* pView);
  /** Thread: main. Called when keys arrive without a position. Default: none (pure). */
  virtual void GetMouseLocation(float& x, float& y) const = 0;
  /** Thread: main. Called by knob drags and capture release. Default: none (pure). */
  virtual void HideMouseCursor(bool hide = true, bool lock = true) = 0;
  /** Thread: main. Called to warp the cursor. Default: none (pure). */
  virtual void MoveMouseCursor(float x, float y) = 0;
  /** Thread: main. Called to change the cursor; answers the kind shown before. Default: stores the kind. */
  virtual ECursor SetMouseCursor(ECursor cursorType = ECursor::Arrow);
  /** Thread: main. Called to end the platform text entry at once, its text dropped: the field closes and the
   * platform calls OnTextEntryCancelled; nothing when none is open. Default: none (pure). */
  virtual void ForceEndUserEdit() = 0;
  /** Thread: main. Called to read the clipboard's text. Default: none (pure). */
  virtual bool GetTextFromClipboard(StrBuf& str) = 0;
  /** Thread: main. Called to put text on the clipboard. Default: none (pure). */
  virtual bool SetTextInClipboard(const char* str) = 0;
  /** Thread: main. Called when tooltips change. Default: none (pure). */
  virtual void UpdateTooltips() = 0;
  /** Thread: main. Called to show a message panel. Default: none (pure). */
  virtual EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                       MsgBoxCompletionHandlerFunc completionHandler = nullptr) = 0;
  /** Thread: main. Called to ask for a file. Default: none (pure). */
  virtual void PromptForFile(StrBuf& fileName, StrBuf& path, EFileAction action = EFileAction::Open,
                             const char* ext = "", FileDialogCompletionHandlerFunc completionHandler = nullptr) = 0;
  /** Thread: main. Called to ask for a folder. Default: none (pure). */
  virtual void PromptForDirectory(StrBuf& dir, FileDialogCompletionHandlerFunc completionHandler = nullptr) = 0;
  /** Thread: main. Called to ask for a colour. Default: none (pure). */
  virtual bool PromptForColor(IColor& color, const char* str = "", ColorPickerHandlerFunc func = nullptr) = 0;
  /** Thread: main. Called to open a URL. Default: none (pure). */
  virtual bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
                       const char* errMsgOnFailure = nullptr) = 0;
  /** Thread: any. Called for diagnostics. Default: the empty text. */
  virtual const char* GetPlatformAPIStr();
  /** Thread: main. Called to show a file in the desktop's file manager. Default: false. */
  virtual bool RevealPathInExplorerOrFinder(StrBuf& path, bool select = false);
  /** Thread: main. Called with the module handle on platforms that have one. Default: nothing. */
  virtual void SetWinModuleHandle(void* pInstance);
  /** Thread: main. Called by resource lookups. Default: null. */
  virtual void* GetWinModuleHandle();
  /** Thread: main. Called to map view to screen coordinates. Default: nothing. */
  virtual void ClientToScreen(float& x, float& y);
  /** Thread: main. Called by LoadFont to make a font from a file. Default: none (pure). */
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) = 0;
  /** Thread: main. Called by LoadFont to make a font from bytes. Default: none (pure). */
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) = 0;
  /** Thread: main. Called by LoadFont to find an installed font. Default: none (pure). */
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) = 0;
  /** Thread: main. Called when the backend took a font, so the platform keeps it for its text fields. Default:
   * none (pure). */
  virtual void CachePlatformFont(const char* fontID, const PlatformFontPtr& font) = 0;
  /** Thread: main. Called by resource lookups. Default: the empty text. */
  virtual const char* GetBundleID() const;
  /** Thread: main. Called around image decoding. Default: nothing. */
  virtual void ActivateGLContext();
  /** Thread: main. Called around image decoding. Default: nothing. */
  virtual void DeactivateGLContext();
  /** Thread: main. Called when a text entry opens without an in-engine field: a field over bounds (UI units) in
   * the text style, holding str and at most length characters, numbers only for a numeric parameter paramIdx
   * (-1: any text). The typed text is only text. Return ends it with SetControlValueAfterTextEdit; Escape, a click
   * outside or ForceEndUserEdit with OnTextEntryCancelled, as does a platform that cannot show a field (drags stay
   * held back while an entry is open). Default: none (pure). */
  virtual void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                                       const char* str) = 0;
  /** Thread: main. Called when a menu opens without an in-engine menu: shows the menu below bounds (UI units);
   * a choice is noted in the menu (or submenu) that holds it and that menu's function is called. Either answers
   * that menu (null: none chosen), or sets isAsync, answers null and later calls SetControlValueAfterPopupMenu.
   * A menu still open is closed first, unreported. Default: none (pure). */
  virtual IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) = 0;
  /** Thread: main. Called when the control that opened an asynchronous platform menu goes: the menu closes
   * unreported and the platform lets go of the menu (it may be deleted next). Default: nothing. */
  virtual void DismissPlatformPopupMenu();
  /** Thread: main. Called when the layout decides on multi-touch. Default: false. */
  virtual bool PlatformSupportsMultiTouch() const;
  /** Thread: main. Called when the window size is computed. Default: 1. */
  virtual float GetPlatformWindowScale() const;
  /** Thread: main. Called after the host was asked to resize. Default: nothing. */
  virtual void PlatformResize(bool parentHasResized);
  /** Thread: main. Called to learn the desktop's appearance. Default: light. */
  virtual EUIAppearance GetUIAppearance() const;

  /** Screen scale × draw scale: device pixels per user-interface unit. */
  float GetBackingPixelScale() const { return mScreenScale * mDrawScale; }
  ECursor GetMouseCursor() const { return mCursorType; }
  bool GetCursorHidden() const { return mCursorHidden; }

protected:
  /** Window size in device-independent pixels: truncated at both steps. */
  void WindowSizeForScale(int& width, int& height) const;
  /** Sets the delegate and engine pointers, then OnInit, OnResize and OnRescale. */
  void InitControl(IControl* control);
  /** Device pixels of a layer bitmap along a side of units at a backing scale (rounded up in units, then in
   * pixels); 0 when no bitmap can have that size. */
  static int LayerPixels(float units, float scale);
  /** Clears the transform and the path and clips to region. */
  void PrepareRegion(const IRECT& region);
  void DrawControl(IControl* control, const IRECT& bounds, float scale);

  int mWidth;
  int mHeight;
  int mFPS;
  float mScreenScale = 1.f;
  float mDrawScale;
  float mMinScale;
  float mMaxScale;
  ECursor mCursorType = ECursor::Arrow;
  bool mCursorHidden = false;
  bool mCursorLock = false;
  bool mTabletInput = false;
  float mCursorX = -1.f;
  float mCursorY = -1.f;
  float mXTranslation = 0.f;
  float mYTranslation = 0.f;

private:
  /** What a pointer holds, and the parameters whose host edit its press began. */
  struct Capture
  {
    IControl* mControl = nullptr;
    std::vector<int> mEditedParams;
  };

  /** Forgets a control everywhere the engine refers to it (captures, hover, prompt targets). */
  void ForgetControl(IControl* control);
  /** Forgets a listed control, erases its tag and deletes it. */
  void DeleteListedControl(IControl* control);
  /** Ends the host edits a capture's press began. */
  void EndCaptureEdits(Capture& capture);
  /** Drops one pointer's capture, ending its edits; nothing when it holds nothing. */
  void DropCapture(uint64_t touchID);
  /** Takes a control into a special slot (a second one is deleted) or deletes the slot's control. */
  template <class T>
  void AttachSpecial(T*& slot, T* control);
  template <class T>
  void RemoveSpecial(T*& slot);
  /** The menu of a prompt closed: the control is told the choice (null: none) and a choice is applied as one
   * edit gesture. */
  void ApplyPopupMenuResult(IPopupMenu* menu);
  /** Runs apply between begin and end edits of the parameters of the control's value valIdx (-1: of all). */
  void EditGesture(IControl& control, int valIdx, const std::function<void()>& apply);
  using BitmapSource = std::function<APIBitmap*(StaticStorage<APIBitmap>& cache, int targetScale, const char* ext)>;
  /** The steps both bitmap loads share: name, target scale, cache, extension; source supplies what is not cached
   * (cached in turn by it). */
  IBitmap LoadBitmapFrom(const char* name, int nStates, bool framesAreHorizontal, int targetScale,
                         const BitmapSource& source);
  void BeginEdits(IControl* control, uint64_t touchID);
  IControl* SpecialControlAt(float x, float y) const;
  bool RefuseScale(float scale) const;

  PtrList<IControl> mControls;
  std::unordered_map<int, IControl*> mControlTags;
  IControl* mCornerResizer = nullptr;
  PtrList<IControl> mBubbles;
  IPopupMenuControl* mPopupControl = nullptr;
  IFPSDisplayControl* mFPSDisplay = nullptr;
  ITextEntryControl* mTextEntryControl = nullptr;
  IPopupMenu mPromptMenu;
  StrBuf mSharedResourcesSubPath;

  std::vector<EGestureType> mRegisteredGestures;
  struct GestureRegion
  {
    IRECT mBounds;
    GestureFunc mFunc;
  };
  std::vector<GestureRegion> mGestureRegions;

  std::map<uint64_t, Capture> mCaptures;
  IControl* mMouseOverControl = nullptr;
  IControl* mTextEntryTarget = nullptr;
  IControl* mPopupTarget = nullptr;
  bool mPopupIsContext = false;
  int mTextEntryValIdx = -1;
  int mPopupValIdx = -1;
  int mMouseOverIdx = -1;
  float mMouseDownX = -1.f;
  float mMouseDownY = -1.f;
  int mLastClickedParam = -1;
  bool mEnableMouseOver = false;
  bool mStrictDrawing = false;
  bool mEnableTooltips = false;
  bool mResizingInProgress = false;
  bool mLayoutOnResize = false;
  bool mEnableMultiTouch = false;
  EUIResizerMode mGUISizeMode = EUIResizerMode::Scale;
  double mPrevTimestamp = 0.0;
  KeyHandlerFunc mKeyHandlerFunc;
  DisplayTickFunc mDisplayTickFunc;
  AppearanceChangedFunc mAppearanceChangedFunc;
  GraphicsEditorDelegate& mDelegate;

  std::stack<ILayer*> mLayers;
  IRECT mDrawingRegion;
  unsigned mRedrawAllCount = 0;
  IMatrix mTransform;
  // A vector, so that clearing it for every drawn region keeps its storage (an empty deque allocates).
  std::vector<IMatrix> mTransformStates;
};

} // namespace graphics
} // namespace plug
