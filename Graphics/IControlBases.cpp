// IKnobControlBase and ISwitchControlBase: drag gearing, fine control, stepped snapping, wheel steps, switch stepping.
#include "Graphics/IControlBases.h"

#include "Graphics/Graphics.h"
#include "Plug/PlugParameter.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

namespace {

/** The parameter of value 0 when it moves in steps above 0, else null. */
const IParam* SteppedParam(const IControl& control)
{
  const IParam* param = control.GetParam(0);
  return (param && param->GetStepped() && param->GetStep() > 0.0) ? param : nullptr;
}

} // namespace

// ---- Knob ----

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
: IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

bool IKnobControlBase::IsFineControl(const IMouseMod& mod, bool)
{
  return mod.S || mod.C;
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mMouseDragValue = GetValue(0);
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(true, true);
  IControl::OnMouseDown(x, y, mod);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false, -1);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  double gearing = mGearing;
  if (IsFineControl(mod, false))
    gearing *= 10.0;

  const IRECT bounds = GetKnobDragBounds();
  // Moving up raises the value: the height is taken top minus bottom.
  const double change = mDirection == EDirection::Vertical ? dY / static_cast<double>(bounds.T - bounds.B)
                                                           : dX / static_cast<double>(bounds.R - bounds.L);
  mMouseDragValue = std::clamp(mMouseDragValue + change / gearing, 0.0, 1.0);

  double v = mMouseDragValue;
  // The drag value stays unsnapped so that small moves add up until they cross the next step.
  if (const IParam* param = SteppedParam(*this))
    v = param->ToNormalized(param->FromNormalized(v));
  SetValue(v, 0);
  SetDirty(true, -1);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  const double increment = IsFineControl(mod, true) ? 0.001 : 0.01;
  double value = GetValue(0);
  if (const IParam* param = SteppedParam(*this))
  {
    if (d != 0.f)
    {
      // One event is one step, whatever the size of d.
      const double plain = param->FromNormalized(value) + (d > 0.f ? param->GetStep() : -param->GetStep());
      value = param->ToNormalized(plain);
    }
  }
  else
  {
    value += d * increment;
  }
  SetValue(value, 0);
  SetDirty(true, -1);
}

// ---- Switch ----

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, ActionFunc action, int numStates)
: IControl(bounds, paramIdx, std::move(action)), mNumStates(numStates)
{
  mDisabledStates.resize(static_cast<size_t>(std::max(numStates, 0)), false);
  SetAllStatesDisabled(false);
  mDblAsSingleClick = true;
}

void ISwitchControlBase::OnInit()
{
  if (const IParam* param = GetParam(0))
    mNumStates = static_cast<int>(param->GetMax() - param->GetMin()) + 1;
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  double value;
  if (mNumStates == 2)
  {
    value = GetValue(0) == 0.0 ? 1.0 : 0.0;
  }
  else
  {
    value = GetValue(0) + 1.0 / (mNumStates - 1);
    // The next double above 1: steps that add up to 1 with rounding error still show the last state.
    if (value > 1.0000000000000002)
      value = 0.0;
  }
  SetValue(value, 0);
  mMouseDown = true;
  SetDirty(true, -1);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false, -1);
}

void ISwitchControlBase::SetAllStatesDisabled(bool disable)
{
  for (size_t i = 0; i < mDisabledStates.size(); ++i)
  {
    mDisabledStates[i] = disable;
    SetDirty(false, -1);
  }
  SetDirty(false, -1);
}

void ISwitchControlBase::SetStateDisabled(int stateIdx, bool disable)
{
  if (stateIdx >= 0 && stateIdx < mNumStates && stateIdx < static_cast<int>(mDisabledStates.size()))
    mDisabledStates[static_cast<size_t>(stateIdx)] = disable;
  SetDirty(false, -1);
}

bool ISwitchControlBase::GetStateDisabled(int stateIdx) const
{
  if (stateIdx >= 0 && stateIdx < mNumStates && stateIdx < static_cast<int>(mDisabledStates.size()))
    return mDisabledStates[static_cast<size_t>(stateIdx)];
  return false;
}

} // namespace graphics
} // namespace plug
