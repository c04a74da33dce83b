// NanoVG text: laying out, measuring and drawing text, and registering font bytes with the context.
#include "Graphics/Drawing/NanoVGInternal.h"

#include "nanovg.h"

namespace plug {
namespace graphics {

namespace {

// Process-wide from load to exit; the font bytes must outlive every context that registered them.
StaticStorage<IFontData> sFontCache;

/** NanoVG's face for the bytes; it only reads them, and keeps no copy (the last but one argument 0). */
int RegisterFont(NVGcontext* vg, const char* fontID, const IFontData& data)
{
  return nvgCreateFontMemAtIndex(vg, fontID, const_cast<unsigned char*>(data.GetBytes()), data.GetSize(), 0,
                                 data.GetFaceIdx());
}

} // namespace

StaticStorage<IFontData>& FontDataCache()
{
  return sFontCache;
}

void GraphicsNanoVG::PrepareAndMeasureText(const IText& text, const char* str, IRECT& r, double& x, double& y) const
{
  nvgFontBlur(mVG, 0.f);
  nvgFontSize(mVG, text.mSize);
  nvgFontFace(mVG, text.mFont);

  // An alignment beyond the tables sets no flag and keeps the anchor as passed in.
  int align = 0;
  switch (text.mAlign)
  {
    case ETextAlign::Left: x = r.L; align |= NVG_ALIGN_LEFT; break;
    case ETextAlign::Centre: x = r.CentreX(); align |= NVG_ALIGN_CENTER; break;
    case ETextAlign::Right: x = r.R; align |= NVG_ALIGN_RIGHT; break;
    default: break;
  }
  switch (text.mVAlign)
  {
    case ETextVAlign::Top: y = r.T; align |= NVG_ALIGN_TOP; break;
    case ETextVAlign::Middle: y = r.CentreY(); align |= NVG_ALIGN_MIDDLE; break;
    case ETextVAlign::Bottom: y = r.B; align |= NVG_ALIGN_BOTTOM; break;
    default: break;
  }
  nvgTextAlign(mVG, align);

  float bounds[4] = {};
  nvgTextBounds(mVG, static_cast<float>(x), static_cast<float>(y), str, nullptr, bounds);
  r = IRECT(bounds[0], bounds[1], bounds[2], bounds[3]);
}

float GraphicsNanoVG::DoMeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  if (!mVG)
    return 0.f;
  const IRECT r = bounds;
  double x = 0.0;
  double y = 0.0;
  PrepareAndMeasureText(text, str, bounds, x, y);
  DoMeasureTextRotation(text, r, bounds);
  return bounds.W();
}

void GraphicsNanoVG::DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  IRECT measured = bounds;
  double x = 0.0;
  double y = 0.0;
  PrepareAndMeasureText(text, str, measured, x, y);

  PathTransformSave();
  if (text.mAngle != 0.f)
  {
    double tx = 0.0;
    double ty = 0.0;
    CalculateTextRotation(text, bounds, measured, tx, ty);
    PathTransformTranslate(static_cast<float>(tx), static_cast<float>(ty));
    PathTransformRotate(text.mAngle);
  }
  nvgFillColor(mVG, NanoVGColor(text.mFGColor, blend));
  NanoVGSetBlendMode(mVG, blend);
  nvgText(mVG, static_cast<float>(x), static_cast<float>(y), str, nullptr);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  PathTransformRestore();
}

bool GraphicsNanoVG::LoadAPIFont(const char* fontID, const PlatformFontPtr& font)
{
  if (!mVG || !fontID)
    return false;
  StaticStorage<IFontData>& cache = FontDataCache();
  StaticStorage<IFontData>::Accessor lock(cache);

  // Bytes another editor registered already are registered with this context too; the cache owns them.
  if (const IFontData* cached = cache.Find(fontID, 1.0))
  {
    RegisterFont(mVG, fontID, *cached);
    return true;
  }

  IFontDataPtr data = font ? font->GetFontData() : nullptr;
  if (!data || data->GetSize() <= 0 || data->GetFaceIdx() < 0 || !data->IsValid())
  {
    ReportDrawingFailure("font \"%s\" has no usable face", fontID);
    return false;
  }
  if (RegisterFont(mVG, fontID, *data) == -1)
  {
    ReportDrawingFailure("font \"%s\" refused by NanoVG", fontID);
    return false;
  }
  cache.Add(data.release(), fontID, 1.0);
  return true;
}

} // namespace graphics
} // namespace plug
