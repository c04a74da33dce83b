// A graphics engine for tests: a backend that records every primitive, clip and frame, a fake platform with a
// controllable clock, and an editor delegate that records what reaches the host.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IControl.h"
#include "Graphics/IPopupMenu.h"
#include "Graphics/IPromptControls.h"
#include "Plug/PlugParameter.h"
#include "support/StubPlatform.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace plug {
namespace graphics {
namespace testkit {

/** One recorded call: its name, its numbers and its text. */
struct Op
{
  std::string name;
  std::vector<double> args;
  std::string text;
};

/** Bitmaps alive in the process, so tests can see that nothing leaks and nothing is deleted twice. */
inline int& LiveRecordingBitmaps()
{
  static int sLive = 0;
  return sLive;
}

class RecordingBitmap : public APIBitmap
{
public:
  RecordingBitmap(int id, int width, int height, float scale, float drawScale, std::string source)
  : APIBitmap(id, width, height, scale, drawScale), mSource(std::move(source))
  {
    ++LiveRecordingBitmaps();
  }
  ~RecordingBitmap() override { --LiveRecordingBitmaps(); }

  const std::string& GetSource() const { return mSource; }

private:
  std::string mSource;
};

class TestFont : public PlatformFont
{
public:
  explicit TestFont(std::string source) : mSource(std::move(source)) {}
  std::string mSource;
};

/** The engine with a recording backend and a fake platform. */
class RecordingGraphics : public StubPlatform<Graphics>
{
public:
  RecordingGraphics(GraphicsEditorDelegate& dlg, int w = 171, int h = 596, int fps = 60, float scale = 1.f)
  : StubPlatform<Graphics>(dlg, w, h, fps, scale)
  {
  }

  // The font loaders recorded below are two of three; the stub keeps the third.
  using StubPlatform<Graphics>::LoadPlatformFont;

  // ---- What the tests read and steer ----

  std::vector<Op> mOps;
  double mTime = 0.0;
  float mMouseX = 0.f;
  float mMouseY = 0.f;
  bool mFontsLoad = true;
  int mDecodes = 0;
  int mDrawResizes = 0;
  int mPlatformResizes = 0;
  /** Counts cursor shows where a test can read it after the engine is gone. */
  int* mShowCursorCounter = nullptr;
  std::string mBundleID;
  int* mDestroyedFlag = nullptr;
  /** How the fake platform answers a menu; without one it closes the menu at once with nothing chosen. */
  std::function<IPopupMenu*(IPopupMenu& menu, bool& isAsync)> mMenuAnswer;

  ~RecordingGraphics() override
  {
    if (mDestroyedFlag)
      ++*mDestroyedFlag;
  }

  void AdvanceMs(double ms) { mTime += ms / 1000.0; }
  void ClearOps() { mOps.clear(); }

  /** The recorded calls with this name. */
  std::vector<Op> OpsNamed(const std::string& name) const
  {
    std::vector<Op> found;
    for (const Op& op : mOps)
      if (op.name == name)
        found.push_back(op);
    return found;
  }

  /** The names of all recorded calls, in order. */
  std::vector<std::string> OpNames() const
  {
    std::vector<std::string> names;
    for (const Op& op : mOps)
      names.push_back(op.name);
    return names;
  }

  /** One poll of the view's timer: empties the list, asks for dirty controls, draws when there are some. */
  bool Tick(IRECTList& rects)
  {
    rects.Clear();
    if (!IsDirty(rects))
      return false;
    SetAllControlsClean();
    Draw(rects);
    return true;
  }

  bool Tick()
  {
    IRECTList rects;
    return Tick(rects);
  }

  /** One pointer of an event. */
  static IMouseInfo Pointer(float x, float y, const IMouseMod& mod, float dX = 0.f, float dY = 0.f)
  {
    IMouseInfo info;
    info.x = x;
    info.y = y;
    info.dX = dX;
    info.dY = dY;
    info.ms = mod;
    return info;
  }

  /** Shortcuts for one-pointer mouse events. */
  void MouseDown(float x, float y, IMouseMod mod = IMouseMod(true, false)) { OnMouseDown({Pointer(x, y, mod)}); }
  void MouseUp(float x, float y, IMouseMod mod = IMouseMod(true, false)) { OnMouseUp({Pointer(x, y, mod)}); }
  void MouseDrag(float x, float y, float dX, float dY, IMouseMod mod = IMouseMod(true, false))
  {
    OnMouseDrag({Pointer(x, y, mod, dX, dY)});
  }

  // ---- Fake platform ----

  double GetTimestamp() const override { return mTime; }
  void* OpenWindow(void*) override
  {
    Record("OpenWindow", {});
    mWindowOpen = true;
    return this;
  }
  void CloseWindow() override
  {
    Record("CloseWindow", {});
    mWindowOpen = false;
  }
  void* GetWindow() override { return mWindowOpen ? this : nullptr; }
  void GetMouseLocation(float& x, float& y) const override
  {
    x = mMouseX;
    y = mMouseY;
  }
  void HideMouseCursor(bool hide, bool lock) override
  {
    Record("HideMouseCursor", {hide ? 1.0 : 0.0, lock ? 1.0 : 0.0});
    if (!hide)
    {
      if (mShowCursorCounter)
        ++*mShowCursorCounter;
    }
    mCursorHidden = hide;
  }
  void MoveMouseCursor(float x, float y) override { Record("MoveMouseCursor", {x, y}); }
  ECursor SetMouseCursor(ECursor cursorType) override
  {
    Record("SetMouseCursor", {static_cast<double>(cursorType)});
    return Graphics::SetMouseCursor(cursorType);
  }
  /** As a platform does: the field closes and the engine hears that its text was dropped. */
  void ForceEndUserEdit() override
  {
    Record("ForceEndUserEdit", {});
    OnTextEntryCancelled();
  }
  void DismissPlatformPopupMenu() override { Record("DismissPlatformPopupMenu", {}); }
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override
  {
    StrBuf path;
    if (!mFontsLoad || LocateResource(fileNameOrResID, "ttf", path, GetBundleID(), nullptr,
                                      GetSharedResourcesSubPath()) == kNotFound)
      return nullptr;
    Record("LoadPlatformFont", {}, fontID);
    return PlatformFontPtr(new TestFont(path.Get()));
  }
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override
  {
    if (!mFontsLoad || !pData || dataSize <= 0)
      return nullptr;
    Record("LoadPlatformFont", {static_cast<double>(dataSize)}, fontID);
    return PlatformFontPtr(new TestFont("memory"));
  }
  void CachePlatformFont(const char* fontID, const PlatformFontPtr&) override
  {
    Record("CachePlatformFont", {}, fontID);
  }
  const char* GetBundleID() const override { return mBundleID.c_str(); }
  /** Args: parameter index, bounds L, T, R, B, length; text: the initial text. */
  void CreatePlatformTextEntry(int paramIdx, const IText&, const IRECT& bounds, int length,
                               const char* str) override
  {
    Record("CreatePlatformTextEntry",
           {static_cast<double>(paramIdx), bounds.L, bounds.T, bounds.R, bounds.B, static_cast<double>(length)}, str);
  }
  /** Args: bounds L, T, R, B, number of items; text: the menu's title. */
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) override
  {
    Record("CreatePlatformPopupMenu", {bounds.L, bounds.T, bounds.R, bounds.B, static_cast<double>(menu.NItems())},
           menu.GetRootTitle());
    return mMenuAnswer ? mMenuAnswer(menu, isAsync) : nullptr;
  }
  void PlatformResize(bool parentHasResized) override
  {
    ++mPlatformResizes;
    Record("PlatformResize", {parentHasResized ? 1.0 : 0.0});
  }

  // ---- Recording backend ----

  void BeginFrame() override
  {
    Graphics::BeginFrame();
    Record("BeginFrame", {});
  }
  void EndFrame() override { Record("EndFrame", {}); }
  void DrawResize() override
  {
    ++mDrawResizes;
    Record("DrawResize", {});
  }
  void UpdateLayer() override { Record("UpdateLayer", {static_cast<double>(LayerStackDepth())}); }
  void PathClear() override { Record("PathClear", {}); }
  void PathClose() override { Record("PathClose", {}); }
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding) override
  {
    Record("PathArc", {cx, cy, r, a1, a2, static_cast<double>(winding)});
  }
  void PathMoveTo(float x, float y) override { Record("PathMoveTo", {x, y}); }
  void PathLineTo(float x, float y) override { Record("PathLineTo", {x, y}); }
  void PathSetWinding(bool clockwise) override { Record("PathSetWinding", {clockwise ? 1.0 : 0.0}); }
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override
  {
    Record("PathCubicBezierTo", {c1x, c1y, c2x, c2y, x2, y2});
  }
  void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) override
  {
    Record("PathQuadraticBezierTo", {cx, cy, x2, y2});
  }
  /** Args: colour A, R, G, B of the first stop, thickness, dash count, first dash, blend weight. */
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                  const IBlend* blend) override
  {
    const IColor& c = pattern.GetStop(0).mColor;
    Record("PathStroke", {static_cast<double>(c.A), static_cast<double>(c.R), static_cast<double>(c.G),
                          static_cast<double>(c.B), thickness, static_cast<double>(options.mDash.mCount),
                          options.mDash.mArray[0], BlendWeight(blend)});
  }
  /** Args: colour A, R, G, B of the first stop, fill rule, preserve, blend weight. */
  void PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend) override
  {
    const IColor& c = pattern.GetStop(0).mColor;
    Record("PathFill", {static_cast<double>(c.A), static_cast<double>(c.R), static_cast<double>(c.G),
                        static_cast<double>(c.B), static_cast<double>(options.mFillRule),
                        options.mPreserve ? 1.0 : 0.0, BlendWeight(blend)});
  }
  void PathTransformSetMatrix(const IMatrix& m) override
  {
    Record("Transform", {m.mXX, m.mYX, m.mXY, m.mYY, m.mTX, m.mTY});
  }
  void SetClipRegion(const IRECT& r) override { Record("Clip", {r.L, r.T, r.R, r.B}); }
  /** Args: destination L, T, R, B, source x, y, blend weight; text: the bitmap's name. */
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* blend) override
  {
    Record("DrawBitmap", {dest.L, dest.T, dest.R, dest.B, static_cast<double>(srcX), static_cast<double>(srcY),
                          BlendWeight(blend)},
           bitmap.GetResourceName());
  }
  using Graphics::DrawBitmap;
  void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend) override
  {
    Record("DoDrawText", {bounds.L, bounds.T, bounds.R, bounds.B, text.mSize, BlendWeight(blend)}, str);
  }
  /** Every character is half the font size wide and the text one size high, from the bounds' top-left. */
  float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const override
  {
    const float width = static_cast<float>(std::string(str).size()) * text.mSize * 0.5f;
    bounds = IRECT(bounds.L, bounds.T, bounds.L + width, bounds.T + text.mSize);
    return width;
  }
  IColor GetPoint(int, int) override { return COLOR_BLACK; }
  void* GetDrawContext() override { return nullptr; }
  const char* GetDrawingAPIStr() override { return "Recording"; }
  void DrawFastDropShadow(const IRECT& inner, const IRECT& outer, float drop, float roundness, float blur,
                          const IBlend* blend) override
  {
    Record("DrawFastDropShadow",
           {inner.L, inner.T, inner.R, inner.B, outer.L, outer.T, outer.R, outer.B, drop, roundness, blur,
            BlendWeight(blend)});
  }

  /** png, jpg or jpeg anywhere in the lower-cased extension. */
  bool BitmapExtSupported(const char* ext) override
  {
    std::string lower(ext ? ext : "");
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("png") != std::string::npos || lower.find("jpg") != std::string::npos ||
           lower.find("jpeg") != std::string::npos;
  }
  /** Reads the image's size with stb_image; null when it is not an image. */
  APIBitmap* LoadAPIBitmap(const char* path, int scale, EResourceLocation location, const char*) override
  {
    ++mDecodes;
    int w = 0, h = 0, comp = 0;
    if (location != kAbsolutePath || !stbi_info(path, &w, &h, &comp))
      return nullptr;
    Record("LoadAPIBitmap", {static_cast<double>(scale), static_cast<double>(w), static_cast<double>(h)}, path);
    return new RecordingBitmap(++mNextBitmapID, w, h, static_cast<float>(scale), 1.f, path);
  }
  APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) override
  {
    ++mDecodes;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(pData), dataSize, &w, &h, &comp))
      return nullptr;
    Record("LoadAPIBitmapFromMemory", {static_cast<double>(scale), static_cast<double>(w), static_cast<double>(h)},
           name);
    return new RecordingBitmap(++mNextBitmapID, w, h, static_cast<float>(scale), 1.f, name);
  }
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool) override
  {
    Record("CreateAPIBitmap", {static_cast<double>(width), static_cast<double>(height), scale, drawScale});
    return new RecordingBitmap(++mNextBitmapID, width, height, scale, static_cast<float>(drawScale), "layer");
  }
  bool LoadAPIFont(const char* fontID, const PlatformFontPtr&) override
  {
    Record("LoadAPIFont", {}, fontID);
    return mFontsLoad;
  }

  /** What GetLayerBitmapData reads from any layer (empty: nothing can be read), and the last shadow mask. */
  std::vector<uint8_t> mLayerPixels;
  std::vector<uint8_t> mShadowMask;

  void GetLayerBitmapData(const ILayerPtr&, RawBitmapData& data) override
  {
    data.Resize(static_cast<int>(mLayerPixels.size()));
    std::copy(mLayerPixels.begin(), mLayerPixels.end(), data.Get());
  }
  /** Args: the mask's size, the shadow's offsets and opacity. */
  void ApplyShadowMask(ILayerPtr&, RawBitmapData& mask, const IShadow& shadow) override
  {
    Record("ApplyShadowMask", {static_cast<double>(mask.GetSize()), shadow.mXOffset, shadow.mYOffset,
                               shadow.mOpacity});
    mShadowMask.assign(mask.Get(), mask.Get() + mask.GetSize());
  }

  void Record(const char* name, std::initializer_list<double> args, const char* text = "")
  {
    mOps.push_back(Op{name, std::vector<double>(args), text ? text : ""});
  }

private:
  bool mWindowOpen = false;
  int mNextBitmapID = 0;
};

/** An editor delegate with parameters that records the editor's calls toward the host as text lines. */
class RecordingDelegate : public GraphicsEditorDelegate
{
public:
  /** With initParams false the parameters are left for the test to initialise (a parameter's kind is fixed by
   * its first initialisation). */
  explicit RecordingDelegate(int nParams = 12, bool initParams = true) : GraphicsEditorDelegate(nParams)
  {
    SetSizeConstraints(85, 342, 298, 1192);
    for (int i = 0; initParams && i < nParams; ++i)
      GetParam(i)->InitDouble("Param", 0.0, 0.0, 1.0, 0.001);
  }

  std::vector<std::string> mHostCalls;
  std::vector<std::string> mUICalls;
  std::vector<int> mContextMenus;

  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { Note("begin", paramIdx); }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { Note("end", paramIdx); }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    IEditorDelegate::SendParameterValueFromUI(paramIdx, normalizedValue);
    char text[64];
    std::snprintf(text, sizeof(text), "value %d %.4f", paramIdx, normalizedValue);
    mHostCalls.push_back(text);
  }
  bool EditorResizeFromUI(int width, int height, bool needsPlatformResize) override
  {
    char text[64];
    std::snprintf(text, sizeof(text), "resize %d %d %d", width, height, needsPlatformResize ? 1 : 0);
    mHostCalls.push_back(text);
    return needsPlatformResize;
  }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mUICalls.push_back(std::to_string(paramIdx) + " from " + std::to_string(static_cast<int>(source)));
  }
  void PopupHostContextMenu(IControl&, int paramIdx, IPopupMenu&, int x, int y) override
  {
    mContextMenus.insert(mContextMenus.end(), {paramIdx, x, y});
  }

  /** Only the begin / end lines, to check that gestures balance. */
  std::vector<std::string> Gestures() const
  {
    std::vector<std::string> found;
    for (const std::string& call : mHostCalls)
      if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0)
        found.push_back(call);
    return found;
  }

private:
  void Note(const char* what, int paramIdx)
  {
    mHostCalls.push_back(std::string(what) + " " + std::to_string(paramIdx));
  }
};

/** An editor opened through its delegate at the default size, as the tests' starting point. */
struct Editor
{
  RecordingDelegate dlg;
  RecordingGraphics& ui;

  Editor() : ui(Open(dlg)) {}

  static RecordingGraphics& Open(RecordingDelegate& dlg)
  {
    dlg.SetMakeGraphicsFunc([&dlg] { return new RecordingGraphics(dlg); });
    dlg.OpenWindow(nullptr);
    return *static_cast<RecordingGraphics*>(dlg.GetUI());
  }
};

/** An in-engine text entry that notes what it was opened with and shows itself. */
class RecordingTextEntry : public ITextEntryControl
{
public:
  int mParamIdx = -2;
  int mLength = 0;
  IRECT mBounds;
  std::string mText;

  void Draw(Graphics&) override {}
  void CreateTextEntry(int paramIdx, const IText&, const IRECT& bounds, int length, const char* str) override
  {
    mParamIdx = paramIdx;
    mBounds = bounds;
    mLength = length;
    mText = str;
    Hide(false);
  }
};

/** An in-engine popup menu that notes the menu it was given and shows itself; it answers later. */
class RecordingPopupMenuControl : public IPopupMenuControl
{
public:
  IPopupMenu* mMenu = nullptr;

  void Draw(Graphics&) override {}
  IPopupMenu* CreatePopupMenu(IPopupMenu& menu, const IRECT&) override
  {
    mMenu = &menu;
    Hide(false);
    return nullptr;
  }
};

/** A plain control that records its calls and draws a filled rectangle. */
class ProbeControl : public IControl
{
public:
  explicit ProbeControl(const IRECT& bounds, int paramIdx = -1, ActionFunc action = nullptr)
  : IControl(bounds, paramIdx, std::move(action))
  {
  }
  ProbeControl(const IRECT& bounds, std::initializer_list<int> params) : IControl(bounds, params) {}

  std::vector<std::string> mCalls;
  int* mDeleted = nullptr;

  ~ProbeControl() override
  {
    if (mDeleted)
      ++*mDeleted;
  }

  void Draw(Graphics& g) override
  {
    mCalls.push_back("Draw");
    g.FillRect(COLOR_BLACK, mRect);
  }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    mCalls.push_back("OnMouseDown");
    IControl::OnMouseDown(x, y, mod);
  }
  void OnMouseUp(float, float, const IMouseMod&) override { mCalls.push_back("OnMouseUp"); }
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override { mCalls.push_back("OnMouseDrag"); }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override
  {
    mCalls.push_back("OnMouseDblClick");
    IControl::OnMouseDblClick(x, y, mod);
  }
  void OnMouseWheel(float, float, const IMouseMod&, float) override { mCalls.push_back("OnMouseWheel"); }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    mCalls.push_back("OnMouseOver");
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    mCalls.push_back("OnMouseOut");
    IControl::OnMouseOut();
  }
  void OnInit() override { mCalls.push_back("OnInit"); }
  void OnResize() override { mCalls.push_back("OnResize"); }
  void OnRescale() override { mCalls.push_back("OnRescale"); }
  void OnAttached() override { mCalls.push_back("OnAttached"); }
  bool OnKeyDown(float, float, const IKeyPress& key) override
  {
    mCalls.push_back("OnKeyDown");
    return key.VK == mHandledKey;
  }
  void OnMidi(const IMidiMsg&) override { mCalls.push_back("OnMidi"); }
  void OnMsgFromDelegate(int msgTag, int, const void*) override { mCalls.push_back("OnMsg " + std::to_string(msgTag)); }

  int mHandledKey = -1;

  /** How often a call was made. */
  int Count(const std::string& call) const
  {
    return static_cast<int>(std::count(mCalls.begin(), mCalls.end(), call));
  }
};

} // namespace testkit
} // namespace graphics
} // namespace plug
