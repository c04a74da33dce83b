// ICornerResizerControl: the triangle in the editor's bottom-right corner that resizes or rescales it by dragging.
#pragma once

#include "Graphics/IControl.h"

namespace plug {
namespace graphics {

/** A size × size handle (in view units, so it keeps its size on screen at every draw scale) in the bottom-right
 * corner. Pressing it starts the engine's drag resize; a double click puts the editor back to its construction
 * size at scale 1. It shows the diagonal resize cursor while the mouse is over it. */
class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color = COLOR_TRANSLUCENT,
                        const IColor& mouseOverColor = COLOR_BLACK, const IColor& dragColor = COLOR_BLACK);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** Follows the editor's corner and keeps the handle's size on screen. */
  void OnRescale() override;
  void Draw(Graphics& g) override;

  float GetSize() const { return mSize; }
  const IRECT& GetInitialGraphicsBounds() const { return mInitialGraphicsBounds; }

private:
  float mSize;
  bool mMouseOver = false;
  ECursor mPrevCursor = ECursor::Arrow;
  IRECT mInitialGraphicsBounds;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
};

/** Attaches a handle of this size and these colours for the editor's current size (a second one is dropped);
 * sizeMode says whether a drag changes the draw scale or the size. */
void AttachCornerResizer(Graphics& g, EUIResizerMode sizeMode = EUIResizerMode::Scale, bool layoutOnResize = false,
                         const IColor& color = COLOR_TRANSLUCENT, const IColor& mouseOverColor = COLOR_BLACK,
                         const IColor& dragColor = COLOR_BLACK, float size = 20.f);

} // namespace graphics
} // namespace plug
