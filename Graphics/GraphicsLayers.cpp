// Graphics: layers (offscreen bitmaps a control draws into once and then shows) and their baked drop shadows.
#include "Graphics/Graphics.h"

#include "Graphics/IControl.h"
#include "Graphics/ShadowBlur.h"

#include <cmath>
#include <limits>
#include <new>

namespace plug {
namespace graphics {

namespace {

/** The handle through which a layer's bitmap is drawn: its pixels at its own scale, one frame. */
IBitmap LayerBitmap(const ILayer& layer)
{
  return IBitmap(layer.mBitmap.get(), 1, false, "");
}

} // namespace

int Graphics::LayerPixels(float units, float scale)
{
  // The inner ceiling works in user-interface units, so a bitmap may be up to one unit larger than its rectangle.
  const double pixels = std::ceil(std::ceil(static_cast<double>(units)) * scale);
  // A size that no bitmap can have (negative, not finite, beyond int) asks for none: the backend refuses 0.
  if (!(pixels > 0.0) || pixels > static_cast<double>(std::numeric_limits<int>::max()))
    return 0;
  return static_cast<int>(pixels);
}

void Graphics::StartLayer(IControl* control, const IRECT& r, bool cacheable)
{
  const float scale = GetBackingPixelScale();
  const IRECT aligned = r.PixelAligned(scale);
  std::unique_ptr<APIBitmap> bitmap(CreateAPIBitmap(LayerPixels(aligned.W(), scale),
                                                    LayerPixels(aligned.H(), scale), mScreenScale, mDrawScale,
                                                    cacheable));
  PushLayer(new ILayer(std::move(bitmap), aligned, control, control ? control->GetRect() : IRECT()));
}

ILayerPtr Graphics::EndLayer()
{
  return ILayerPtr(PopLayer());
}

void Graphics::ResumeLayer(ILayerPtr& layer)
{
  if (layer)
    PushLayer(layer.release());
}

bool Graphics::CheckLayer(const ILayerPtr& layer)
{
  if (!layer || !layer->mBitmap)
    return false;
  if (layer->mControl && layer->mControl->GetRect() != layer->mControlRECT)
  {
    layer->mControlRECT = layer->mControl->GetRect();
    layer->mInvalid = true;
  }
  if (layer->mInvalid)
    return false;
  return layer->mBitmap->GetDrawScale() == mDrawScale && layer->mBitmap->GetScale() == mScreenScale;
}

void Graphics::DrawLayer(const ILayerPtr& layer, const IBlend* blend)
{
  if (!layer)
    return;
  PathTransformSave();
  PathTransformReset();
  DrawBitmap(LayerBitmap(*layer), layer->mRECT, 0, 0, blend);
  PathTransformRestore();
}

void Graphics::DrawFittedLayer(const ILayerPtr& layer, const IRECT& bounds, const IBlend* blend)
{
  // A layer without area has nothing to fit and would give an infinite scale.
  if (!layer || layer->mRECT.W() <= 0.f || layer->mRECT.H() <= 0.f)
    return;
  const IRECT& r = layer->mRECT;
  PathTransformSave();
  PathTransformTranslate(bounds.L, bounds.T);
  PathTransformScale(bounds.W() / r.W(), bounds.H() / r.H());
  DrawBitmap(LayerBitmap(*layer), IRECT(0.f, 0.f, r.W(), r.H()), 0, 0, blend);
  PathTransformRestore();
}

void Graphics::DrawRotatedLayer(const ILayerPtr& layer, double angle)
{
  if (!layer)
    return;
  PathTransformSave();
  PathTransformReset();
  DrawRotatedBitmap(LayerBitmap(*layer), layer->mRECT.CentreX(), layer->mRECT.CentreY(), angle, nullptr);
  PathTransformRestore();
}

void Graphics::ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow)
{
  if (!layer || !layer->mBitmap)
    return;
  const APIBitmap& bitmap = *layer->mBitmap;
  const int64_t bytes = int64_t{bitmap.GetWidth()} * bitmap.GetHeight() * 4;
  try
  {
    RawBitmapData data;
    GetLayerBitmapData(layer, data);
    if (data.GetSize() == 0 || data.GetSize() < bytes)
      return;
    const ShadowBlur blur(bitmap.GetScale() * bitmap.GetDrawScale() * shadow.mBlurSize);
    blur.Apply(data.Get(), bitmap.GetWidth(), bitmap.GetHeight(), AlphaChannel());
    ApplyShadowMask(layer, data, shadow);
  }
  catch (const std::bad_alloc&)
  {
    // A shadow too large for memory is left out; the layer keeps its content.
  }
}

void Graphics::GetLayerBitmapData(const ILayerPtr&, RawBitmapData&) {}
void Graphics::ApplyShadowMask(ILayerPtr&, RawBitmapData&, const IShadow&) {}
int Graphics::AlphaChannel() const { return 3; }

bool Graphics::FlippedBitmap() const { return false; }

} // namespace graphics
} // namespace plug
