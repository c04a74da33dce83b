// Bitmap controls: frame selection, centred drawing, rescaling and the switch's stepping by frame count.
#include "Graphics/IBitmapControls.h"

#include "Graphics/Graphics.h"

#include <algorithm>

namespace plug {
namespace graphics {

IRECT IBitmapBase::FrameRect(float x, float y, const IBitmap& bitmap)
{
  return IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH()));
}

int IBitmapBase::FrameForValue() const
{
  const int n = mBitmap.N();
  if (n < 2)
    return 1;
  const double v = mControl->GetValue(0);
  const int frame = 1 + std::max(0, static_cast<int>(0.5 + v * (n - 1)));
  return std::min(frame, n);
}

IRECT IBitmapBase::FrameDestination() const
{
  const IRECT& r = mControl->GetRect();
  const float fw = static_cast<float>(mBitmap.FW());
  const float fh = static_cast<float>(mBitmap.FH());
  return IRECT(r.CentreX() - fw * 0.5f, r.CentreY() - fh * 0.5f, r.CentreX() + fw * 0.5f, r.CentreY() + fh * 0.5f);
}

IBitmapBase::Picture IBitmapBase::CurrentPicture() const
{
  Picture picture;
  picture.bitmap = mBitmap.GetAPIBitmap();
  picture.frame = FrameForValue();
  picture.dest = FrameDestination();
  picture.method = mControl->GetBlend().mMethod;
  picture.weight = mControl->GetBlend().mWeight;
  const Graphics* g = mControl->GetUI();
  picture.redrawAll = g ? g->GetRedrawAllCount() : 0;
  return picture;
}

bool IBitmapBase::ShowsCurrentPicture() const
{
  return mShownWhole && mControl->GetUI() && mShown == CurrentPicture();
}

bool IBitmapBase::NeedsRedraw(bool dirty)
{
  if (!dirty)
    return false;
  if (mControl->IsHidden())
  {
    // Hidden, it is not drawn: once its place is redrawn what it showed is gone, and showing it again draws it.
    mShownWhole = false;
    return true;
  }
  return mControl->IsAnimating() || !ShowsCurrentPicture();
}

void IBitmapBase::DrawBitmap(Graphics& g)
{
  const Picture picture = CurrentPicture();
  const IBlend blend = mControl->GetBlend();
  g.DrawBitmap(mBitmap, picture.dest, picture.frame, &blend);

  // Drawn clipped to a part of its place (for a neighbour's sake), the picture is whole on screen only when the
  // rest shows the same already; drawn into a layer, it is not on screen at all.
  const IRECT& region = g.GetDrawingRegion();
  const bool whole = &g == mControl->GetUI() && !g.GetTopLayer() && region.L <= picture.dest.L &&
                     region.T <= picture.dest.T && region.R >= picture.dest.R && region.B >= picture.dest.B;
  if (whole)
  {
    mShown = picture;
    mShownWhole = true;
  }
  else if (!(mShownWhole && mShown == picture))
  {
    mShownWhole = false;
  }
}

void IBitmapBase::RescaleBitmap()
{
  Graphics* g = mControl->GetUI();
  if (!g || !mBitmap.IsValid())
    return;
  // A strip that cannot be loaded again for the new scale is kept as it is rather than lost.
  IBitmap scaled = g->GetScaledBitmap(mBitmap);
  if (scaled.IsValid())
    mBitmap = scaled;
}

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
: IKnobControlBase(FrameRect(x, y, bitmap), paramIdx, direction, gearing), IBitmapBase(bitmap, this)
{
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
: ISwitchControlBase(FrameRect(x, y, bitmap), paramIdx, nullptr, 2), IBitmapBase(bitmap, this)
{
}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
: ISwitchControlBase(FrameRect(bounds.CentreX() - static_cast<float>(bitmap.FW()) * 0.5f,
                               bounds.CentreY() - static_cast<float>(bitmap.FH()) * 0.5f, bitmap),
                     paramIdx, nullptr, 2)
, IBitmapBase(bitmap, this)
{
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  // The strip's frames, not the switch's states, set the step.
  const int n = mBitmap.N();
  const double step = n >= 2 ? 1.0 / (n - 1) : 1.0;
  SetValue(GetValue(0) + step, 0);
  if (GetValue(0) > 1.001)
    SetValue(0.0, 0);
  mMouseDown = true;
  SetDirty(true, -1);
}

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
: IControl(FrameRect(x, y, bitmap), paramIdx), IBitmapBase(bitmap, this)
{
  mBlend = IBlend(blend, 1.f);
}

} // namespace graphics
} // namespace plug
