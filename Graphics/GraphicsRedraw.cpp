// Graphics: the redraw poll: dirty collection, region preparation, per-control drawing and the layer stack.
#include "Graphics/Graphics.h"

#include "Graphics/IControl.h"
#include "Graphics/IEngineControls.h"

#include <algorithm>
#include <functional>

namespace plug {
namespace graphics {

namespace {

// A dirty control is redrawn a little beyond its rectangle, so antialiased edges are repainted too.
constexpr float kDirtyPadding = 0.75f;

} // namespace

bool Graphics::IsDirty(IRECTList& rects)
{
  if (mDisplayTickFunc)
    mDisplayTickFunc();

  ForAllControls(&IControl::Animate);

  bool dirty = false;
  ForAllControlsFunc([&](IControl* control) {
    if (control->IsDirty())
    {
      rects.Add(control->GetRect().Padded(kDirtyPadding));
      dirty = true;
    }
  });
  return dirty;
}

void Graphics::Draw(IRECTList& rects)
{
  if (rects.Size() == 0)
    return;

  const float scale = GetBackingPixelScale();
  BeginFrame();

  if (mStrictDrawing)
  {
    IRECT area;
    for (int i = 0; i < rects.Size(); ++i)
      area = area.Union(rects.Get(i));
    Draw(area.PixelAligned(scale), scale);
  }
  else
  {
    for (int i = 0; i < rects.Size(); ++i)
      rects.Set(i, rects.Get(i).PixelAligned(scale));
    rects.Optimize();
    for (int i = 0; i < rects.Size(); ++i)
      Draw(rects.Get(i), scale);
  }

  EndFrame();
}

void Graphics::Draw(const IRECT& bounds, float scale)
{
  // Handed over by reference: the lambda is too large for std::function to hold without allocating, once per
  // drawn region.
  const auto draw = [&](IControl* control) { DrawControl(control, bounds, scale); };
  ForAllControlsFunc(std::ref(draw));
}

void Graphics::DrawControl(IControl* control, const IRECT& bounds, float scale)
{
  if (!control)
    return;
  // The background is drawn even when hidden: it is what every other control is drawn over.
  if (control->IsHidden() && control != mControls.Get(0))
    return;

  const IRECT controlBounds = control->GetRect().Padded(kDirtyPadding).PixelAligned(scale);
  const IRECT clip = IRECTList::Intersection(bounds, controlBounds);
  if (clip.W() <= 0.f || clip.H() <= 0.f)
    return;

  PrepareRegion(clip);
  control->Draw(*this);
  CompleteRegion(clip);
}

void Graphics::PrepareRegion(const IRECT& region)
{
  PathTransformReset(true);
  PathClear();
  SetClipRegion(region);
  mDrawingRegion = region;
}

void Graphics::BeginFrame()
{
  if (!mFPSDisplay)
    return;
  const double timestamp = GetTimestamp();
  mFPSDisplay->Update(static_cast<float>(timestamp - mPrevTimestamp));
  mPrevTimestamp = timestamp;
}

void Graphics::SetStrictDrawing(bool strict)
{
  mStrictDrawing = strict;
  SetAllControlsDirty();
}

// ---- Layer stack and clipping ----

void Graphics::PathClipRegion(const IRECT& r)
{
  const IRECT area = mLayers.empty() ? mDrawingRegion : mLayers.top()->mRECT;
  const IRECT clip = r.IsEmpty() ? area : area.Intersection(r);
  // The clip is given untransformed.
  PathTransformSetMatrix(IMatrix());
  SetClipRegion(clip);
  PathTransformSetMatrix(mTransform);
}

void Graphics::PushLayer(ILayer* layer)
{
  if (!layer)
    return;
  mLayers.push(layer);
  UpdateLayer();
  PathTransformReset(false);
  PathClipRegion(layer->mRECT);
  PathClear();
}

ILayer* Graphics::PopLayer()
{
  ILayer* layer = nullptr;
  if (!mLayers.empty())
  {
    layer = mLayers.top();
    mLayers.pop();
  }
  UpdateLayer();
  PathTransformReset(false);
  PathClipRegion();
  PathClear();
  return layer;
}

} // namespace graphics
} // namespace plug
