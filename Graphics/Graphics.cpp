// Graphics: construction, scale and resize of the editor engine.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"

#include <algorithm>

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
}

Graphics::~Graphics() = default;

void Graphics::WindowSizeForScale(int& width, int& height) const
{
  const float windowScale = GetPlatformWindowScale();
  width = static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(mWidth) * mDrawScale)) * windowScale);
  height = static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(mHeight) * mDrawScale)) * windowScale);
}

void Graphics::SetScreenScale(float scale)
{
  mScreenScale = scale;
  int windowWidth = 0;
  int windowHeight = 0;
  WindowSizeForScale(windowWidth, windowHeight);
  PlatformResize(mDelegate.EditorResizeFromUI(windowWidth, windowHeight, true));
  DrawResize();
}

void Graphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  w = std::min(std::max(w, mDelegate.GetMinWidth()), mDelegate.GetMaxWidth());
  h = std::min(std::max(h, mDelegate.GetMinHeight()), mDelegate.GetMaxHeight());
  scale = std::min(std::max(scale, mMinScale), mMaxScale);

  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;

  mDrawScale = scale;
  mWidth = w;
  mHeight = h;

  int windowWidth = 0;
  int windowHeight = 0;
  WindowSizeForScale(windowWidth, windowHeight);
  PlatformResize(mDelegate.EditorResizeFromUI(windowWidth, windowHeight, needsPlatformResize));
  DrawResize();

  if (mLayoutOnResize)
    mDelegate.LayoutUI(this);
}

bool Graphics::OnKeyDown(float, float, const IKeyPress&)
{
  return false;
}

bool Graphics::OnKeyUp(float, float, const IKeyPress&)
{
  return false;
}

} // namespace graphics
} // namespace plug
