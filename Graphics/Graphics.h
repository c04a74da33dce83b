// Graphics: the engine object of one open editor: its size, scales and the platform operations it needs.
#pragma once

#include "Plug/PlugKeyPress.h"

namespace plug {
namespace graphics {

class GraphicsEditorDelegate;

/** One open editor. The drawing backend and the platform layer derive from it; the object that exists at
 * run time is always a platform class. Main thread only. */
class Graphics
{
public:
  Graphics(GraphicsEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  virtual ~Graphics();

  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int WindowWidth() const { return static_cast<int>(static_cast<float>(mWidth) * mDrawScale); }
  int WindowHeight() const { return static_cast<int>(static_cast<float>(mHeight) * mDrawScale); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetBackingPixelScale() const { return mScreenScale * mDrawScale; }
  GraphicsEditorDelegate& GetDelegate() const { return mDelegate; }

  /** The display's backing scale changed: asks the host for the window size and rebuilds the framebuffer. */
  virtual void SetScreenScale(float scale);
  /** Sets size and draw scale within the delegate's and the engine's limits; nothing when unchanged. */
  virtual void Resize(int w, int h, float scale, bool needsPlatformResize = true);
  void SetLayoutOnResize(bool layoutOnResize) { mLayoutOnResize = layoutOnResize; }

  virtual void* OpenWindow(void* pParent) = 0;
  virtual void CloseWindow() = 0;
  virtual void GetMouseLocation(float& x, float& y) const = 0;
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);

  virtual float GetPlatformWindowScale() const { return 1.f; }
  virtual void PlatformResize(bool parentHasResized) { (void)parentHasResized; }
  virtual void DrawResize() {}

protected:
  /** Window size in device-independent pixels: truncated at both steps. */
  void WindowSizeForScale(int& width, int& height) const;

  int mWidth;
  int mHeight;
  int mFPS;
  float mScreenScale = 1.f;
  float mDrawScale;
  float mMinScale;
  float mMaxScale;
  bool mLayoutOnResize = false;
  GraphicsEditorDelegate& mDelegate;
};

} // namespace graphics
} // namespace plug
