// Graphics: construction and destruction, resize and scale, and the engine's default platform bodies.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace plug {
namespace graphics {

Graphics::Graphics(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale)
: mWidth(w)
, mHeight(h)
, mFPS(fps)
, mDrawScale(scale)
, mMinScale(scale * 0.5f)
, mMaxScale(scale * 2.f)
, mDelegate(dlg)
{
  // Lock order wherever both are held: the bitmap cache's, then the SVG cache's.
  StaticStorage<APIBitmap>::Accessor bitmapLock(SharedBitmapCache());
  StaticStorage<SVGHolder>::Accessor svgLock(SharedSVGCache());
  SharedBitmapCache().Retain();
  SharedSVGCache().Retain();
}

Graphics::~Graphics()
{
  // The platform must not be asked to show the cursor again while the controls go, and the delegate may be
  // going too (a plug-in deleted with its editor open): captures are dropped without a word to the host. A
  // close through the delegate has ended their edits already.
  mCursorHidden = false;
  mCaptures.clear();
  RemoveAllControls();

  StaticStorage<APIBitmap>::Accessor bitmapLock(SharedBitmapCache());
  StaticStorage<SVGHolder>::Accessor svgLock(SharedSVGCache());
  SharedBitmapCache().Release();
  SharedSVGCache().Release();
}

void Graphics::WindowSizeForScale(int& width, int& height) const
{
  const float windowScale = GetPlatformWindowScale();
  width = static_cast<int>(static_cast<float>(WindowWidth()) * windowScale);
  height = static_cast<int>(static_cast<float>(WindowHeight()) * windowScale);
}

bool Graphics::RefuseScale(float scale) const
{
  // A scale from a restored state, the host or a drag may be anything; only a positive finite one can size a
  // window, and the comparisons below would let NaN through.
  return !(std::isfinite(scale) && scale > 0.f);
}

void Graphics::SetScreenScale(float scale)
{
  if (RefuseScale(scale))
    return;
  mScreenScale = scale;
  int windowWidth = 0;
  int windowHeight = 0;
  WindowSizeForScale(windowWidth, windowHeight);
  PlatformResize(mDelegate.EditorResizeFromUI(windowWidth, windowHeight, true));
  ForAllControls(&IControl::OnRescale);
  SetAllControlsDirty();
  DrawResize();
}

void Graphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  if (w <= 0 || h <= 0 || RefuseScale(scale))
    return;

  w = std::min(std::max(w, mDelegate.GetMinWidth()), mDelegate.GetMaxWidth());
  h = std::min(std::max(h, mDelegate.GetMinHeight()), mDelegate.GetMaxHeight());
  scale = std::min(std::max(scale, mMinScale), mMaxScale);

  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;

  ReleaseMouseCapture();
  mDrawScale = scale;
  mWidth = w;
  mHeight = h;

  if (mCornerResizer)
    mCornerResizer->OnRescale();

  int windowWidth = 0;
  int windowHeight = 0;
  WindowSizeForScale(windowWidth, windowHeight);
  PlatformResize(mDelegate.EditorResizeFromUI(windowWidth, windowHeight, needsPlatformResize));
  ForAllControls(&IControl::OnResize);
  SetAllControlsDirty();
  DrawResize();

  if (mLayoutOnResize)
    mDelegate.LayoutUI(this);
}

void Graphics::RestoreSize(int w, int h, float scale)
{
  if (w <= 0 || h <= 0 || RefuseScale(scale))
    return;
  const bool within = w >= mDelegate.GetMinWidth() && w <= mDelegate.GetMaxWidth() && h >= mDelegate.GetMinHeight() &&
                      h <= mDelegate.GetMaxHeight() && scale >= mMinScale && scale <= mMaxScale;
  if (!within && mGUISizeMode == EUIResizerMode::Scale && mWidth > 0 && mHeight > 0)
  {
    // A record of another size (damaged, or written in device pixels) would crop the panel or leave it in a
    // corner with the handle elsewhere: the window it asks for is made by scaling, as the handle would.
    const float windowW = static_cast<float>(w) * scale;
    const float windowH = static_cast<float>(h) * scale;
    scale = std::min(windowW / static_cast<float>(mWidth), windowH / static_cast<float>(mHeight));
    w = mWidth;
    h = mHeight;
  }
  Resize(w, h, scale, true);
}

IBitmap Graphics::GetScaledBitmap(const IBitmap& src)
{
  return LoadBitmap(src.GetResourceName(), src.N(), src.GetFramesAreHorizontal(),
                    static_cast<int>(std::ceil(mScreenScale)));
}

double Graphics::GetTimestamp() const
{
  // The origin is fixed by the first use in the process.
  static const auto sOrigin = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - sOrigin).count();
}

// ---- Default bodies of the backend and platform slots ----

void Graphics::OnViewInitialized(void*) {}
void Graphics::OnViewDestroyed() {}
void Graphics::EndFrame() {}
void Graphics::DrawResize() {}
void Graphics::CompleteRegion(const IRECT&) {}
void Graphics::UpdateLayer() {}
void Graphics::PathSetWinding(bool) {}
void Graphics::DrawFastDropShadow(const IRECT&, const IRECT&, float, float, float, const IBlend*) {}
bool Graphics::AssetsLoaded() { return true; }
bool Graphics::WindowIsOpen() { return GetWindow() != nullptr; }
void Graphics::AttachPlatformView(const IRECT&, void*) {}
void Graphics::RemovePlatformView(void*) {}

ECursor Graphics::SetMouseCursor(ECursor cursorType)
{
  const ECursor previous = mCursorType;
  mCursorType = cursorType;
  return previous;
}

const char* Graphics::GetPlatformAPIStr() { return ""; }
bool Graphics::RevealPathInExplorerOrFinder(StrBuf&, bool) { return false; }
void Graphics::SetWinModuleHandle(void*) {}
void* Graphics::GetWinModuleHandle() { return nullptr; }
void Graphics::ClientToScreen(float&, float&) {}
const char* Graphics::GetBundleID() const { return ""; }
void Graphics::ActivateGLContext() {}
void Graphics::DeactivateGLContext() {}
bool Graphics::PlatformSupportsMultiTouch() const { return false; }
float Graphics::GetPlatformWindowScale() const { return 1.f; }
void Graphics::PlatformResize(bool) {}
EUIAppearance Graphics::GetUIAppearance() const { return EUIAppearance::Light; }
void Graphics::DismissPlatformPopupMenu() {}

} // namespace graphics
} // namespace plug
