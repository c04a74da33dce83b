// GraphicsLinux: opening and closing the editor's window, its frames, its pointer and key events, and resizing.
#include "Graphics/Platforms/GraphicsLinux.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Plug/VST3/PlugVST3_RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace plug {
namespace graphics {

namespace {

// A window needs a frame timer; an engine made without a rate redraws at the usual one.
constexpr int kDefaultFPS = 60;

} // namespace

GraphicsLinux::GraphicsLinux(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale)
: GraphicsNanoVG(dlg, w, h, fps, scale)
{
}

GraphicsLinux::~GraphicsLinux()
{
  // The backend's GL objects go while the window's context still exists.
  CloseWindow();
}

// ---- Window ----

void* GraphicsLinux::OpenWindow(void* pParent)
{
  CloseWindow();
  const auto parent = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pParent));
  // Without the host's run loop nothing would ever pump the window: no editor rather than a dead one.
  const Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop = RunLoopBroker::Get().Current();
  if (!parent || !runLoop)
    return nullptr;

  X11EditorWindow::Options options;
  DeviceSize(options.width, options.height);
  options.fps = FPS() > 0 ? FPS() : kDefaultFPS;
  mWindow.SetScales(mDrawScale, mScreenScale);
  // The context's creation calls OnGLContextCreated, which starts the backend and sets the screen scale.
  if (!mWindow.Open(parent, runLoop.get(), options) || !HasDrawContext())
  {
    CloseWindow();
    return nullptr;
  }

  WithGL([this] { GetDelegate().LayoutUI(this); });
  SetAllControlsDirty();
  GetDelegate().OnUIOpen();
  return GetWindow();
}

void GraphicsLinux::CloseWindow()
{
  // Menus and text fields draw with the window's context and hold its input: they go first.
  mPrompts.CloseAll();
  mWindow.Close();
  mMouseOutDuringDrag = false;
}

void* GraphicsLinux::GetWindow()
{
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow.GetWindowId()));
}

void GraphicsLinux::DeviceSize(int& widthPx, int& heightPx) const
{
  WindowSizeForScale(widthPx, heightPx);
  widthPx = std::max(widthPx, 1);
  heightPx = std::max(heightPx, 1);
}

void GraphicsLinux::PlatformResize(bool)
{
  // Both scales may have changed: pointer positions follow them from the next event on.
  mWindow.SetScales(mDrawScale, mScreenScale);
  int widthPx = 0;
  int heightPx = 0;
  DeviceSize(widthPx, heightPx);
  mWindow.Resize(widthPx, heightPx);
  mPrompts.OnScaleChanged();
}

float GraphicsLinux::GetPlatformWindowScale() const
{
  return mScreenScale;
}

const char* GraphicsLinux::GetPlatformAPIStr()
{
  return "X11";
}

void GraphicsLinux::Pump()
{
  mWindow.Pump();
}

// ---- GL entries from outside the window's draw ----

bool GraphicsLinux::WithGL(const std::function<void()>& fn) const
{
  if (!mWindow.IsOpen())
  {
    fn();
    return true;
  }
  return mWindow.WithGLContext(fn);
}

APIBitmap* GraphicsLinux::LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceLocation location,
                                        const char* ext)
{
  APIBitmap* bitmap = nullptr;
  WithGL([&] { bitmap = GraphicsNanoVG::LoadAPIBitmap(fileNameOrResID, scale, location, ext); });
  ++mStats.mBitmapDecodes;
  return bitmap;
}

APIBitmap* GraphicsLinux::LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale)
{
  APIBitmap* bitmap = nullptr;
  WithGL([&] { bitmap = GraphicsNanoVG::LoadAPIBitmap(name, pData, dataSize, scale); });
  return bitmap;
}

APIBitmap* GraphicsLinux::CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable)
{
  APIBitmap* bitmap = nullptr;
  WithGL([&] { bitmap = GraphicsNanoVG::CreateAPIBitmap(width, height, scale, drawScale, cacheable); });
  return bitmap;
}

void GraphicsLinux::DrawResize()
{
  WithGL([this] { GraphicsNanoVG::DrawResize(); });
}

float GraphicsLinux::DoMeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  float width = 0.f;
  WithGL([&] { width = GraphicsNanoVG::DoMeasureText(text, str, bounds); });
  return width;
}

// ---- The window's calls ----

void GraphicsLinux::OnGLContextCreated()
{
  OnViewInitialized(nullptr);
  // Makes the main framebuffer at the window's pixel size.
  SetScreenScale(mScreenScale);
}

void GraphicsLinux::OnGLContextDestroying()
{
  OnViewDestroyed();
}

bool GraphicsLinux::IsDirty()
{
  mDirtyRects.Clear();
  return Graphics::IsDirty(mDirtyRects);
}

void GraphicsLinux::Draw(int widthPx, int heightPx)
{
  const bool redraw = mDirtyRects.Size() > 0;
  const auto start = std::chrono::steady_clock::now();
  RenderFrame(mDirtyRects, 0, widthPx, heightPx);
  ++mStats.mPresentedFrames;
  if (!redraw)
    return;
  ++mStats.mDrawnFrames;
  mStats.mLastDrawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The frame left the list aligned and optimised: what was actually redrawn.
  mStats.mLastDrawnRects.resize(static_cast<size_t>(mDirtyRects.Size()));
  for (int i = 0; i < mDirtyRects.Size(); ++i)
    mStats.mLastDrawnRects[static_cast<size_t>(i)] = mDirtyRects.Get(i);
  if (mFrameObserver)
    mFrameObserver(mStats);
}

void GraphicsLinux::OnMouseEvent(const PlatformMouseEvent& event)
{
  if (!mPrompts.OnMouse(event))
    HandleMouse(event);
}

void GraphicsLinux::HandleMouse(const PlatformMouseEvent& event)
{
  const IMouseInfo& info = event.info;
  // A hidden, locked cursor stays where it was hidden; otherwise the engine's cursor place follows the pointer.
  if (!(mCursorHidden && mCursorLock))
  {
    mCursorX = info.x;
    mCursorY = info.y;
  }

  switch (event.type)
  {
    case EPlatformMouseEvent::Enter:
      mMouseOutDuringDrag = false;
      SetMouseCursor(mCursorType); // shows again what the engine last chose
      break;
    case EPlatformMouseEvent::Leave:
      // A drag that leaves the window goes on; the control hears of the mouse-out when it is let go.
      if (HasMouseCapture())
        mMouseOutDuringDrag = true;
      else
        OnMouseOut();
      break;
    case EPlatformMouseEvent::Down: OnMouseDown({info}); break;
    case EPlatformMouseEvent::DoubleClick: OnMouseDblClick(info.x, info.y, info.ms); break;
    case EPlatformMouseEvent::Up:
      OnMouseUp({info});
      if (info.ms.L && mMouseOutDuringDrag)
      {
        mMouseOutDuringDrag = false;
        OnMouseOut();
      }
      break;
    case EPlatformMouseEvent::Drag: OnMouseDrag({info}); break;
    case EPlatformMouseEvent::Move: OnMouseOver(info.x, info.y, info.ms); break;
    case EPlatformMouseEvent::Wheel: OnMouseWheel(info.x, info.y, info.ms, event.wheelDelta); break;
  }
}

bool GraphicsLinux::OnKeyEvent(const PlatformKeyEvent& event)
{
  if (mPrompts.OnKey(event))
    return true;
  return event.isUp ? OnKeyUp(event.x, event.y, event.key) : OnKeyDown(event.x, event.y, event.key);
}

// ---- Pointer ----

void GraphicsLinux::GetMouseLocation(float& x, float& y) const
{
  if (!mWindow.GetMouseLocation(x, y))
  {
    x = mCursorX;
    y = mCursorY;
  }
}

void GraphicsLinux::HideMouseCursor(bool hide, bool lock)
{
  if (hide == mCursorHidden)
    return;
  mCursorHidden = hide;
  mCursorLock = hide && lock;
  if (hide)
  {
    float x = mCursorX;
    float y = mCursorY;
    if (mWindow.GetMouseLocation(x, y))
    {
      mCursorX = x;
      mCursorY = y;
    }
  }
  mWindow.HideCursor(hide, lock);
}

void GraphicsLinux::MoveMouseCursor(float x, float y)
{
  if (mTabletInput)
    return;
  mWindow.MoveCursor(x, y);
  mCursorX = x;
  mCursorY = y;
}

ECursor GraphicsLinux::SetMouseCursor(ECursor cursorType)
{
  mWindow.SetCursor(cursorType);
  return Graphics::SetMouseCursor(cursorType);
}

} // namespace graphics
} // namespace plug
