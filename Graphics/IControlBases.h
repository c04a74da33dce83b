// IKnobControlBase and ISwitchControlBase: the mouse behaviour of knobs (drag, wheel) and switches (stepping).
#pragma once

#include "Graphics/IControl.h"

#include <vector>

namespace plug {
namespace graphics {

/** A knob: vertical (or horizontal) drags and wheel turns move value 0. A drag of gearing × the drag rectangle's
 * height covers the whole range, ten times that with Shift or Control; a stepped parameter moves in whole steps.
 * The cursor is hidden and held in place while the button is down. */
class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = EDirection::Vertical,
                   double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  /** Thread: main. Called by drags to scale the movement. Default: the hit rectangle. */
  virtual IRECT GetKnobDragBounds() { return mTargetRect; }

  /** Shift or Control held (the wheel makes no difference). */
  static bool IsFineControl(const IMouseMod& mod, bool wheel);

  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

/** A switch: each press steps value 0 through its states and wraps around; a double click is a second press. */
class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = -1, ActionFunc action = nullptr, int numStates = 2);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  /** A switch on a parameter takes its number of states from the parameter's range. */
  void OnInit() override;

  int GetNumStates() const { return mNumStates; }
  bool GetMouseDown() const { return mMouseDown; }
  void SetAllStatesDisabled(bool disable);
  void SetStateDisabled(int stateIdx, bool disable);
  /** False for an index outside the states. */
  bool GetStateDisabled(int stateIdx) const;

protected:
  int mNumStates;
  std::vector<bool> mDisabledStates;
  bool mMouseDown = false;
};

} // namespace graphics
} // namespace plug
