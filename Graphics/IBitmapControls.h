// Bitmap controls: a knob, a switch and a display that show the frame of a strip that matches their value.
#pragma once

#include "Graphics/IControlBases.h"
#include "Graphics/IGraphicsResources.h"

namespace plug {
namespace graphics {

/** Draws the frame of its bitmap strip that matches its control's value 0, centred in the control's rectangle.
 *
 * It remembers the picture it last drew whole (strip, frame, place and blend) since the engine last
 * asked every control to draw anew. A value that moves but keeps the frame changes nothing on screen: the
 * controls below then count as clean although the value went its way (to the host too, when it came from the
 * user). A control derived from these that draws more than the frame overrides IsDirty. */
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
  /** The picture the control would draw now is the one it last drew whole, and nothing was to be drawn anew since. */
  bool ShowsCurrentPicture() const;

protected:
  /** A frame-size rectangle at (x, y). */
  static IRECT FrameRect(float x, float y, const IBitmap& bitmap);
  /** True when the control asks for a redraw (dirty is its own answer) and the picture on screen is not already
   * the one it would draw; an animation always redraws, and so does a hidden control (its place is painted over). */
  bool NeedsRedraw(bool dirty);

  IBitmap mBitmap;
  IControl* mControl;

private:
  /** What the control puts on screen: everything its drawing depends on. */
  struct Picture
  {
    const APIBitmap* bitmap = nullptr;
    int frame = 0;
    IRECT dest;
    EBlend method = EBlend::SrcOver;
    float weight = 1.f;
    unsigned redrawAll = 0;

    bool operator==(const Picture& o) const
    {
      return bitmap == o.bitmap && frame == o.frame && dest == o.dest && method == o.method && weight == o.weight &&
             redrawAll == o.redrawAll;
    }
  };
  Picture CurrentPicture() const;
  IRECT FrameDestination() const;

  Picture mShown;
  bool mShownWhole = false; // mShown is on screen in every pixel of its place
};

/** A knob drawn from a frame strip. */
class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                EDirection direction = EDirection::Vertical, double gearing = 4.0);

  void Draw(Graphics& g) override { DrawBitmap(g); }
  void OnRescale() override { RescaleBitmap(); }
  bool IsDirty() override { return NeedsRedraw(IKnobControlBase::IsDirty()); }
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
  bool IsDirty() override { return NeedsRedraw(ISwitchControlBase::IsDirty()); }
};

/** A bitmap without input behaviour: the background, or a needle driven by a parameter. */
class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = EBlend::SrcOver);

  void Draw(Graphics& g) override { DrawBitmap(g); }
  void OnRescale() override { RescaleBitmap(); }
  bool IsDirty() override { return NeedsRedraw(IControl::IsDirty()); }
};

} // namespace graphics
} // namespace plug
