// Host-side parameter objects: information, text and value conversions through the plug-in's parameters.
#include "Plug/VST3/PlugVST3_Parameter.h"

#include "Plug/VST3/PlugVST3_Defs.h"

#include <algorithm>
#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {

PlugVST3Parameter::PlugVST3Parameter(IParam* pParam, ParamID tag, UnitID unitID)
: mParam(pParam)
{
  // Title and units are cut to 127 UTF-16 units; the short title is left empty.
  UTF8ToString128(pParam->GetName(), info.title);
  info.shortTitle[0] = 0;
  UTF8ToString128(pParam->GetLabel(), info.units);
  precision = static_cast<int32>(pParam->GetPrecision());
  // A double parameter is continuous; the others step through the whole numbers of their range.
  info.stepCount = pParam->Type() == kTypeDouble ? 0 : static_cast<int32>(pParam->GetRange());
  // The plain default is normalized once and serves as both the reported default and the starting
  // value.
  info.defaultNormalizedValue = valueNormalized = pParam->ToNormalized(pParam->GetDefault());
  // Only automatable parameters get kCanAutomate; enum parameters are also marked as lists so the
  // host shows their entries.
  info.flags = pParam->GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
  if (pParam->Type() == kTypeEnum)
    info.flags |= ParameterInfo::kIsList;
  info.id = tag;
  info.unitId = unitID;
}

void PlugVST3Parameter::toString(ParamValue valueNormalized, String128 string) const
{
  StrBuf display;
  mParam->GetDisplay(valueNormalized, true, display, true);
  UTF8ToString128(display.Get(), string);
}

bool PlugVST3Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
  // Reads at most 128 units of the host text, lets the IParam parse it to a plain value and
  // normalizes that; it reports success for every text.
  const std::string text = UTF16ToUTF8(string, kMaxHostTextLen);
  valueNormalized = mParam->ToNormalized(mParam->StringToValue(text.c_str()));
  return true;
}

ParamValue PlugVST3Parameter::toPlain(ParamValue valueNormalized) const
{
  return mParam->FromNormalized(valueNormalized);
}

ParamValue PlugVST3Parameter::toNormalized(ParamValue plainValue) const
{
  return mParam->ToNormalized(plainValue);
}

PlugVST3BypassParameter::PlugVST3BypassParameter()
: StringListParameter(STR16("Bypass"), kBypassParamTag, nullptr,
                      ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList, kRootUnitId)
{
  // Entry order fixes the mapping: normalized 0 is "off", 1 is "on".
  appendString(STR16("off"));
  appendString(STR16("on"));
}

void PlugVST3BypassParameter::toString(ParamValue valueNormalized, String128 string) const
{
  // For example 1.7 becomes 1.0 and reads "on", -0.2 becomes 0.0 and reads "off".
  const ParamValue held = std::isfinite(valueNormalized) ? std::clamp(valueNormalized, 0.0, 1.0) : 0.0;
  StringListParameter::toString(held, string);
}

} // namespace plug
