// Tests of the VST3 adapter with a MIDI-capable test plug-in: parameter queues, MIDI in and out, controller
// tags, system-exclusive output, host identification and bus arrangements.
#include "Plug/PlugHostId.h"
#include "Plug/VST3/PlugVST3.h"
#include "Plug/VST3/PlugVST3_Defs.h"
#include "support/DirectProcessing.h"
#include "tools/host/ComponentHandler.h"
#include "tools/host/EventList.h"
#include "tools/host/HostApplication.h"
#include "tools/host/ParameterChanges.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace plug;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Block length used for the processing setup in Rig and as each block's sample count; every sample
// offset used below, up to 41, stays inside it.
constexpr int kFrames = 64;

// With midi true the plug-in both takes and sends MIDI. With midi false, the controller tags
// further down reach nothing. Gain and mode make up the two parameters.
Config MakeConfig(bool midi)
{
  Config config;
  config.paramCount = 2;
  config.presetCount = 1;
  config.channelIO = "1-1 2-2";
  config.pluginName = "Adapter Test";
  config.productName = "Adapter Test";
  config.makerName = "Test";
  config.midiIn = midi;
  config.midiOut = midi;
  config.plugType = kEffect;
  return config;
}

/** Records what reaches it on the audio thread and sends every MIDI message back out (MIDI thru). */
class TestPlug : public PlugVST3
{
public:
  // Parameter 0 is a continuous gain from 0 to 1 and parameter 1 an integer mode from 0 to 3, so a
  // normalized 2/3 stands for mode 2 in the editor test at the end.
  explicit TestPlug(bool midi) : PlugVST3(InstanceInfo(), MakeConfig(midi))
  {
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.001);
    GetParam(1)->InitInt("Mode", 0, 0, 3);
  }

  using PlugVST3::OnParamChange;
  // Only changes with a host source are logged, each with its sample offset and the parameter's
  // value at the moment of the call, so the log counts exactly what the host's queues delivered.
  void OnParamChange(int idx, EParamSource source, int offset) override
  {
    if (source == kHost)
      mChanges.push_back({idx, offset, GetParam(idx)->Value()});
  }
  // Every incoming message is logged and then sent straight back, so the host's output event list
  // shows what the adapter makes of each message on the way out.
  void ProcessMidiMsg(const IMidiMsg& msg) override
  {
    mMidi.push_back(msg);
    SendMidiMsg(msg);
  }
  // Keeps a copy of the bytes from mData to mData + mSize, so later checks compare contents rather
  // than a pointer.
  void ProcessSysEx(ISysEx& msg) override { mSysEx.emplace_back(msg.mData, msg.mData + msg.mSize); }
  // The transport is captured first, so each entry shows the state the adapter set for that block.
  // mToSend lets a test send messages from the audio thread before the base processing runs.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mTransports.push_back(GetTransport());
    for (const IMidiMsg& msg : mToSend)
      SendMidiMsg(msg);
    PlugVST3::ProcessBlock(inputs, outputs, nFrames);
  }
  // Counted rather than flagged, because the host test expects more than one call.
  void OnHostIdentified() override { ++mIdentified; }

  // Messages waiting in the queue from the processor to the editor; a controller tag that becomes
  // MIDI is expected to add exactly one.
  int EditorQueueCount() const { return mMidiMsgsFromProcessor.Available(); }

  struct Change
  {
    int idx;
    int offset;
    double value;
  };
  std::vector<Change> mChanges;
  std::vector<IMidiMsg> mMidi;
  std::vector<std::vector<uint8_t>> mSysEx;
  std::vector<ITransportState> mTransports; // as each block saw it
  std::vector<IMidiMsg> mToSend;            // sent to the host from every block
  int mIdentified = 0;
};

/** A plug-in set up and activated as a host would, with one block's buffers and event lists. */
struct Rig
{
  // The host answers with the given name, which the identification test varies. The plug-in is
  // made with new and started at kFrames. The block is then pointed at this rig's parameter
  // changes and event lists, so a test fills changes and eventsIn, calls Process and reads
  // eventsOut.
  explicit Rig(bool midi = true, const char* hostName = "Adapter Host") : host(nullptr, hostName), plug(new TestPlug(midi))
  {
    EXPECT_EQ(test::StartPlugin(*plug, static_cast<IHostApplication*>(&host), kFrames), kResultOk);
    block.data.numSamples = kFrames;
    block.data.inputParameterChanges = &changes;
    block.data.inputEvents = &eventsIn;
    block.data.outputEvents = &eventsOut;
  }
  // StopPlugin ends what StartPlugin began in the constructor; the rig itself holds plug as a raw
  // pointer and does not delete it here.
  ~Rig() { test::StopPlugin(*plug); }

  // Each call processes the same block again with whatever the lists hold. Process does not clear
  // them, so a test that processes twice with new changes calls Clear in between.
  void Process() { EXPECT_EQ(plug->process(block.data), kResultOk); }

  // Copies the events the plug-in wrote out, in list order, so tests can index and compare them.
  std::vector<Event> Output()
  {
    std::vector<Event> events;
    for (int32 i = 0; i < eventsOut.getEventCount(); ++i)
    {
      Event e = {};
      eventsOut.getEvent(i, e);
      events.push_back(e);
    }
    return events;
  }

  host::HostApplication host;
  TestPlug* plug;
  host::ParameterChanges changes;
  host::EventList eventsIn;
  host::EventList eventsOut;
  test::StereoBlock block{kFrames};
};

// Tag for a MIDI controller: kCountCtrlNumber tags per channel after kMidiCCParamStartTag. So
// CC(15, 7) is the start tag plus fifteen channel blocks plus 7, and CC(16, 7) lies past the
// sixteenth block.
ParamID CC(int channel, int controller)
{
  return kMidiCCParamStartTag + static_cast<ParamID>(channel * plug::kCountCtrlNumber + controller);
}

} // namespace

// Parameter 0's queue holds three points at offsets 3, 20 and 41, and only the last, 0.3 at 41,
// reaches the handler. The unknown tag and the preset list tag must add nothing, so the log holds
// exactly one entry.
TEST(ProcessingAdapter, OnlyTheLastPointOfAQueueCounts)
{
  Rig rig;
  rig.changes.AddChange(0, 3, 0.1);
  rig.changes.AddChange(0, 20, 0.2);
  rig.changes.AddChange(0, 41, 0.3);
  rig.changes.AddChange(0x7FFFFFF0u, 0, 1.0);     // no such parameter: ignored
  rig.changes.AddChange(kPresetListTag, 0, 1.0);  // never a parameter
  rig.Process();
  ASSERT_EQ(rig.plug->mChanges.size(), 1u);
  EXPECT_EQ(rig.plug->mChanges[0].idx, 0);
  EXPECT_EQ(rig.plug->mChanges[0].offset, 41);
  EXPECT_DOUBLE_EQ(rig.plug->mChanges[0].value, 0.3);
}

// The first block sets gain to 0.25 and logs one change. The second sends not-a-number for gain
// and for bypass, and both keep their values with the log still at one entry.
TEST(ProcessingAdapter, NotANumberFromTheHostIsIgnored)
{
  Rig rig;
  rig.changes.AddChange(0, 0, 0.25);
  rig.Process();
  rig.changes.Clear();
  rig.changes.AddChange(0, 0, std::numeric_limits<double>::quiet_NaN());
  rig.changes.AddChange(kBypassParamTag, 0, std::numeric_limits<double>::quiet_NaN());
  rig.Process();
  EXPECT_DOUBLE_EQ(rig.plug->GetParam(0)->Value(), 0.25);
  EXPECT_FALSE(rig.plug->GetBypassed());
  EXPECT_EQ(rig.plug->mChanges.size(), 1u);
}

// Exactly 0.5 leaves the plug-in active while 0.51 bypasses it, so the threshold is strictly above
// one half.
TEST(ProcessingAdapter, BypassNeedsMoreThanHalf)
{
  Rig rig;
  rig.changes.AddChange(kBypassParamTag, 0, 0.5);
  rig.Process();
  EXPECT_FALSE(rig.plug->GetBypassed());
  rig.changes.Clear();
  rig.changes.AddChange(kBypassParamTag, 0, 0.51);
  rig.Process();
  EXPECT_TRUE(rig.plug->GetBypassed());
}

// Each case maps a normalized value to a status and two data bytes. Pitch bend at 0.5 gives 0 and
// 64, the centre, while 1.0 gives 127 and 127. Channel pressure at 1.0 on channel 2 gives 0xD2
// with 127 first. Controller 7 at 0.5 on channel 15 gives 63, not 64.
TEST(ProcessingAdapter, ControllerTagsBecomeMidiMessages)
{
  const struct
  {
    ParamID tag;
    double value;
    uint8_t status, data1, data2;
  } cases[] = {
    {CC(0, kCtrlPitchBend), 0.5, 0xE0, 0, 64},
    {CC(0, kCtrlPitchBend), 1.0, 0xE0, 127, 127},
    {CC(0, kCtrlPitchBend), 0.0, 0xE0, 0, 0},
    {CC(2, kCtrlChannelPressure), 1.0, 0xD2, 127, 0},
    {CC(15, 7), 0.5, 0xBF, 7, 63},
  };
  for (const auto& c : cases)
  {
    // A fresh rig per case keeps the MIDI log and the editor queue at one message each.
    Rig rig;
    rig.changes.AddChange(c.tag, 9, c.value);
    rig.Process();
    ASSERT_EQ(rig.plug->mMidi.size(), 1u) << c.tag;
    const IMidiMsg& msg = rig.plug->mMidi[0];
    EXPECT_EQ(msg.mOffset, 9);
    EXPECT_EQ(msg.mStatus, c.status) << c.tag;
    EXPECT_EQ(msg.mData1, c.data1) << c.tag;
    EXPECT_EQ(msg.mData2, c.data2) << c.tag;
    EXPECT_EQ(rig.plug->EditorQueueCount(), 1);
  }
}

// Channel 16 is past the last MIDI channel, so even a MIDI-capable plug-in ignores it. Without
// MIDI input, a valid controller tag reaches neither the handler nor the editor queue.
TEST(ProcessingAdapter, ControllerTagsNeedMidiInAndAChannelBelowSixteen)
{
  Rig midi(true);
  midi.changes.AddChange(CC(16, 7), 0, 1.0);
  midi.Process();
  EXPECT_TRUE(midi.plug->mMidi.empty());

  Rig noMidi(false);
  noMidi.changes.AddChange(CC(0, 7), 0, 1.0);
  noMidi.Process();
  EXPECT_TRUE(noMidi.plug->mMidi.empty());
  EXPECT_EQ(noMidi.plug->EditorQueueCount(), 0);
}

TEST(ProcessingAdapter, NoteEventsInAndThruOut)
{
  Rig rig;
  Event on = {};
  on.type = Event::kNoteOnEvent;
  on.sampleOffset = 5;
  on.noteOn.channel = 3;
  on.noteOn.pitch = 60;
  on.noteOn.velocity = 1.0f;
  Event off = {};
  off.type = Event::kNoteOffEvent;
  off.sampleOffset = 30;
  off.noteOff.channel = 3;
  off.noteOff.pitch = 60;
  off.noteOff.velocity = 0.8f;
  Event pressure = {};
  pressure.type = Event::kPolyPressureEvent;
  pressure.sampleOffset = 12;
  pressure.polyPressure.channel = 1;
  pressure.polyPressure.pitch = 61;
  pressure.polyPressure.pressure = 0.5f;
  rig.eventsIn.addEvent(on);
  rig.eventsIn.addEvent(off);
  rig.eventsIn.addEvent(pressure);
  rig.Process();

  // The handler sees the events in the order they were added (offsets 5, 30, 12), not sorted by
  // offset.
  ASSERT_EQ(rig.plug->mMidi.size(), 3u);
  EXPECT_EQ(rig.plug->mMidi[0].mStatus, 0x93);
  EXPECT_EQ(rig.plug->mMidi[0].mData2, 127);
  EXPECT_EQ(rig.plug->mMidi[1].mStatus, 0x83);
  EXPECT_EQ(rig.plug->mMidi[1].mData2, 0); // a note-off always arrives with velocity 0
  EXPECT_EQ(rig.plug->mMidi[2].mStatus, 0xA1);
  EXPECT_EQ(rig.plug->mMidi[2].mData2, 63);

  // The thru copies leave in sample-offset order: note on, poly pressure (as controller 131), note off.
  const std::vector<Event> out = rig.Output();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, Event::kNoteOnEvent);
  EXPECT_EQ(out[0].sampleOffset, 5);
  EXPECT_FLOAT_EQ(out[0].noteOn.velocity, 1.0f);
  EXPECT_EQ(out[1].type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(out[1].midiCCOut.controlNumber, 131);
  EXPECT_EQ(out[1].midiCCOut.value, 61);
  EXPECT_EQ(out[2].type, Event::kNoteOffEvent);
  EXPECT_EQ(out[2].sampleOffset, 30);
}

// The first argument of each ISysEx is its sample offset, which the host sees as sampleOffset 2
// and 7. The bytes are compared against the originals, not only their count.
TEST(ProcessingAdapter, SystemExclusiveFromTheEditorLeavesWithItsOwnBytes)
{
  Rig rig;
  const uint8_t first[] = {0xF0, 0x01, 0x02, 0xF7};
  const uint8_t second[] = {0xF0, 0x7D, 0xF7};
  rig.plug->SendSysexMsgFromUI(ISysEx(2, first, 4));
  rig.plug->SendSysexMsgFromUI(ISysEx(7, second, 3));
  rig.Process();

  const std::vector<Event> out = rig.Output();
  ASSERT_EQ(out.size(), 2u);
  for (const Event& e : out)
    EXPECT_EQ(e.type, Event::kDataEvent);
  EXPECT_EQ(out[0].sampleOffset, 2);
  ASSERT_EQ(out[0].data.size, 4u);
  EXPECT_EQ(std::memcmp(out[0].data.bytes, first, 4), 0);
  EXPECT_EQ(out[1].sampleOffset, 7);
  ASSERT_EQ(out[1].data.size, 3u);
  EXPECT_EQ(std::memcmp(out[1].data.bytes, second, 3), 0);
}

// A data event of the system-exclusive kind goes to ProcessSysEx with its four bytes and produces
// no MIDI message.
TEST(ProcessingAdapter, DataEventsReachTheSystemExclusiveHandler)
{
  Rig rig;
  const uint8_t bytes[] = {0xF0, 0x11, 0x22, 0xF7};
  Event data = {};
  data.type = Event::kDataEvent;
  data.data.type = DataEvent::kMidiSysEx;
  data.data.size = 4;
  data.data.bytes = bytes;
  rig.eventsIn.addEvent(data);
  rig.Process();
  ASSERT_EQ(rig.plug->mSysEx.size(), 1u);
  EXPECT_EQ(rig.plug->mSysEx[0], std::vector<uint8_t>(bytes, bytes + 4));
  EXPECT_TRUE(rig.plug->mMidi.empty());
}

// An unknown host name leaves the host unknown, and an arrangement that differs from what is
// offered, mono in with stereo out, is refused. For Ardour the same request is accepted, yet the
// buses keep reporting stereo.
TEST(ComponentAdapter, HostIdentificationAndAlwaysYesHosts)
{
  {
    Rig rig(true, "Some Unknown DAW");
    EXPECT_EQ(rig.plug->GetHost(), kHostUnknown);
    EXPECT_EQ(rig.plug->mIdentified, 2); // once by the identification, once by initialize itself
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    EXPECT_EQ(rig.plug->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(rig.plug->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
  }
  {
    Rig rig(true, "Ardour");
    EXPECT_EQ(rig.plug->GetHost(), kHostArdour);
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    EXPECT_EQ(rig.plug->setBusArrangements(&mono, 1, &stereo, 1), kResultTrue);
    // The buses stay what the configurations offer.
    SpeakerArrangement arr = 0;
    rig.plug->getBusArrangement(BusDirections::kOutput, 0, arr);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
    rig.plug->getBusArrangement(BusDirections::kInput, 0, arr);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
  }
}

TEST(ComponentAdapter, ContextWithoutHostApplicationStillResetsAndIdentifiesOnce)
{
  // Ended through terminate and release rather than delete. The host stays uninitialized when the
  // context does not answer IHostApplication, yet identification still runs once.
  TestPlug* plug = new TestPlug(false);
  host::EventList notAHost; // any FUnknown that does not answer IHostApplication
  EXPECT_EQ(plug->initialize(&notAHost), kResultOk);
  EXPECT_EQ(plug->mIdentified, 1);
  EXPECT_EQ(plug->GetHost(), kHostUninit);
  EXPECT_EQ(plug->initialize(&notAHost), kResultFalse); // a second initialize without terminate
  plug->terminate();
  plug->release();
}

TEST(ControllerAdapter, ChannelContextTextsAreBounded)
{
  Rig rig;
  IPtr<IAttributeList> list;
  {
    // owned adopts the reference createInstance hands back, so the IPtr takes no extra addRef.
    IAttributeList* raw = nullptr;
    ASSERT_EQ(rig.host.createInstance(const_cast<char*>(IAttributeList::iid.toTUID()),
                                      const_cast<char*>(IAttributeList::iid.toTUID()), reinterpret_cast<void**>(&raw)),
              kResultOk);
    list = owned(raw);
  }
  // 300 UTF-16 units with é first. The track name comes back as UTF-8, é as the two bytes C3 A9
  // followed by 299 x, and the claimed length of 2^30 is not followed.
  std::u16string name(300, u'x');
  name[0] = u'\u00e9';
  list->setInt(ChannelContext::kChannelNameLengthKey, 1 << 30); // a length the text does not have
  list->setString(ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*>(name.c_str()));
  // The colour 0x00112233 splits into red 0x11, green 0x22 and blue 0x33; the top byte is not part
  // of any channel.
  list->setInt(ChannelContext::kChannelColorKey, 0x00112233);
  list->setInt(ChannelContext::kChannelIndexKey, 4);
  EXPECT_EQ(rig.plug->setChannelContextInfos(list), kResultOk);

  StrBuf trackName;
  rig.plug->GetTrackName(trackName);
  EXPECT_EQ(std::string(trackName.Get()), "\xC3\xA9" + std::string(299, 'x'));
  int r = 0, g = 0, b = 0;
  rig.plug->GetTrackColor(r, g, b);
  EXPECT_EQ(r, 0x11);
  EXPECT_EQ(g, 0x22);
  EXPECT_EQ(b, 0x33);
  EXPECT_EQ(rig.plug->GetTrackIndex(), 4);
  // A null list is refused.
  EXPECT_EQ(rig.plug->setChannelContextInfos(nullptr), kResultFalse);
}

// setParamNormalized updates the value without calling the handler. The preset list tag and
// not-a-number are refused, the latter leaving 0.75 in place.
TEST(ControllerAdapter, ValuesFromTheControllerSideDoNotRunTheHandler)
{
  Rig rig;
  EXPECT_EQ(rig.plug->setParamNormalized(0, 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(rig.plug->GetParam(0)->Value(), 0.75);
  EXPECT_DOUBLE_EQ(rig.plug->getParamNormalized(0), 0.75);
  EXPECT_TRUE(rig.plug->mChanges.empty());
  EXPECT_EQ(rig.plug->setParamNormalized(kPresetListTag, 1.0), kResultFalse);
  EXPECT_EQ(rig.plug->setParamNormalized(0, std::numeric_limits<double>::quiet_NaN()), kResultFalse);
  EXPECT_DOUBLE_EQ(rig.plug->GetParam(0)->Value(), 0.75);
  EXPECT_EQ(rig.plug->setParamNormalized(kBypassParamTag, 1.0), kResultOk);
  EXPECT_FALSE(rig.plug->GetBypassed()); // only the parameter object changed

  // Enumerated integer parameter: step count 3, a list flag only for enumerations.
  ParameterInfo info = {};
  // Index 2 is the mode parameter, reported with id 1; its step count 3 is the span from 0 to 3.
  ASSERT_EQ(rig.plug->getParameterInfo(2, info), kResultOk); // bypass, gain, mode
  EXPECT_EQ(info.id, 1u);
  EXPECT_EQ(info.stepCount, 3);
  EXPECT_EQ(info.flags & ParameterInfo::kIsList, 0);
}

// A message sent from the audio thread leaves as one event whose kind follows the status byte.
// Note velocities are divided by 127, so 64 gives 64/127, and 0x95 is channel 5. Poly pressure,
// program change, channel pressure and pitch wheel become legacy controller events 131, 130, 128
// and 129. A data byte as status or a system message gives nothing.
TEST(ProcessingAdapter, EveryKindOfMidiMessageLeavesAsItsOwnEvent)
{
  struct Case
  {
    const char* name;
    IMidiMsg msg;
    bool hasEvent;
    Event expected; // type, sample offset and the type's fields; everything else zero
  };
  auto noteOff = [](int16 channel, int16 pitch, float velocity) {
    Event e = {};
    e.type = Event::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    return e;
  };
  auto noteOn = [](int16 channel, int16 pitch, float velocity) {
    Event e = {};
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    return e;
  };
  auto legacy = [](int8 channel, uint8 controller, int8 value, int8 value2) {
    Event e = {};
    e.type = Event::kLegacyMIDICCOutEvent;
    e.midiCCOut.channel = channel;
    e.midiCCOut.controlNumber = controller;
    e.midiCCOut.value = value;
    e.midiCCOut.value2 = value2;
    return e;
  };
  const Case cases[] = {
    {"note off", IMidiMsg(3, 0x83, 60, 64), true, noteOff(3, 60, 64.f / 127.f)},
    {"note on", IMidiMsg(4, 0x95, 62, 127), true, noteOn(5, 62, 1.f)},
    {"poly pressure", IMidiMsg(5, 0xA1, 61, 40), true, legacy(1, 131, 61, 40)},
    {"control change", IMidiMsg(6, 0xB2, 7, 100), true, legacy(2, 7, 100, 0)},
    {"program change", IMidiMsg(7, 0xC4, 12, 0), true, legacy(4, 130, 12, 0)},
    {"channel pressure", IMidiMsg(8, 0xD6, 90, 0), true, legacy(6, 128, 90, 0)},
    {"pitch wheel", IMidiMsg(9, 0xEF, 0x12, 0x40), true, legacy(15, 129, 0x12, 0x40)},
    {"a data byte as status", IMidiMsg(10, 0x45, 1, 2), false, {}},
    {"a system message", IMidiMsg(11, 0xF8, 0, 0), false, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.plug->mToSend = {c.msg};
    rig.Process();
    const std::vector<Event> out = rig.Output();
    ASSERT_EQ(out.size(), c.hasEvent ? 1u : 0u);
    if (!c.hasEvent)
      continue;
    // The expected sample offset is taken from the message itself, so each case checks that
    // mOffset passes through unchanged.
    Event expected = c.expected;
    expected.sampleOffset = c.msg.mOffset;
    // Fields outside the event's own kind must stay zero: bus 0, no flags and no musical position.
    EXPECT_EQ(out[0].busIndex, 0);
    EXPECT_EQ(out[0].flags, 0);
    EXPECT_EQ(out[0].ppqPosition, 0.0);
    EXPECT_EQ(out[0].sampleOffset, expected.sampleOffset);
    ASSERT_EQ(out[0].type, expected.type);
    // Only the union member matching the type is compared. The note cases also require note id,
    // tuning and length to be zero.
    switch (expected.type)
    {
      case Event::kNoteOffEvent:
        EXPECT_EQ(out[0].noteOff.channel, expected.noteOff.channel);
        EXPECT_EQ(out[0].noteOff.pitch, expected.noteOff.pitch);
        EXPECT_FLOAT_EQ(out[0].noteOff.velocity, expected.noteOff.velocity);
        EXPECT_EQ(out[0].noteOff.noteId, 0);
        EXPECT_EQ(out[0].noteOff.tuning, 0.f);
        break;
      case Event::kNoteOnEvent:
        EXPECT_EQ(out[0].noteOn.channel, expected.noteOn.channel);
        EXPECT_EQ(out[0].noteOn.pitch, expected.noteOn.pitch);
        EXPECT_FLOAT_EQ(out[0].noteOn.velocity, expected.noteOn.velocity);
        EXPECT_EQ(out[0].noteOn.noteId, 0);
        EXPECT_EQ(out[0].noteOn.length, 0);
        EXPECT_EQ(out[0].noteOn.tuning, 0.f);
        break;
      default:
        EXPECT_EQ(out[0].midiCCOut.channel, expected.midiCCOut.channel);
        EXPECT_EQ(out[0].midiCCOut.controlNumber, expected.midiCCOut.controlNumber);
        EXPECT_EQ(out[0].midiCCOut.value, expected.midiCCOut.value);
        EXPECT_EQ(out[0].midiCCOut.value2, expected.midiCCOut.value2);
        break;
    }
  }
}

// Every case shares the same musical values and differs only in state flags. Running follows only
// kPlaying, looping only kCycleActive, and the sample position 96000 appears only with
// kProjectTimeMusicValid set, otherwise -1. Recording without playing does not count as running.
TEST(ProcessingAdapter, TransportFollowsTheHostsContext)
{
  ProcessContext full = {};
  full.tempo = 133.5;
  full.projectTimeSamples = 96000;
  full.projectTimeMusic = 12.5;
  full.barPositionMusic = 12.0;
  full.cycleStartMusic = 8.0;
  full.cycleEndMusic = 16.0;
  full.timeSigNumerator = 7;
  full.timeSigDenominator = 8;

  struct Case
  {
    const char* name;
    bool withContext;
    uint32 state;
    bool running, looping, samplePositionValid;
  };
  const Case cases[] = {
    {"playing", true, ProcessContext::kPlaying, true, false, false},
    {"recording but not playing", true, ProcessContext::kRecording, false, false, false},
    {"cycle active but not playing", true, ProcessContext::kCycleActive, false, true, false},
    {"project time valid", true, ProcessContext::kProjectTimeMusicValid, false, false, true},
    {"every flag", true, 0xFFFFFFFFu, true, true, true},
    {"no flag", true, 0, false, false, false},
  };
  // Each case runs two blocks, the second without a context, and both logged transports must
  // match.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Rig rig;
    ProcessContext context = full;
    context.state = c.state;
    rig.block.data.processContext = &context;
    rig.Process();
    // A block without a context keeps the last one.
    rig.block.data.processContext = nullptr;
    rig.Process();
    ASSERT_EQ(rig.plug->mTransports.size(), 2u);
    for (const ITransportState& t : rig.plug->mTransports)
    {
      EXPECT_EQ(t.tempo, 133.5);
      EXPECT_EQ(t.samplePosition, c.samplePositionValid ? 96000.0 : -1.0);
      EXPECT_EQ(t.ppqPosition, 12.5);
      EXPECT_EQ(t.lastBarPosition, 12.0);
      EXPECT_EQ(t.cycleStart, 8.0);
      EXPECT_EQ(t.cycleEnd, 16.0);
      EXPECT_EQ(t.numerator, 7);
      EXPECT_EQ(t.denominator, 8);
      EXPECT_EQ(t.running, c.running);
      EXPECT_EQ(t.looping, c.looping);
    }
  }

  // A host that never passes a context: every value 0, no sample position.
  Rig rig;
  rig.Process();
  ASSERT_EQ(rig.plug->mTransports.size(), 1u);
  const ITransportState& t = rig.plug->mTransports[0];
  EXPECT_EQ(t.tempo, 0.0);
  EXPECT_EQ(t.samplePosition, -1.0);
  EXPECT_EQ(t.ppqPosition, 0.0);
  EXPECT_EQ(t.numerator, 0);
  EXPECT_FALSE(t.running);
  EXPECT_FALSE(t.looping);
}

// Each case installs a recording component handler on a fresh rig and compares the logged calls in
// order. A gesture becomes begin, perform and end edits. Dirtying every parameter wraps one
// perform per parameter in a group edit, with mode 2 sent as 2/3. A change of names asks the host
// to restart with kParamTitlesChanged.
TEST(ControllerAdapter, EditsFromTheEditorReachTheHost)
{
  using C = host::ComponentHandler::ECall;
  struct Expected
  {
    C call;
    ParamID tag;
    double value;
    int32 flags;
  };
  struct Case
  {
    const char* name;
    std::function<void(TestPlug&)> action;
    std::vector<Expected> expected;
  };
  const std::vector<Case> cases = {
    {"begin", [](TestPlug& p) { p.BeginInformHostOfParamChangeFromUI(1); }, {{C::BeginEdit, 1, 0.0, 0}}},
    {"value", [](TestPlug& p) { p.SendParameterValueFromUI(0, 0.25); }, {{C::PerformEdit, 0, 0.25, 0}}},
    {"end", [](TestPlug& p) { p.EndInformHostOfParamChangeFromUI(1); }, {{C::EndEdit, 1, 0.0, 0}}},
    {"a whole gesture",
     [](TestPlug& p) {
       p.BeginInformHostOfParamChangeFromUI(0);
       p.SendParameterValueFromUI(0, 0.5);
       p.SendParameterValueFromUI(0, 0.625);
       p.EndInformHostOfParamChangeFromUI(0);
     },
     {{C::BeginEdit, 0, 0.0, 0}, {C::PerformEdit, 0, 0.5, 0}, {C::PerformEdit, 0, 0.625, 0}, {C::EndEdit, 0, 0.0, 0}}},
    {"every value at once",
     [](TestPlug& p) {
       p.GetParam(0)->Set(0.75);
       p.GetParam(1)->Set(2.0);
       p.DirtyParametersFromUI();
     },
     {{C::StartGroupEdit, 0, 0.0, 0}, {C::PerformEdit, 0, 0.75, 0}, {C::PerformEdit, 1, 2.0 / 3.0, 0}, {C::FinishGroupEdit, 0, 0.0, 0}}},
    {"names changed", [](TestPlug& p) { p.InformHostOfParameterDetailsChange(); }, {{C::RestartComponent, 0, 0.0, kParamTitlesChanged}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Rig rig;
    IPtr<host::ComponentHandler> handler = owned(new host::ComponentHandler());
    ASSERT_EQ(rig.plug->setComponentHandler(handler), kResultOk);
    c.action(*rig.plug);
    // The handler's log is read after the action returns, so every call must have been made
    // synchronously inside it.
    const std::vector<host::ComponentHandler::Call> calls = handler->GetCalls();
    ASSERT_EQ(calls.size(), c.expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
      EXPECT_EQ(calls[i].mCall, c.expected[i].call) << "call " << i;
      EXPECT_EQ(calls[i].mTag, c.expected[i].tag) << "call " << i;
      EXPECT_DOUBLE_EQ(calls[i].mValue, c.expected[i].value) << "call " << i;
      EXPECT_EQ(calls[i].mFlags, c.expected[i].flags) << "call " << i;
    }
  }
}
