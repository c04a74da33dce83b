// Bitmap controls: a knob, a switch and a display that show the frame of a strip that matches their value.
#pragma once

#include "Graphics/IControlBases.h"
#include "Graphics/IGraphicsResources.h"

namespace plug {
namespace graphics {

/** Draws the frame of its bitmap strip that matches its control's value 0, centred in the control's rectangle. */
class IBitmapBase
{
public:
  IBitmapBase(const IBitmap& bitmap, IControl* control) : mBitmap(bitmap), mControl(control) {}
  /** Thread: main. Called when the control goes. Default: nothing beyond the copy of the bitmap handle. */
  virtual ~IBitmapBase() = default;

  /** Frames from 1: value 0 shows the first, 1 the last, halves round up. */
  int FrameForValue() const;
  void DrawBitmap(Graphics& g);
  /** Loads the same strip again for the current screen scale; keeps the strip when that fails. */
  void RescaleBitmap();
  const IBitmap& GetBitmap() const { return mBitmap; }

protected:
  /** A frame-size rectangle at (x, y). */
  static IRECT FrameRect(float x, float y, const IBitmap& bitmap);

  IBitmap mBitmap;
  IControl* mControl;
};

/** A knob drawn from a frame strip. */
class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                EDirection direction = EDirection::Vertical, double gearing = 4.0);

  void Draw(Graphics& g) override { DrawBitmap(g); }
  void OnRescale() override { RescaleBitmap(); }
};

/** A switch drawn from a frame strip; it steps through the strip's frames. */
class IBSwitchControl : public ISwitchControlBase, public IBitmapBase
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1);
  /** A frame-size rectangle centred in bounds. */
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(Graphics& g) override { DrawBitmap(g); }
  void OnRescale() override { RescaleBitmap(); }
};

/** A bitmap without input behaviour: the background, or a needle driven by a parameter. */
class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = EBlend::SrcOver);

  void Draw(Graphics& g) override { DrawBitmap(g); }
  void OnRescale() override { RescaleBitmap(); }
};

} // namespace graphics
} // namespace plug
