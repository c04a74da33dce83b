// Host-side parameter objects: one wrapping each plug-in parameter, and the host bypass switch.
#pragma once

#include "Plug/PlugParameter.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace plug {

/** The host's view of one plug-in parameter; values and texts come from the wrapped IParam, which stays their owner. */
class PlugVST3Parameter : public Steinberg::Vst::Parameter
{
public:
  PlugVST3Parameter(IParam* pParam, Steinberg::Vst::ParamID tag, Steinberg::Vst::UnitID unitID);

  void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
  bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const SMTG_OVERRIDE;

  OBJ_METHODS(PlugVST3Parameter, Parameter)

private:
  IParam* mParam;
};

/** The host bypass: a two-entry list "off"/"on" with the bypass flag, tag 65536, in the root unit. */
class PlugVST3BypassParameter : public Steinberg::Vst::StringListParameter
{
public:
  PlugVST3BypassParameter();

  /** The SDK's list looks its entry up with an unchecked index and throws for values outside 0..1; the value is
   *  held to the range first (a value that is not a number reads "off"). */
  void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;

  OBJ_METHODS(PlugVST3BypassParameter, StringListParameter)
};

} // namespace plug
