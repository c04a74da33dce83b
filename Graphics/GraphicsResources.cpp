// Graphics: the shared caches, bitmap search and loading by scale, raw resource files, SVG documents and fonts.
#include "Graphics/Graphics.h"

#include "Plug/PlugByteChunk.h"
#include "Plug/PlugFile.h"
#include "Plug/PlugPaths.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace plug {
namespace graphics {

namespace {

// Process-wide, constructed at load time, counted by every engine object and emptied by the last one.
StaticStorage<APIBitmap> sBitmapCache;
StaticStorage<SVGHolder> sSVGCache;
SVGParser sSVGParser;

/** A resource the editor asked for could not be used: say which, so a missing file is not a silent blank. */
void ReportResourceFailure(const char* what, const char* name)
{
  std::fprintf(stderr, "KVOR graphics: %s: \"%s\"\n", what, name ? name : "");
}

/** The text after the last dot; the whole name without a dot. */
const char* ExtensionOf(const char* name)
{
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : name;
}

/** The file name of a scale variant: BG.png at 2 is BG@2x.png. The extension starts at the last dot after the
 * last slash or backslash; a name without one is its own base. */
std::string ScaledFileName(const char* name, int scale)
{
  const std::string file(name);
  if (scale == 1)
    return file;
  const size_t separator = file.find_last_of("/\\");
  size_t dot = file.find_last_of('.');
  if (dot != std::string::npos && separator != std::string::npos && dot < separator)
    dot = std::string::npos;
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  return base + "@" + std::to_string(scale) + "x" + ext;
}

/** The scales tried for a target: the target, then 3, 2 and 1 without it. */
int ScalesToTry(int target, int scales[4])
{
  int n = 0;
  scales[n++] = target;
  for (int s = 3; s >= 1; --s)
    if (s != target)
      scales[n++] = s;
  return n;
}

} // namespace

StaticStorage<APIBitmap>& Graphics::SharedBitmapCache()
{
  return sBitmapCache;
}

StaticStorage<SVGHolder>& Graphics::SharedSVGCache()
{
  return sSVGCache;
}

void Graphics::SetSVGParser(const SVGParser& parser)
{
  StaticStorage<SVGHolder>::Accessor lock(sSVGCache);
  sSVGParser = parser;
}

StaticStorage<APIBitmap>& Graphics::BitmapCache()
{
  return sBitmapCache;
}

// ---- Search ----

EResourceLocation Graphics::SearchImageResource(const char* name, const char* type, StrBuf& result, int targetScale,
                                                int& sourceScale)
{
  sourceScale = targetScale;
  if (!name || targetScale <= 0)
    return kNotFound;
  int scales[4];
  const int n = ScalesToTry(targetScale, scales);
  for (int i = 0; i < n; ++i)
  {
    sourceScale = scales[i];
    const std::string file = ScaledFileName(name, scales[i]);
    const EResourceLocation found = LocateResource(file.c_str(), type, result, GetBundleID(), GetWinModuleHandle(),
                                                   mSharedResourcesSubPath.Get());
    if (found != kNotFound)
      return found;
  }
  sourceScale = 0;
  return kNotFound;
}

APIBitmap* Graphics::SearchBitmapInCache(const char* name, int targetScale, int& sourceScale)
{
  StaticStorage<APIBitmap>& cache = BitmapCache();
  StaticStorage<APIBitmap>::Accessor lock(cache);
  sourceScale = targetScale;
  if (targetScale > 0)
  {
    int scales[4];
    const int n = ScalesToTry(targetScale, scales);
    for (int i = 0; i < n; ++i)
      if (APIBitmap* bitmap = cache.Find(name, scales[i]))
      {
        sourceScale = scales[i];
        return bitmap;
      }
  }
  sourceScale = 0;
  return nullptr;
}

// ---- Bitmaps ----

IBitmap Graphics::LoadBitmapFrom(const char* name, int nStates, bool framesAreHorizontal, int targetScale,
                                 const BitmapSource& source)
{
  if (!name || !*name)
  {
    ReportResourceFailure("bitmap without a name", "");
    return IBitmap();
  }
  StaticStorage<APIBitmap>& cache = BitmapCache();
  StaticStorage<APIBitmap>::Accessor lock(cache);
  if (targetScale == 0)
    targetScale = static_cast<int>(std::ceil(mScreenScale));

  APIBitmap* bitmap = cache.Find(name, targetScale);
  if (!bitmap)
  {
    const char* ext = ExtensionOf(name);
    if (!BitmapExtSupported(ext))
    {
      ReportResourceFailure("bitmap type not supported", name);
      return IBitmap();
    }
    bitmap = source(cache, targetScale, ext);
  }
  return bitmap ? IBitmap(bitmap, nStates, framesAreHorizontal, name) : IBitmap();
}

namespace {

/** A decoded bitmap with pixels, or a reported failure (the bitmap, if any, deleted). */
APIBitmap* Usable(APIBitmap* bitmap, const char* what, const char* name)
{
  if (bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
    return bitmap;
  delete bitmap;
  ReportResourceFailure(what, name);
  return nullptr;
}

} // namespace

IBitmap Graphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale)
{
  return LoadBitmapFrom(name, nStates, framesAreHorizontal, targetScale,
                        [&](StaticStorage<APIBitmap>& cache, int target, const char* ext) -> APIBitmap* {
                          StrBuf path;
                          int sourceScale = 0;
                          const EResourceLocation location = SearchImageResource(name, ext, path, target, sourceScale);
                          if (location == kNotFound)
                          {
                            // No file at any scale: a bitmap made from memory under this name may be cached.
                            if (APIBitmap* cached = SearchBitmapInCache(name, target, sourceScale))
                              return cached;
                            ReportResourceFailure("bitmap file not found", name);
                            return nullptr;
                          }
                          // A file of another scale may have been decoded before: it is cached under its own
                          // scale and not decoded again.
                          if (APIBitmap* cached = cache.Find(name, sourceScale))
                            return cached;
                          APIBitmap* decoded = Usable(LoadAPIBitmap(path.Get(), sourceScale, location, ext),
                                                      "bitmap file cannot be decoded", path.Get());
                          if (decoded)
                            cache.Add(decoded, name, sourceScale);
                          return decoded;
                        });
}

IBitmap Graphics::LoadBitmap(const char* name, const void* pData, int dataSize, int nStates, bool framesAreHorizontal,
                             int targetScale)
{
  return LoadBitmapFrom(name, nStates, framesAreHorizontal, targetScale,
                        [&](StaticStorage<APIBitmap>& cache, int target, const char*) -> APIBitmap* {
                          int sourceScale = 0;
                          if (APIBitmap* cached = SearchBitmapInCache(name, target, sourceScale))
                            return cached;
                          if (!pData || dataSize <= 0)
                          {
                            ReportResourceFailure("bitmap data missing", name);
                            return nullptr;
                          }
                          // The decoded bitmap is the caller's, so this cache is its only owner.
                          APIBitmap* decoded = Usable(LoadAPIBitmap(name, pData, dataSize, 1),
                                                      "bitmap data cannot be decoded", name);
                          if (decoded)
                            cache.Add(decoded, name, 1.0);
                          return decoded;
                        });
}

IBitmap Graphics::ScaleBitmap(const IBitmap& inBitmap, const char* cacheName, int targetScale)
{
  if (!inBitmap.IsValid() || targetScale <= 0)
    return IBitmap();

  const float screenScale = mScreenScale;
  const float drawScale = mDrawScale;
  mScreenScale = static_cast<float>(targetScale);
  mDrawScale = inBitmap.GetDrawScale();

  const IRECT bounds(0.f, 0.f, static_cast<float>(inBitmap.W()) / mDrawScale,
                     static_cast<float>(inBitmap.H()) / mDrawScale);
  const float scale = GetBackingPixelScale();
  const IRECT aligned = bounds.PixelAligned(scale);
  IBitmap result;
  std::unique_ptr<APIBitmap> layerBitmap(CreateAPIBitmap(LayerPixels(aligned.W(), scale),
                                                         LayerPixels(aligned.H(), scale), mScreenScale, mDrawScale,
                                                         true));
  if (layerBitmap)
  {
    ILayer layer(std::move(layerBitmap), aligned, nullptr, IRECT());
    PushLayer(&layer);
    DrawBitmap(inBitmap, bounds, 0, 0, nullptr);
    PopLayer();
    result = IBitmap(layer.mBitmap.release(), inBitmap.N(), inBitmap.GetFramesAreHorizontal(), cacheName);
    RetainBitmap(result, cacheName);
  }

  mScreenScale = screenScale;
  mDrawScale = drawScale;
  return result;
}

void Graphics::RetainBitmap(const IBitmap& bitmap, const char* cacheName)
{
  if (APIBitmap* apiBitmap = bitmap.GetAPIBitmap())
    BitmapCache().Add(apiBitmap, cacheName, apiBitmap->GetScale());
}

void Graphics::ReleaseBitmap(const IBitmap& bitmap)
{
  BitmapCache().Remove(bitmap.GetAPIBitmap());
}

// ---- Raw files ----

HeapBuf Graphics::LoadResource(const char* fileName, const char* fileType)
{
  HeapBuf buffer;
  StrBuf path;
  if (LocateResource(fileName, fileType, path, GetBundleID(), GetWinModuleHandle(), mSharedResourcesSubPath.Get()) !=
      kAbsolutePath)
    return buffer;
  // The bounded reader takes regular files only, up to the largest size a buffer can hold.
  IByteChunk contents;
  if (!ReadWholeFile(path.Get(), contents, std::numeric_limits<int>::max()) || contents.Size() == 0)
    return buffer;
  std::memcpy(buffer.Resize(contents.Size()), contents.GetData(), static_cast<size_t>(contents.Size()));
  return buffer;
}

// ---- SVG documents ----

ISVG Graphics::LoadSVG(const char* fileName, const char* units, float dpi)
{
  StaticStorage<SVGHolder>::Accessor lock(sSVGCache);
  if (SVGHolder* holder = sSVGCache.Find(fileName, 1.0))
    return ISVG(holder->GetImage());

  HeapBuf data = LoadResource(fileName, "svg");
  if (data.GetSize() == 0)
  {
    ReportResourceFailure("SVG file not found or empty", fileName);
    return ISVG();
  }
  return LoadSVG(fileName, data.Get(), data.GetSize(), units, dpi);
}

ISVG Graphics::LoadSVG(const char* name, const void* pData, int dataSize, const char* units, float dpi)
{
  StaticStorage<SVGHolder>::Accessor lock(sSVGCache);
  if (SVGHolder* holder = sSVGCache.Find(name, 1.0))
    return ISVG(holder->GetImage());
  if (!sSVGParser.mParse)
  {
    ReportResourceFailure("no SVG parser for", name);
    return ISVG();
  }

  // The parser works in place, so it gets a terminated copy; a size of 0 or less means "up to the NUL".
  const char* text = static_cast<const char*>(pData);
  std::string copy;
  if (text)
    copy = dataSize <= 0 ? std::string(text) : std::string(text, strnlen(text, static_cast<size_t>(dataSize)));
  NSVGimage* image = sSVGParser.mParse(copy.data(), units, dpi);
  if (!image)
  {
    ReportResourceFailure("SVG document does not parse", name);
    return ISVG();
  }
  sSVGCache.Add(new SVGHolder(image, sSVGParser.mDelete), name, 1.0);
  return ISVG(image);
}

// ---- Fonts ----

namespace {

/** The platform made a font: the backend registers it and, when it took it, the platform keeps it too. */
bool RegisterPlatformFont(Graphics& graphics, const char* fontID, const PlatformFontPtr& font, const char* what,
                          const char* name)
{
  if (!font)
  {
    ReportResourceFailure(what, name);
    return false;
  }
  const bool ok = graphics.LoadAPIFont(fontID, font);
  if (ok)
    graphics.CachePlatformFont(fontID, font);
  return ok;
}

} // namespace

bool Graphics::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  return RegisterPlatformFont(*this, fontID, LoadPlatformFont(fontID, fileNameOrResID), "font not found",
                              fileNameOrResID);
}

bool Graphics::LoadFont(const char* fontID, const void* pData, int dataSize)
{
  return RegisterPlatformFont(*this, fontID, LoadPlatformFont(fontID, const_cast<void*>(pData), dataSize),
                              "font data not usable", fontID);
}

bool Graphics::LoadFont(const char* fontID, const char* fontName, ETextStyle style)
{
  return RegisterPlatformFont(*this, fontID, LoadPlatformFont(fontID, fontName, style), "font not installed",
                              fontName);
}

} // namespace graphics
} // namespace plug
