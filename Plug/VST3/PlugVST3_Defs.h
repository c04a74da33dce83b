// Shared values of the VST3 host interface: parameter tags, text sizes and the bus arrangement of a channel count.
#pragma once

#include "Plug/Common/Utf16.h"

#include "pluginterfaces/vst/vsttypes.h"

namespace plug {

/** Parameter tags the host sees: plug-in parameter i has tag i. */
constexpr Steinberg::Vst::ParamID kBypassParamTag = 0x10000;
/** The presets' program-list identifier; never a parameter. */
constexpr Steinberg::Vst::ParamID kPresetListTag = 0x10001;
/** First MIDI-controller parameter: tag = kMidiCCParamStartTag + channel * kCountCtrlNumber + controller. */
constexpr Steinberg::Vst::ParamID kMidiCCParamStartTag = 0x10002;
/** Controllers per MIDI channel: 0..127 control changes, 128 channel pressure, 129 pitch bend. */
constexpr int kCountCtrlNumber = 130;
constexpr int kCtrlChannelPressure = 128;
constexpr int kCtrlPitchBend = 129;

/** Texts toward the host are 128 UTF-16 units including the terminator. */
constexpr int kMaxHostTextLen = 128;

/** Fills one of the host's 128-unit text fields: 127 units and the terminator. */
inline void UTF8ToString128(const char* utf8, Steinberg::Vst::String128 dst)
{
  UTF8ToUTF16(utf8, dst, kMaxHostTextLen);
}

/** The speaker arrangement for a bus of nChans channels; empty for counts without one. */
Steinberg::Vst::SpeakerArrangement GetAPIBusTypeForChannelIOConfig(int nChans);

} // namespace plug
