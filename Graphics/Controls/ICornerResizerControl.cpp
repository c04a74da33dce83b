// ICornerResizerControl: drag start, double-click reset, resize cursor, placement at every scale, drawing.
#include "Graphics/Controls/ICornerResizerControl.h"

#include "Graphics/Graphics.h"

namespace plug {
namespace graphics {

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
: IControl(IRECT(graphicsBounds.R - size + 1.f, graphicsBounds.B - size + 1.f, graphicsBounds.R - 1.f,
                 graphicsBounds.B - 1.f))
, mSize(size)
, mInitialGraphicsBounds(graphicsBounds)
, mColor(color)
, mMouseOverColor(mouseOverColor)
, mDragColor(dragColor)
{
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&)
{
  // The engine turns the drags that follow into resizes, each checked by its Resize, and ends them on release.
  if (Graphics* graphics = GetUI())
    graphics->StartDragResize();
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Goes back to the width and height the editor had when this handle was made, at draw scale 1.
  if (Graphics* graphics = GetUI())
    graphics->Resize(static_cast<int>(mInitialGraphicsBounds.W()), static_cast<int>(mInitialGraphicsBounds.H()),
                     1.f, true);
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  Graphics* graphics = GetUI();
  // The flag makes only the first mouse-over event save the cursor; later ones would otherwise
  // save the resize cursor itself, and OnMouseOut could not restore the original.
  if (!mMouseOver && graphics)
  {
    mPrevCursor = graphics->SetMouseCursor(ECursor::SizeNWSE);
    mMouseOver = true;
  }
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut()
{
  Graphics* graphics = GetUI();
  // Restores only a cursor that OnMouseOver saved.
  if (mMouseOver && graphics)
  {
    graphics->SetMouseCursor(mPrevCursor);
    mMouseOver = false;
  }
  IControl::OnMouseOut();
}

void ICornerResizerControl::OnRescale()
{
  Graphics* graphics = GetUI();
  if (!graphics)
    return;
  // Dividing by the draw scale keeps the handle's size on screen: size 20 at draw scale 2 gives 10
  // units, drawn as 20 pixels.
  const float s = mSize / graphics->GetDrawScale();
  const float w = static_cast<float>(graphics->Width());
  const float h = static_cast<float>(graphics->Height());
  SetTargetAndDrawRects(IRECT(w - s, h - s, w, h));
}

void ICornerResizerControl::Draw(Graphics& g)
{
  IColor color = mColor;
  // While a resize is in progress, the drag colour wins over the hover colour.
  if (g.GetResizingInProgress())
    color = mDragColor;
  else if (GetMouseIsOver())
    color = mMouseOverColor;
  // The triangle runs from bottom-left to top-right to bottom-right, filling the rectangle's
  // lower-right half.
  g.FillTriangle(color, mRect.L, mRect.B, mRect.R, mRect.T, mRect.R, mRect.B, nullptr);
}

void AttachCornerResizer(Graphics& g, EUIResizerMode sizeMode, bool layoutOnResize, const IColor& color,
                         const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  // Built from the current bounds, which a double click later restores.
  g.AttachCornerResizer(new ICornerResizerControl(g.GetBounds(), size, color, mouseOverColor, dragColor), sizeMode,
                        layoutOnResize);
}

} // namespace graphics
} // namespace plug
