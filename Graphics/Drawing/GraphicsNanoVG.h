// GraphicsNanoVG: the engine's drawing backend on NanoVG and its OpenGL 3 renderer, drawing into framebuffers.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/IRECTList.h"
#include "Graphics/StaticStorage.h"
#include "Plug/Common/RecursiveMutex.h"

#include <vector>

struct NVGcontext;
struct NVGLUframebuffer;

namespace plug {
namespace graphics {

/** The drawing backend. Every frame is drawn into one offscreen framebuffer, the main framebuffer, which keeps the
 * whole editor at pixel resolution: a frame redraws only the dirty rectangles into it and then copies all of it
 * into the target framebuffer (the window's, or a test's). Layers are framebuffers of their own.
 *
 * The platform class derives from it. With its GL context current, it calls OnViewInitialized when the context
 * exists (then SetScreenScale, which makes the main framebuffer), RenderFrame for every frame, and
 * OnViewDestroyed before the context goes; resizes and scale changes also need the context current. Without a
 * NanoVG context nothing touches GL: no framebuffer is made and frames draw nothing.
 *
 * Bitmaps live in this object's own cache (BitmapCache), emptied when the view goes. Fonts are registered from
 * the platform font's bytes, which a process-wide cache keeps for every context that uses them. */
class GraphicsNanoVG : public Graphics
{
public:
  class Bitmap;

  GraphicsNanoVG(GraphicsEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  /** Thread: main. Called when the editor closes, after the platform's OnViewDestroyed. Default: counts itself
   * out of the font-data cache (the last one empties it) and frees framebuffers still waiting for release. */
  ~GraphicsNanoVG() override;

  // ======== The platform's calls (main thread, GL context current) ========

  /** Thread: main, GL current. Called when the platform's GL context exists: makes the NanoVG context (the
   * argument is not used). Default: the NanoVG GL3 context with antialiasing; its failure is reported and leaves
   * none. */
  void OnViewInitialized(void* pContext) override;
  /** Thread: main, GL current. Called before the platform's GL context goes: removes every control, frees the
   * cached bitmaps, the main framebuffer and the NanoVG context. Default: as said. */
  void OnViewDestroyed() override;
  /** One frame, the only way one is drawn (the window's and the tests'). With dirty rectangles, every control is
   * marked clean and the rectangles are redrawn into the main framebuffer; then the whole main framebuffer is
   * copied to the top-left corner of the target framebuffer of widthPx × heightPx device pixels (0: the
   * window's), and what it does not cover (a host may make the window larger than the editor) shows the panel's
   * own tone; transparent until a frame was drawn. Without a NanoVG context nothing happens. */
  void RenderFrame(IRECTList& dirtyRects, unsigned targetFramebuffer, int widthPx, int heightPx);
  /** The NanoVG context exists. */
  bool HasDrawContext() const { return mVG != nullptr; }
  /** The main framebuffer's size in device pixels (0 × 0 when there is none). */
  int MainFramebufferWidth() const { return mMainWidth; }
  int MainFramebufferHeight() const { return mMainHeight; }

  // ======== Frame and framebuffers ========

  /** Thread: main, GL current. Called when the drawing surface changed size or scale: the main framebuffer is
   * made anew, cleared, at trunc(trunc(width × draw scale) × screen scale) by the same for the height. Default:
   * as said; a framebuffer that cannot be made is reported and frames draw nothing until the next resize. */
  void DrawResize() override;
  /** Thread: main. Called when a redraw begins. Default: targets the main framebuffer. */
  void BeginFrame() override;
  /** Thread: main. Called when a redraw ends. Default: submits the frame, presents it and frees the framebuffers
   * released during it. */
  void EndFrame() override;
  /** Thread: main. Called when the layer stack changed. Default: drawing goes to the top layer's framebuffer,
   * or the main framebuffer inside a frame. */
  void UpdateLayer() override;
  /** Frees a framebuffer now, or at the end of the frame when one is being drawn. */
  void DeleteFBO(NVGLUframebuffer* framebuffer);
  /** Frees every framebuffer released during the frame. */
  void ClearFBOStack();

  // ======== Bitmaps ========

  /** Thread: main. Called for every bitmap load. Default: this object's own cache. */
  StaticStorage<APIBitmap>& BitmapCache() override { return mBitmapCache; }
  /** Thread: main. Called before a bitmap is decoded. Default: png, jpg or jpeg anywhere in the extension's
   * first 31 characters, whatever their case. */
  bool BitmapExtSupported(const char* ext) override;
  /** Thread: main, GL current. Called to decode a located file. Default: NanoVG decodes an absolute path; null
   * (reported) when it cannot, or without a context. A location of kPreloadedTexture gives a shared bitmap of
   * image 0 that is never freed. */
  APIBitmap* LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceLocation location,
                           const char* ext) override;
  /** Thread: main, GL current. Called to decode bytes. Default: NanoVG decodes them; null (reported) when it
   * cannot, or without a context. */
  APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) override;
  /** Thread: main, GL current. Called to make a layer's bitmap. Default: a cleared framebuffer; null (reported)
   * for a size of 0, one beyond the GL limits, or a framebuffer GL cannot complete. A frame being drawn goes on
   * into its target afterwards. */
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable = false) override;
  /** Thread: main. Called to draw the part of a bitmap that starts at (srcX, srcY) into dest. Default: an image
   * paint over dest; an empty bitmap draws nothing. */
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY,
                  const IBlend* blend = nullptr) override;
  using Graphics::DrawBitmap;

  // ======== Layers ========

  /** Thread: main, GL current. Called to read a layer's pixels. Default: its framebuffer read back, rows flipped
   * so the top row comes first, premultiplied RGBA; data stays short when it cannot be sized or the layer has
   * no framebuffer. */
  void GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data) override;
  /** Thread: main, GL current. Called with a layer's blurred alpha. Default: the shadow's pattern where the mask
   * is opaque, moved by the offsets and laid under the content at the shadow's opacity (without the content when
   * it is not to be drawn); nothing with a mask shorter than the layer's pixels. */
  void ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow) override;
  /** Thread: any. Called by the shadow blur. Default: 3 (NanoVG's RGBA). */
  int AlphaChannel() const override { return 3; }
  /** Thread: any. Called by whoever reads a layer's pixels. Default: false (GetLayerBitmapData flips the rows, so
   * the top row comes first). */
  bool FlippedBitmap() const override { return false; }

  // ======== Paths, paints, clipping ========

  /** Thread: main. Called to empty the current path. Default: NanoVG's new path. */
  void PathClear() override;
  /** Thread: main. Called to close the sub-path. Default: NanoVG's close. */
  void PathClose() override;
  /** Thread: main. Called to add an arc (degrees from twelve o'clock). Default: NanoVG's arc. */
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = EWinding::CW) override;
  /** Thread: main. Called to start a sub-path. Default: NanoVG's move. */
  void PathMoveTo(float x, float y) override;
  /** Thread: main. Called to add a line. Default: NanoVG's line. */
  void PathLineTo(float x, float y) override;
  /** Thread: main. Called to mark the sub-path a hole (clockwise) or solid. Default: NanoVG's path winding. */
  void PathSetWinding(bool clockwise) override;
  /** Thread: main. Called to add a cubic curve. Default: NanoVG's Bézier. */
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override;
  /** Thread: main. Called to add a quadratic curve. Default: NanoVG's quad. */
  void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) override;
  /** Thread: main. Called to stroke the path. Default: solid (dashes are not drawn), in the first stop's colour
   * or the gradient. */
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* blend = nullptr) override;
  /** Thread: main. Called to fill the path. Default: the fill rule marks the last sub-path; holes follow each
   * sub-path's winding. */
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(),
                const IBlend* blend = nullptr) override;
  /** Thread: main. Called when the engine's transform changes. Default: draw scale, the top layer's offset,
   * then the matrix. */
  void PathTransformSetMatrix(const IMatrix& m) override;
  /** Thread: main. Called to clip to a rectangle in the current transform. Default: NanoVG's scissor. */
  void SetClipRegion(const IRECT& r) override;
  /** Thread: main. Called to stroke a dashed line. Default: round(length / dash) pieces, every other one
   * drawn. */
  void DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                      float thickness = 1.f, float dashLen = 2.f) override;
  /** Thread: main. Called to stroke a dashed rectangle. Default: dashes walked clockwise from the top-left
   * corner, clamped to the rectangle. */
  void DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.f,
                      float dashLen = 2.f) override;
  /** Thread: main. Called to draw a soft shadow. Default: a box gradient inside outerBounds. */
  void DrawFastDropShadow(const IRECT& innerBounds, const IRECT& outerBounds, float xyDrop = 5.f,
                          float roundness = 0.f, float blur = 10.f, const IBlend* blend = nullptr) override;

  // ======== Text and fonts ========

  /** Thread: main. Called to draw text. Default: NanoVG's text in the style's font, turned by its angle. */
  void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) override;
  /** Thread: main. Called to measure text. Default: NanoVG's text bounds, turned by the angle. */
  float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const override;
  /** Thread: main. Called by LoadFont. Default: registers the font's bytes with this context under fontID; the
   * bytes are kept in the process-wide font-data cache, taken from the platform font only when it lacks them.
   * False for a font without bytes, with no usable face, or refused by NanoVG. */
  bool LoadAPIFont(const char* fontID, const PlatformFontPtr& font) override;

  // ======== Misc ========

  /** Thread: main. Called to read a pixel. Default: COLOR_BLACK (the frame is not read back). */
  IColor GetPoint(int x, int y) override;
  /** Thread: main. Called by code that draws with NanoVG itself. Default: the NVGcontext, null without one. */
  void* GetDrawContext() override { return mVG; }
  /** Thread: any. Called for diagnostics. Default: "NanoVG | OpenGL 3". */
  const char* GetDrawingAPIStr() override { return "NanoVG | OpenGL 3"; }

  /** Lays text out in r by the style: r becomes the text's bounds; x and y the anchor NanoVG draws at. */
  void PrepareAndMeasureText(const IText& text, const char* str, IRECT& r, double& x, double& y) const;

private:
  /** Where the open NanoVG frame draws: nothing open, a framebuffer, or nowhere (its target could not be made,
   * so its drawing is thrown away). */
  enum class ETarget
  {
    kNone,
    kFramebuffer,
    kDiscard
  };

  /** Ends the open NanoVG frame: its drawing is rendered into its framebuffer, or dropped. */
  void CloseTargetFrame();
  /** Opens a NanoVG frame on the top layer's framebuffer, else (inside a frame) on the main one. */
  void OpenTargetFrame();
  /** Copies the main framebuffer into the target, filling what it does not cover with the panel's tone. */
  void Present(unsigned targetFramebuffer, int widthPx, int heightPx);
  /** The panel's own tone: the median colour of the main framebuffer's opaque pixels, read once per main
   * framebuffer; false (tone untouched) while it holds none. GL current, outside a NanoVG frame. */
  bool SurroundTone(IColor& tone);
  /** The part of dest (in drawing coordinates) that the clip lets through, with a margin; dest itself when the
   * clip is not known in those coordinates. Empty when nothing of dest shows. */
  IRECT VisiblePart(const IRECT& dest) const;
  /** A cleared framebuffer of the size, or null (reported). */
  NVGLUframebuffer* CreateFramebuffer(int width, int height, const char* what);

  bool mDrawing = false;
  ETarget mTarget = ETarget::kNone;
  RecursiveMutex mFBOLock;
  std::vector<NVGLUframebuffer*> mFBOStack;
  StaticStorage<APIBitmap> mBitmapCache;
  NVGcontext* mVG = nullptr;
  NVGLUframebuffer* mMainFBO = nullptr;
  int mMainWidth = 0;
  int mMainHeight = 0;
  IColor mSurroundTone;
  bool mSurroundToneKnown = false;
  // The transform NanoVG was last given, and the clip when it was set under the identity: NanoVG clips in its
  // fragment shader, so a bitmap outside the clip would still cost its whole area.
  IMatrix mMatrix;
  IRECT mClip;
  bool mClipKnown = false;
  unsigned mPresentTarget = 0;
  int mPresentWidth = 0;
  int mPresentHeight = 0;
};

} // namespace graphics
} // namespace plug
