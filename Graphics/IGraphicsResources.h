// Resource handles of the engine: the backend bitmap, the bitmap handle controls keep, SVG documents, fonts, layers.
#pragma once

#include "Graphics/GraphicsConstants.h"
#include "Graphics/GraphicsTypes.h"
#include "Graphics/IFontData.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"

#include <cstdint>
#include <memory>

// NanoSVG's document types, global as that library declares them.
struct NSVGimage;
struct NSVGpaint;

namespace plug {
namespace graphics {

class IControl;

/** A bitmap of the drawing backend: its image handle, pixel size and the scales its pixels were made for. The
 * backend derives its own class; a cache or a layer owns each one. */
class APIBitmap
{
public:
  APIBitmap() = default;
  APIBitmap(int bitmap, int width, int height, float scale, float drawScale)
  : mBitmap(bitmap), mWidth(width), mHeight(height), mScale(scale), mDrawScale(drawScale)
  {
  }
  /** Thread: main. Called when its cache or layer lets it go. Default: nothing (the backend frees its image). */
  virtual ~APIBitmap() = default;
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  int GetBitmap() const { return mBitmap; }
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  /** Resolution of the pixels: 1 for a plain file, 2 for its @2x variant ...; a layer's screen scale. */
  float GetScale() const { return mScale; }
  /** 1 for decoded images; a layer's draw scale when it was made. */
  float GetDrawScale() const { return mDrawScale; }

protected:
  int mBitmap = 0;
  int mWidth = 0;
  int mHeight = 0;
  float mScale = 1.f;
  float mDrawScale = 1.f;
};

/** The handle to a frame strip that controls keep: a backend bitmap (owned by a cache), its size in
 * user-interface units, the frame count and direction, and the name it was loaded under. The empty bitmap
 * (no backend bitmap) draws nothing. */
class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(APIBitmap* bitmap, int nFrames, bool framesAreHorizontal, const char* name = "")
  : mAPIBitmap(bitmap), mN(nFrames), mFramesAreHorizontal(framesAreHorizontal), mResourceName(name)
  {
    if (bitmap && bitmap->GetScale() > 0.f)
    {
      mW = static_cast<int>(static_cast<float>(bitmap->GetWidth()) / bitmap->GetScale());
      mH = static_cast<int>(static_cast<float>(bitmap->GetHeight()) / bitmap->GetScale());
    }
  }

  APIBitmap* GetAPIBitmap() const { return mAPIBitmap; }
  bool IsValid() const { return mAPIBitmap != nullptr; }
  int W() const { return mW; }
  int H() const { return mH; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  const char* GetResourceName() const { return mResourceName.Get(); }
  float GetScale() const { return mAPIBitmap ? mAPIBitmap->GetScale() : 1.f; }
  float GetDrawScale() const { return mAPIBitmap ? mAPIBitmap->GetDrawScale() : 1.f; }

  /** Frame size in user-interface units; a strip without frames counts as one frame. */
  int FW() const { return mFramesAreHorizontal ? mW / Frames() : mW; }
  int FH() const { return mFramesAreHorizontal ? mH : mH / Frames(); }

private:
  int Frames() const { return mN > 1 ? mN : 1; }

  APIBitmap* mAPIBitmap = nullptr;
  int mW = 0;
  int mH = 0;
  int mN = 0;
  bool mFramesAreHorizontal = false;
  StrBuf mResourceName;
};

/** An offscreen bitmap that drawing lands in while it is pushed on the engine's layer stack. */
struct ILayer
{
  std::unique_ptr<APIBitmap> mBitmap;
  IControl* mControl = nullptr;
  IRECT mControlRECT;
  IRECT mRECT;
  bool mInvalid = false;

  ILayer(std::unique_ptr<APIBitmap> bitmap, const IRECT& layerRect, IControl* control, const IRECT& controlRect)
  : mBitmap(std::move(bitmap)), mControl(control), mControlRECT(controlRect), mRECT(layerRect)
  {
  }
};

using ILayerPtr = std::unique_ptr<ILayer>;

/** A layer's pixels as the backend reads them back: 4 bytes a pixel, rows in the backend's order. */
using RawBitmapData = TypedBuf<uint8_t>;

/** A soft shadow baked into a layer: its paint, blur, offset and opacity (units are user-interface units). */
struct IShadow
{
  IPattern mPattern = IPattern(COLOR_BLACK);
  float mBlurSize = 0.f;
  float mXOffset = 0.f;
  float mYOffset = 0.f;
  /** The backend clamps it to 0..1. */
  float mOpacity = 1.f;
  /** False leaves only the shadow in the layer: the content that casts it is removed. */
  bool mDrawForeground = true;

  IShadow() = default;
  IShadow(const IPattern& pattern, float blurSize, float xOffset, float yOffset, float opacity,
          bool drawForeground = true)
  : mPattern(pattern), mBlurSize(blurSize), mXOffset(xOffset), mYOffset(yOffset), mOpacity(opacity),
    mDrawForeground(drawForeground)
  {
  }
};

/** A handle on one parsed SVG document (owned by the engine's SVG cache); null when nothing was loaded. */
struct ISVG
{
  NSVGimage* mImage = nullptr;

  ISVG() = default;
  explicit ISVG(NSVGimage* image) : mImage(image) {}
  bool IsValid() const { return mImage != nullptr; }
};

/** The SVG parser the engine uses: parses text in place, and frees what it parsed. */
struct SVGParser
{
  NSVGimage* (*mParse)(char* text, const char* units, float dpi) = nullptr;
  void (*mDelete)(NSVGimage* image) = nullptr;
};

/** Owns one parsed document in the SVG cache. */
class SVGHolder
{
public:
  SVGHolder(NSVGimage* image, void (*deleteFunc)(NSVGimage*)) : mImage(image), mDelete(deleteFunc) {}
  ~SVGHolder()
  {
    if (mImage && mDelete)
      mDelete(mImage);
  }
  SVGHolder(const SVGHolder&) = delete;
  SVGHolder& operator=(const SVGHolder&) = delete;

  NSVGimage* GetImage() const { return mImage; }

private:
  NSVGimage* mImage;
  void (*mDelete)(NSVGimage*);
};

/** A font as the platform made it, handed to the backend to register (through its font data) and back to the
 * platform to keep (through its descriptor). */
class PlatformFont
{
public:
  explicit PlatformFont(bool isSystem = false) : mSystem(isSystem) {}
  /** Thread: main. Called when the font was handed on. Default: nothing (the platform frees its data). */
  virtual ~PlatformFont() = default;
  PlatformFont(const PlatformFont&) = delete;
  PlatformFont& operator=(const PlatformFont&) = delete;

  /** Thread: main. Called when the platform keeps the font for its text fields. Default: none (null). */
  virtual const void* GetDescriptor() const { return nullptr; }
  /** Thread: main. Called when the backend registers the font: a new copy of the font's bytes with its face,
   * owned by the caller. Default: none (null), which the backend refuses. */
  virtual IFontDataPtr GetFontData() const { return nullptr; }

  /** The font was found among the installed fonts. */
  bool IsSystem() const { return mSystem; }

private:
  bool mSystem;
};

using PlatformFontPtr = std::unique_ptr<PlatformFont>;

} // namespace graphics
} // namespace plug
