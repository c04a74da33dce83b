// NanoVG paint conversion: engine colours, blends and gradient patterns into NanoVG colours, operations and paints.
#include "Graphics/Drawing/NanoVGInternal.h"

#include "nanovg.h"

#include <algorithm>

namespace plug {
namespace graphics {

NVGcolor NanoVGColor(const IColor& color, const IBlend* blend)
{
  return nvgRGBAf(static_cast<float>(color.R) / 255.f, static_cast<float>(color.G) / 255.f,
                  static_cast<float>(color.B) / 255.f, static_cast<float>(color.A) * BlendWeight(blend) / 255.f);
}

void NanoVGSetBlendMode(NVGcontext* vg, const IBlend* blend)
{
  if (!blend)
  {
    nvgGlobalCompositeOperation(vg, NVG_SOURCE_OVER);
    return;
  }
  switch (blend->mMethod)
  {
    case EBlend::SrcOver: nvgGlobalCompositeOperation(vg, NVG_SOURCE_OVER); break;
    case EBlend::SrcIn: nvgGlobalCompositeOperation(vg, NVG_SOURCE_IN); break;
    case EBlend::SrcOut: nvgGlobalCompositeOperation(vg, NVG_SOURCE_OUT); break;
    case EBlend::SrcAtop: nvgGlobalCompositeOperation(vg, NVG_ATOP); break;
    case EBlend::DstOver: nvgGlobalCompositeOperation(vg, NVG_DESTINATION_OVER); break;
    case EBlend::DstIn: nvgGlobalCompositeOperation(vg, NVG_DESTINATION_IN); break;
    case EBlend::DstOut: nvgGlobalCompositeOperation(vg, NVG_DESTINATION_OUT); break;
    case EBlend::DstAtop: nvgGlobalCompositeOperation(vg, NVG_DESTINATION_ATOP); break;
    case EBlend::Add: nvgGlobalCompositeBlendFunc(vg, NVG_SRC_ALPHA, NVG_DST_ALPHA); break;
    case EBlend::XOR: nvgGlobalCompositeOperation(vg, NVG_XOR); break;
    default: break; // an unknown method keeps the operation in place
  }
}

NVGpaint NanoVGPaint(NVGcontext* vg, const IPattern& pattern, const IBlend* blend)
{
  // Only the first and the last stop are used.
  const NVGcolor inner = NanoVGColor(pattern.GetStop(0).mColor, blend);
  const NVGcolor outer = NanoVGColor(pattern.GetStop(std::max(pattern.mNStops - 1, 0)).mColor, blend);

  // The pattern's transform maps user space into the gradient's unit space; its inverse maps unit points back.
  const IMatrix& m = pattern.mTransform;
  const double det = m.mXX * m.mYY - m.mXY * m.mYX;
  const double xx = m.mYY / det;
  const double yx = -m.mYX / det;
  const double xy = -m.mXY / det;
  const double yy = m.mXX / det;
  const double tx = -(m.mTX * xx + m.mTY * xy);
  const double ty = -(m.mTX * yx + m.mTY * yy);
  const auto f = [](double v) { return static_cast<float>(v); };

  if (pattern.mType == EPatternKind::Radial)
    return nvgRadialGradient(vg, f(tx), f(ty), f(pattern.GetStop(0).mOffset * xx), f(xx), inner, outer);
  // A linear gradient runs along the unit y axis: from the inverse of (0, 0) to that of (0, 1).
  return nvgLinearGradient(vg, f(tx), f(ty), f(xy + tx), f(yy + ty), inner, outer);
}

void NanoVGRect(NVGcontext* vg, const IRECT& r)
{
  nvgRect(vg, r.L, r.T, r.W(), r.H());
}

} // namespace graphics
} // namespace plug
