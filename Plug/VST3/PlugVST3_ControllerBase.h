// PlugVST3ControllerBase: the edit-controller side: host parameter objects, units, host values and channel context.
#pragma once

#include "Plug/Common/StrBuf.h"

#include "pluginterfaces/vst/ivstattributes.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace plug {

class PlugAPIBase;
class PlugVST3BypassParameter;

class PlugVST3ControllerBase
{
public:
  explicit PlugVST3ControllerBase(Steinberg::Vst::ParameterContainer& parameters);

  /** Publishes the bypass (unless an instrument), the units and one parameter object per plug-in parameter. */
  void Initialize(PlugAPIBase& plug, Steinberg::Vst::EditControllerEx1& controller, bool plugIsInstrument, bool midiIn);
  /** At terminate: the container releases the objects, so the bypass object is forgotten first. */
  void ForgetParameters() { mBypassParameter = nullptr; }

  /** A value from the host's controller side: the parameter object and the plug-in parameter take it, the
   * editor is told; the change handler runs only when the same change arrives with a block. */
  bool SetParamNormalized(PlugAPIBase& plug, Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue value);
  /** After a state restore: every parameter object takes its plug-in parameter's value, the bypass its flag. */
  void UpdateParams(PlugAPIBase& plug, double bypassValue);
  /** Reads the host's channel-context keys; a key the host does not send keeps its value. */
  bool SetChannelContextInfos(Steinberg::Vst::IAttributeList* list);

  Steinberg::Vst::Parameter* GetBypassParameter() const;
  const char* GetChannelName() const { return mChannelName.Get(); }
  int GetChannelIndex() const { return mChannelIndex; }
  uint32_t GetChannelColor() const { return mChannelColor; }
  const char* GetChannelNamespace() const { return mChannelNamespace.Get(); }
  int GetChannelNamespaceIndex() const { return mChannelNamespaceIndex; }

private:
  /** Reads a text key whose length comes from a separate key; false when the host does not answer. */
  bool ReadContextText(Steinberg::Vst::IAttributeList* list, const char* lengthKey, const char* textKey, StrBuf& out);

  Steinberg::Vst::ParameterContainer& mParameters;
  PlugVST3BypassParameter* mBypassParameter = nullptr;
  StrBuf mChannelName;
  int mChannelIndex = 0;
  uint32_t mChannelColor = 0;
  StrBuf mChannelNamespace;
  int mChannelNamespaceIndex = 0;
};

} // namespace plug
