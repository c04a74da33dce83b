// PlugVST3ControllerBase: parameter publication, units, values from the host and the channel context.
#include "Plug/VST3/PlugVST3_ControllerBase.h"

#include "Plug/PlugAPIBase.h"
#include "Plug/PlugMidi.h"
#include "Plug/VST3/PlugVST3_Defs.h"
#include "Plug/VST3/PlugVST3_Parameter.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plug {

namespace {

// A channel-context text longer than this is cut: the host's length key is not trusted with an allocation.
constexpr int64 kMaxContextTextUnits = 4096;

void AddUnit(EditControllerEx1& controller, const char* name, UnitID id, UnitID parent)
{
  String128 name16;
  UTF8ToString128(name, name16);
  // The controller keeps the new unit; units have no program list.
  controller.addUnit(new Unit(name16, id, parent, kNoProgramListId));
}

bool HasUnit(EditControllerEx1& controller, UnitID id)
{
  // A linear scan over the units so far, run once per grouped parameter.
  const int32 n = controller.getUnitCount();
  for (int32 i = 0; i < n; ++i)
  {
    UnitInfo info = {};
    if (controller.getUnitInfo(i, info) == kResultOk && info.id == id)
      return true;
  }
  return false;
}

} // namespace

PlugVST3ControllerBase::PlugVST3ControllerBase(ParameterContainer& parameters)
: mParameters(parameters)
{
}

Parameter* PlugVST3ControllerBase::GetBypassParameter() const
{
  return mBypassParameter;
}

void PlugVST3ControllerBase::Initialize(PlugAPIBase& plug, EditControllerEx1& controller, bool plugIsInstrument, bool midiIn)
{
  // An instrument has no bypass object, so mBypassParameter stays null and UpdateParams skips it.
  if (!plugIsInstrument)
  {
    // The container holds the object after addParameter; the raw pointer is dropped by
    // ForgetParameters before the container releases it.
    mBypassParameter = new PlugVST3BypassParameter();
    mParameters.addParameter(mBypassParameter);
  }

  AddUnit(controller, "Root", kRootUnitId, kNoParentUnitId);

  for (int i = 0; i < plug.NParams(); ++i)
  {
    IParam* param = plug.GetParam(i);
    UnitID unitID = kRootUnitId;
    const char* group = param->GetGroup();
    if (group && group[0] != '\0')
    {
      // A unit is added only the first time its id appears, so many parameters in one group share
      // a single unit.
      unitID = plug.AddParamGroup(group);
      if (!HasUnit(controller, unitID))
        AddUnit(controller, group, unitID, kRootUnitId);
    }
    // The parameter ID is the plug-in index, which is how SetParamNormalized tells plug-in
    // parameters from the bypass and MIDI tags.
    mParameters.addParameter(new PlugVST3Parameter(param, static_cast<ParamID>(i), unitID));
  }

  if (midiIn)
  {
    // Ids follow the unit count: after the root and two groups the count is 3, so the MIDI unit is
    // 4 and its channel unit 5.
    const UnitID midiUnit = controller.getUnitCount() + 1;
    AddUnit(controller, "MIDI CCs", midiUnit, kRootUnitId);
    const UnitID channelUnit = controller.getUnitCount() + 1;
    StrBuf channelName;
    channelName.SetFormatted(kMaxHostTextLen - 1, "CH%i", 1);
    AddUnit(controller, channelName.Get(), channelUnit, midiUnit);

    auto addController = [&](const char* title, ParamID tag, ParamValue defaultValue) {
      String128 title16;
      UTF8ToString128(title, title16);
      // Each controller is continuous (step count 0), has no flags and sits in the channel unit.
      mParameters.addParameter(title16, nullptr, 0, defaultValue, 0, static_cast<int32>(tag), channelUnit);
    };
    for (int ctrl = 0; ctrl < 128; ++ctrl)
      addController(IMidiMsg::CCNameStr(ctrl), kMidiCCParamStartTag + static_cast<ParamID>(ctrl), 0.0);
    // Aftertouch and pitch bend follow the 128 CC tags at their own offsets; pitch bend starts at
    // 0.5.
    addController("Channel Aftertouch", kMidiCCParamStartTag + kCtrlChannelPressure, 0.0);
    addController("Pitch Bend", kMidiCCParamStartTag + kCtrlPitchBend, 0.5);
  }
}

bool PlugVST3ControllerBase::SetParamNormalized(PlugAPIBase& plug, ParamID tag, ParamValue value)
{
  Parameter* parameter = mParameters.getParameter(tag);
  if (!parameter)
    return false;
  // The lookup comes first, so an unknown tag and a non-finite value both give false.
  if (!std::isfinite(value))
    return false; // a value that is not a number changes nothing

  parameter->setNormalized(value);
  // Only tags below NParams reach a plug-in parameter: with 10 parameters, tag 10 and above
  // (bypass, MIDI) only set the object.
  if (tag < static_cast<ParamID>(plug.NParams()))
  {
    const int idx = static_cast<int>(tag);
    plug.GetParam(idx)->SetNormalized(value);
    plug.OnParamChangeUI(idx, kHost);
    plug.SendParameterValueFromDelegate(idx, value, true);
  }
  return true;
}

void PlugVST3ControllerBase::UpdateParams(PlugAPIBase& plug, double bypassValue)
{
  // A plug-in parameter without an object is skipped.
  for (int i = 0; i < plug.NParams(); ++i)
    if (Parameter* parameter = mParameters.getParameter(static_cast<ParamID>(i)))
      parameter->setNormalized(plug.GetParam(i)->GetNormalized());
  if (mBypassParameter)
    mBypassParameter->setNormalized(bypassValue);
}

bool PlugVST3ControllerBase::ReadContextText(IAttributeList* list, const char* lengthKey, const char* textKey, StrBuf& out)
{
  int64 length = 0;
  // When the length key is missing, out keeps its old text.
  if (list->getInt(lengthKey, length) != kResultOk)
    return false;
  // A negative length becomes 0 and a larger one 4096; the buffer has one more zeroed unit, and
  // its size goes to the host in bytes.
  length = std::clamp<int64>(length, 0, kMaxContextTextUnits);
  std::vector<TChar> text(static_cast<size_t>(length) + 1, 0);
  if (list->getString(textKey, text.data(), static_cast<uint32>(text.size() * sizeof(TChar))) != kResultOk)
    return false;
  text.back() = 0; // whatever the host wrote, the text ends inside the buffer
  // At most length units are converted.
  out.Set(UTF16ToUTF8(text.data(), static_cast<int>(length)).c_str());
  return true;
}

bool PlugVST3ControllerBase::SetChannelContextInfos(IAttributeList* list)
{
  if (!list)
    return false;

  // A failed read is ignored here: the old name stays.
  ReadContextText(list, ChannelContext::kChannelNameLengthKey, ChannelContext::kChannelNameKey, mChannelName);
  int64 value = 0;
  if (list->getInt(ChannelContext::kChannelIndexKey, value) == kResultOk)
    mChannelIndex = static_cast<int>(value);
  // The cast keeps the value's low 32 bits.
  if (list->getInt(ChannelContext::kChannelColorKey, value) == kResultOk)
    mChannelColor = static_cast<uint32_t>(value);
  if (list->getInt(ChannelContext::kChannelIndexNamespaceOrderKey, value) == kResultOk)
    mChannelNamespaceIndex = static_cast<int>(value);
  ReadContextText(list, ChannelContext::kChannelIndexNamespaceLengthKey, ChannelContext::kChannelIndexNamespaceKey,
                  mChannelNamespace);
  // Any non-null list gives true, whichever keys the host sent.
  return true;
}

} // namespace plug
