// GraphicsNanoVG: the backend's lifecycle, its frame cycle on the main framebuffer, and presenting a frame.
#include "Graphics/Drawing/NanoVGInternal.h"

// GL prototypes first: NanoVG's GL headers use them without including them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"
#include "Graphics/SVG/SVGDocument.h"

#include <cmath>

namespace plug {
namespace graphics {

GraphicsNanoVG::GraphicsNanoVG(GraphicsEditorDelegate& dlg, int w, int h, int fps, float scale)
: Graphics(dlg, w, h, fps, scale)
{
  // The engine draws SVG documents with the path primitives this backend gives it; the parser is the project's
  // own. Set once per process, before the first editor can load a document.
  static const bool sParserSet = [] {
    Graphics::SetSVGParser({nsvgParse, nsvgDelete});
    return true;
  }();
  (void)sParserSet;

  StaticStorage<IFontData>::Accessor lock(FontDataCache());
  FontDataCache().Retain();
}

GraphicsNanoVG::~GraphicsNanoVG()
{
  if (mVG)
    ReportDrawingFailure("backend destroyed before its view: the NanoVG context is left behind");
  // Lock order: the font-data cache's, then the framebuffer lock (taken by ClearFBOStack).
  StaticStorage<IFontData>::Accessor lock(FontDataCache());
  FontDataCache().Release();
  ClearFBOStack();
}

// ---- View ----

void GraphicsNanoVG::OnViewInitialized(void*)
{
  if (mVG)
    return;
  // Antialiased, strokes in one pass: a translucent stroke is darker where it crosses itself, as the editor's
  // renderer on its other platform draws it.
  mVG = nvgCreateGL3(NVG_ANTIALIAS);
  if (!mVG)
    ReportDrawingFailure("NanoVG's OpenGL 3 renderer cannot start (no GL 3.2 core context current?)");
}

void GraphicsNanoVG::OnViewDestroyed()
{
  // Controls may own layers, and cached bitmaps own images: all go while the context that made them is there.
  RemoveAllControls();
  if (!mVG)
    return;
  CloseTargetFrame();
  {
    StaticStorage<APIBitmap>::Accessor lock(mBitmapCache);
    mBitmapCache.Clear();
  }
  ClearFBOStack();
  if (mMainFBO)
    nvgluDeleteFramebuffer(mMainFBO);
  mMainFBO = nullptr;
  mMainWidth = 0;
  mMainHeight = 0;
  mSurroundToneKnown = false;
  nvgDeleteGL3(mVG);
  mVG = nullptr;
}

void GraphicsNanoVG::DrawResize()
{
  DeleteFBO(mMainFBO);
  mMainFBO = nullptr;
  mMainWidth = 0;
  mMainHeight = 0;
  mSurroundToneKnown = false;
  if (!mVG)
    return; // made by the resize that follows the context's creation
  const int width = static_cast<int>(static_cast<float>(WindowWidth()) * mScreenScale);
  const int height = static_cast<int>(static_cast<float>(WindowHeight()) * mScreenScale);
  mMainFBO = CreateFramebuffer(width, height, "main framebuffer");
  if (mMainFBO)
  {
    mMainWidth = width;
    mMainHeight = height;
  }
}

// ---- Frames ----

void GraphicsNanoVG::RenderFrame(IRECTList& dirtyRects, unsigned targetFramebuffer, int widthPx, int heightPx)
{
  if (!mVG)
    return;
  mPresentTarget = targetFramebuffer;
  mPresentWidth = widthPx;
  mPresentHeight = heightPx;
  if (dirtyRects.Size() == 0)
  {
    // Nothing changed, but the target still shows the frame (a window's back buffer keeps nothing).
    Present(targetFramebuffer, widthPx, heightPx);
    return;
  }
  SetAllControlsClean();
  Draw(dirtyRects); // BeginFrame ... EndFrame, which presents
}

void GraphicsNanoVG::BeginFrame()
{
  if (!mVG)
    return;
  mDrawing = true;
  Graphics::BeginFrame();
  CloseTargetFrame();
  OpenTargetFrame();
}

void GraphicsNanoVG::EndFrame()
{
  if (!mVG)
    return;
  CloseTargetFrame();
  Present(mPresentTarget, mPresentWidth, mPresentHeight);
  mDrawing = false;
  ClearFBOStack();
}

void GraphicsNanoVG::OpenTargetFrame()
{
  NVGLUframebuffer* framebuffer = nullptr;
  int width = 0;
  int height = 0;
  float pixelRatio = mScreenScale;
  if (const ILayer* layer = GetTopLayer())
  {
    if (const Bitmap* bitmap = LayerBitmapOf(layer))
    {
      framebuffer = bitmap->GetFramebuffer();
      width = bitmap->GetWidth();
      height = bitmap->GetHeight();
      pixelRatio = bitmap->GetScale();
    }
  }
  else if (mDrawing)
  {
    framebuffer = mMainFBO;
    width = mMainWidth;
    height = mMainHeight;
  }
  else
  {
    return; // outside a frame, drawing has no target
  }

  // A new NanoVG frame has no scissor: the clip is not known until the engine sets one again.
  mClipKnown = false;
  if (!framebuffer || !(pixelRatio > 0.f))
  {
    // The target could not be made: a frame is opened all the same, so the drawing calls have one, and dropped.
    nvgBeginFrame(mVG, 1.f, 1.f, 1.f);
    mTarget = ETarget::kDiscard;
    return;
  }
  // The frame's points come from the framebuffer's own pixels, so a bitmap larger than its rectangle × scale is
  // drawn at its scale, not stretched.
  BindFramebuffer(framebuffer->fbo, width, height);
  nvgBeginFrame(mVG, static_cast<float>(width) / pixelRatio, static_cast<float>(height) / pixelRatio, pixelRatio);
  mTarget = ETarget::kFramebuffer;
}

void GraphicsNanoVG::CloseTargetFrame()
{
  if (mTarget == ETarget::kFramebuffer)
    nvgEndFrame(mVG);
  else if (mTarget == ETarget::kDiscard)
    nvgCancelFrame(mVG);
  mTarget = ETarget::kNone;
}

void GraphicsNanoVG::Present(unsigned targetFramebuffer, int widthPx, int heightPx)
{
  if (!mVG || widthPx <= 0 || heightPx <= 0)
    return;
  // The main framebuffer is copied pixel for pixel to the top-left corner of the target (moved by the platform's
  // translation, zero unless it sets one), alpha and all. A host may make the window larger than the editor (at
  // least as wide as its own toolbar, say): what the panel leaves uncovered continues it in its own tone.
  const int dx = static_cast<int>(std::lround(mXTranslation * mScreenScale));
  const int dy = static_cast<int>(std::lround(mYTranslation * mScreenScale));
  if (!mMainFBO || dx != 0 || dy != 0 || mMainWidth < widthPx || mMainHeight < heightPx)
  {
    IColor tone(0, 0, 0, 0);
    SurroundTone(tone);
    BindFramebuffer(targetFramebuffer, widthPx, heightPx);
    ClearBoundFramebuffer(tone);
  }
  BindFramebuffer(targetFramebuffer, widthPx, heightPx);
  if (!mMainFBO)
    return;
  // GL counts rows from the bottom: the main framebuffer's top row goes to the target's top row.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mMainFBO->fbo);
  glBlitFramebuffer(0, 0, mMainWidth, mMainHeight, dx, heightPx - mMainHeight - dy, dx + mMainWidth,
                    heightPx - dy, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  BindFramebuffer(targetFramebuffer, widthPx, heightPx);
}

} // namespace graphics
} // namespace plug
