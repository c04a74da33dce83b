// Tests of the MIDI records: makers and readers, clamping of out-of-range values, names, system-exclusive copies.
#include "Plug/PlugMidi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace plug;

TEST(MidiMsg, MakersSetStatusDataAndOffset)
{
  struct Case
  {
    const char* what;
    IMidiMsg msg;
    int status, data1, data2, offset;
  };
  // Runs a maker on a message preset to 99 and three 0xFF bytes, so any field the maker leaves
  // alone fails its case.
  auto make = [](auto fn) {
    IMidiMsg m(99, 0xFF, 0xFF, 0xFF); // stale contents must be cleared by every maker
    fn(m);
    return m;
  };
  // Control change maps 0..1 onto 0..127, truncating, so 0.5 gives 63; out-of-range values clamp
  // and NaN gives 0, while infinity reaches 127.
  const std::vector<Case> cases = {
    {"note on", make([](IMidiMsg& m) { m.MakeNoteOn(60, 100, 12, 3); }), 0x93, 60, 100, 12},
    {"note off", make([](IMidiMsg& m) { m.MakeNoteOff(61, 5, 15); }), 0x8F, 61, 0, 5},
    {"poly pressure", make([](IMidiMsg& m) { m.MakePolyPressure(62, 33, 7, 1); }), 0xA1, 62, 33, 7},
    {"control change 0.5", make([](IMidiMsg& m) { m.MakeControlChange(7, 0.5, 2, 9); }), 0xB2, 7, 63, 9},
    {"control change 1", make([](IMidiMsg& m) { m.MakeControlChange(1, 1.0); }), 0xB0, 1, 127, 0},
    {"control change above 1", make([](IMidiMsg& m) { m.MakeControlChange(1, 3.0); }), 0xB0, 1, 127, 0},
    {"control change below 0", make([](IMidiMsg& m) { m.MakeControlChange(1, -0.5); }), 0xB0, 1, 0, 0},
    {"control change NaN", make([](IMidiMsg& m) { m.MakeControlChange(1, std::nan("")); }), 0xB0, 1, 0, 0},
    {"control change infinite",
     make([](IMidiMsg& m) { m.MakeControlChange(1, std::numeric_limits<double>::infinity()); }), 0xB0, 1, 127, 0},
    {"channel pressure", make([](IMidiMsg& m) { m.MakeChannelPressure(90, 4, 6); }), 0xD6, 90, 0, 4},
    {"pitch wheel 0", make([](IMidiMsg& m) { m.MakePitchWheel(0.0, 0, 3); }), 0xE0, 0, 64, 3},
    {"pitch wheel 1", make([](IMidiMsg& m) { m.MakePitchWheel(1.0); }), 0xE0, 127, 127, 0},
    {"pitch wheel -1", make([](IMidiMsg& m) { m.MakePitchWheel(-1.0); }), 0xE0, 0, 0, 0},
    {"pitch wheel 0.5", make([](IMidiMsg& m) { m.MakePitchWheel(0.5, 9); }), 0xE9, 0, 96, 0},
    {"pitch wheel far above", make([](IMidiMsg& m) { m.MakePitchWheel(1e300); }), 0xE0, 127, 127, 0},
    {"pitch wheel far below", make([](IMidiMsg& m) { m.MakePitchWheel(-1e300); }), 0xE0, 0, 0, 0},
    {"pitch wheel NaN", make([](IMidiMsg& m) { m.MakePitchWheel(std::nan("")); }), 0xE0, 0, 64, 0},
    {"channel above 15 keeps the kind", make([](IMidiMsg& m) { m.MakeNoteOn(1, 2, 0, 17); }), 0x91, 1, 2, 0},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.msg.mStatus, c.status) << c.what;
    EXPECT_EQ(c.msg.mData1, c.data1) << c.what;
    EXPECT_EQ(c.msg.mData2, c.data2) << c.what;
    EXPECT_EQ(c.msg.mOffset, c.offset) << c.what;
  }
}

TEST(MidiMsg, ReadersAnswerOnlyForTheirKinds)
{
  struct Case
  {
    uint8_t status, data1, data2;
    IMidiMsg::EStatusMsg kind;
    // -1 marks a reader that must not answer for this kind: only note on and off give a velocity,
    // only note messages and poly pressure a note, only program change a program.
    int channel, note, velocity, program;
    double bend;
  };
  // The top case reads 16383 - 8192 = 8191, divided by 8192, so the bend never quite reaches 1.
  const Case cases[] = {
    {0x93, 60, 100, IMidiMsg::kNoteOn, 3, 60, 100, -1, 0.0},
    {0x80, 61, 20, IMidiMsg::kNoteOff, 0, 61, 20, -1, 0.0},
    {0xA5, 62, 30, IMidiMsg::kPolyAftertouch, 5, 62, -1, -1, 0.0},
    {0xB0, 7, 63, IMidiMsg::kControlChange, 0, -1, -1, -1, 0.0},
    {0xCF, 12, 0, IMidiMsg::kProgramChange, 15, -1, -1, 12, 0.0},
    {0xD2, 90, 0, IMidiMsg::kChannelAftertouch, 2, -1, -1, -1, 0.0},
    {0xE0, 0, 64, IMidiMsg::kPitchWheel, 0, -1, -1, -1, 0.0},
    {0xE0, 0, 0, IMidiMsg::kPitchWheel, 0, -1, -1, -1, -1.0},
    {0xE0, 127, 127, IMidiMsg::kPitchWheel, 0, -1, -1, -1, 8191.0 / 8192.0},
    // Data bytes and system messages have no kind, so no reader answers for them.
    {0x00, 60, 100, IMidiMsg::kNone, 0, -1, -1, -1, 0.0},
    {0x7F, 60, 100, IMidiMsg::kNone, 15, -1, -1, -1, 0.0},
    {0xF0, 60, 100, IMidiMsg::kNone, 0, -1, -1, -1, 0.0},
    {0xFE, 0, 64, IMidiMsg::kNone, 14, -1, -1, -1, 0.0},
  };
  for (const Case& c : cases)
  {
    const IMidiMsg msg(0, c.status, c.data1, c.data2);
    SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << int(c.status));
    EXPECT_EQ(msg.Kind(), c.kind);
    EXPECT_EQ(msg.Channel(), c.channel);
    EXPECT_EQ(msg.NoteNumber(), c.note);
    EXPECT_EQ(msg.Velocity(), c.velocity);
    EXPECT_EQ(msg.Program(), c.program);
    EXPECT_DOUBLE_EQ(msg.PitchWheel(), c.bend);
  }
}

TEST(MidiMsg, PitchWheelRoundTripsThroughTheMaker)
{
  // Only values whose 14-bit form is exact are used; 1.0 is left out because the largest bend
  // reads back as 8191/8192.
  for (double v : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5})
  {
    IMidiMsg msg;
    msg.MakePitchWheel(v);
    EXPECT_DOUBLE_EQ(msg.PitchWheel(), v);
  }
}

TEST(MidiMsg, ControllerNames)
{
  const std::pair<int, const char*> cases[] = {
    {0, "BankSel.MSB"}, {3, "Contr. 3"},     {7, "MainVolume"},  {32, "BankSel.LSB"}, {43, "Expr. LSB"},
    {51, "Gen.P.4LSB"}, {64, "Damper Ped"},  {66, "Sostenuto "}, {69, "Hold 2"},      {79, "SoundCont 10"},
    {84, "Portamento"}, {91, "FX 1 Depth"},  {95, "FX 5 Depth"}, {101, "Reg MSB"},    {120, "Contr. 120"},
    {121, "Reset Ctrl"}, {127, "PolyModeOn"}, {-1, ""},          {128, ""},
  };
  // Numbers outside 0..127 give an empty name rather than a failure.
  for (const auto& c : cases)
    EXPECT_STREQ(IMidiMsg::CCNameStr(c.first), c.second) << c.first;

  // Counts the controllers with their own name, those differing from the generic "Contr. N" form.
  int named = 0;
  for (int i = 0; i < 128; ++i)
  {
    const std::string name = IMidiMsg::CCNameStr(i);
    if (name != "Contr. " + std::to_string(i))
      ++named;
  }
  EXPECT_EQ(named, 69);
}

TEST(SysExData, CopiesAndClampsTheSize)
{
  std::vector<uint8_t> src(600);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = static_cast<uint8_t>(i * 7 + 1);

  const SysExData some(12, 3, src.data());
  EXPECT_EQ(some.mOffset, 12);
  EXPECT_EQ(some.mSize, 3);
  EXPECT_EQ(std::memcmp(some.mData, src.data(), 3), 0);
  // Bytes past the copied size are zero, not left from the source.
  EXPECT_EQ(some.mData[3], 0);

  const SysExData tooBig(0, 600, src.data());
  // 600 bytes are cut to the fixed maximum, and only that many are copied.
  EXPECT_EQ(tooBig.mSize, SysExData::kMaxSize);
  EXPECT_EQ(std::memcmp(tooBig.mData, src.data(), SysExData::kMaxSize), 0);

  // A negative size is treated as 0, with the data left zeroed.
  const SysExData negative(0, -5, src.data());
  EXPECT_EQ(negative.mSize, 0);
  EXPECT_EQ(negative.mData[0], 0);

  // A null source keeps the given size but copies nothing, so every byte of the fixed array is
  // zero.
  const SysExData zeroed(4, 100, nullptr);
  EXPECT_EQ(zeroed.mSize, 100);
  for (uint8_t b : zeroed.mData)
    ASSERT_EQ(b, 0);
}
