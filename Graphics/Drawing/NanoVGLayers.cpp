// NanoVG layers: drawing into a layer's framebuffer, reading a layer back, and composing a drop shadow into it.
#include "Graphics/Drawing/NanoVGInternal.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl_utils.h"

#include <algorithm>
#include <limits>
#include <new>

namespace plug {
namespace graphics {

void GraphicsNanoVG::UpdateLayer()
{
  if (!mVG)
    return;
  CloseTargetFrame();
  OpenTargetFrame();
}

void GraphicsNanoVG::GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data)
{
  const Bitmap* bitmap = LayerBitmapOf(layer.get());
  if (!mVG || !bitmap || !bitmap->GetFramebuffer())
    return;
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  const int64_t bytes = int64_t{width} * height * 4;
  if (bytes <= 0 || bytes > std::numeric_limits<int>::max())
    return;
  try
  {
    data.Resize(static_cast<int>(bytes));
  }
  catch (const std::bad_alloc&)
  {
    return; // the buffer stays short: nothing is read
  }

  // Pushing the layer submits what was drawn into it so far.
  PushLayer(layer.get());
  BindFramebuffer(bitmap->GetFramebuffer()->fbo, width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.Get());
  // GL reads rows bottom up; the engine's pixels come top row first.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
  {
    uint8_t* a = data.Get() + static_cast<size_t>(top) * row;
    std::swap_ranges(a, a + row, data.Get() + static_cast<size_t>(bottom) * row);
  }
  PopLayer();
}

void GraphicsNanoVG::ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow)
{
  const Bitmap* bitmap = LayerBitmapOf(layer.get());
  if (!mVG || !bitmap)
    return;
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  if (mask.GetSize() < int64_t{width} * height * 4)
    return;
  const IRECT bounds = layer->mRECT;

  if (!shadow.mDrawForeground)
  {
    // Only the shadow is to remain: the layer is cleared (zero factors for source and destination).
    PushLayer(layer.get());
    nvgGlobalCompositeBlendFunc(mVG, NVG_ZERO, NVG_ZERO);
    PathRect(bounds);
    nvgFillColor(mVG, NanoVGColor(COLOR_TRANSPARENT));
    nvgFill(mVG);
    nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
    PopLayer();
  }

  // The mask as an image, and an offscreen bitmap of the layer's size that the shadow is made in.
  const int maskImage = nvgCreateImageRGBA(mVG, width, height, 0, mask.Get());
  if (!maskImage)
  {
    ReportDrawingFailure("shadow mask of %d x %d pixels cannot be made", width, height);
    return;
  }
  Bitmap maskBitmap(mVG, maskImage, bitmap->GetScale(), bitmap->GetDrawScale(), false);
  ILayer shadowLayer(std::unique_ptr<APIBitmap>(CreateAPIBitmap(width, height, bitmap->GetScale(),
                                                                bitmap->GetDrawScale(), false)),
                     bounds, nullptr, IRECT());
  if (!shadowLayer.mBitmap)
    return;
  const IBitmap maskHandle(&maskBitmap, 1, false, "");
  const IBitmap shadowHandle(shadowLayer.mBitmap.get(), 1, false, "");

  PathTransformSave();
  PushLayer(layer.get());
  PushLayer(&shadowLayer);
  DrawBitmap(maskHandle, bounds, 0, 0, nullptr);
  // The shadow's paint replaces the mask's colour where the mask is opaque.
  PathRect(bounds);
  PathTransformTranslate(-shadow.mXOffset, -shadow.mYOffset);
  const IBlend sourceIn(EBlend::SrcIn, 1.f);
  PathFill(shadow.mPattern, IFillOptions(EPathFillRule::Solid, false), &sourceIn);
  PopLayer();
  // The shadow goes under the layer's content, moved by the offsets.
  const float opacity = shadow.mOpacity > 0.f ? std::min(shadow.mOpacity, 1.f) : 0.f;
  const IBlend under(EBlend::DstOver, opacity);
  DrawBitmap(shadowHandle, bounds.Shifted(shadow.mXOffset, shadow.mYOffset), 0, 0, &under);
  PopLayer();
  PathTransformRestore();
}

} // namespace graphics
} // namespace plug
