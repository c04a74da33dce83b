// IMidiMsg makers and readers, the controller name table, and the system-exclusive copy.
#include "Plug/PlugMidi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plug {

namespace {

/** Controller names by number; unnamed numbers read "Contr. N". */
const char* const sCCNames[128] = {
  /*   0 */ "BankSel.MSB", "Modulation", "BreathCtrl", "Contr. 3",
  /*   4 */ "Foot Ctrl", "Porta.Time", "DataEntMSB", "MainVolume",
  /*   8 */ "Balance", "Contr. 9", "Pan", "Expression",
  /*  12 */ "FXControl1", "FXControl2", "Contr. 14", "Contr. 15",
  /*  16 */ "Gen.Purp.1", "Gen.Purp.2", "Gen.Purp.3", "Gen.Purp.4",
  /*  20 */ "Contr. 20", "Contr. 21", "Contr. 22", "Contr. 23",
  /*  24 */ "Contr. 24", "Contr. 25", "Contr. 26", "Contr. 27",
  /*  28 */ "Contr. 28", "Contr. 29", "Contr. 30", "Contr. 31",
  /*  32 */ "BankSel.LSB", "Modul. LSB", "BrthCt LSB", "Contr. 35",
  /*  36 */ "FootCt LSB", "Port.T LSB", "DataEntLSB", "MainVolLSB",
  /*  40 */ "BalanceLSB", "Contr. 41", "Pan LSB", "Expr. LSB",
  /*  44 */ "Contr. 44", "Contr. 45", "Contr. 46", "Contr. 47",
  /*  48 */ "Gen.P.1LSB", "Gen.P.2LSB", "Gen.P.3LSB", "Gen.P.4LSB",
  /*  52 */ "Contr. 52", "Contr. 53", "Contr. 54", "Contr. 55",
  /*  56 */ "Contr. 56", "Contr. 57", "Contr. 58", "Contr. 59",
  /*  60 */ "Contr. 60", "Contr. 61", "Contr. 62", "Contr. 63",
  /*  64 */ "Damper Ped", "Porta. Ped", "Sostenuto ", "Soft Pedal",
  /*  68 */ "Legato Sw", "Hold 2", "SoundCont 1", "SoundCont 2",
  /*  72 */ "SoundCont 3", "SoundCont 4", "SoundCont 5", "SoundCont 6",
  /*  76 */ "SoundCont 7", "SoundCont 8", "SoundCont 9", "SoundCont 10",
  /*  80 */ "Gen.Purp.5", "Gen.Purp.6", "Gen.Purp.7", "Gen.Purp.8",
  /*  84 */ "Portamento", "Contr. 85", "Contr. 86", "Contr. 87",
  /*  88 */ "Contr. 88", "Contr. 89", "Contr. 90", "FX 1 Depth",
  /*  92 */ "FX 2 Depth", "FX 3 Depth", "FX 4 Depth", "FX 5 Depth",
  /*  96 */ "Data Incr", "Data Decr", "Non-RegLSB", "Non-RegMSB",
  /* 100 */ "Reg LSB", "Reg MSB", "Contr. 102", "Contr. 103",
  /* 104 */ "Contr. 104", "Contr. 105", "Contr. 106", "Contr. 107",
  /* 108 */ "Contr. 108", "Contr. 109", "Contr. 110", "Contr. 111",
  /* 112 */ "Contr. 112", "Contr. 113", "Contr. 114", "Contr. 115",
  /* 116 */ "Contr. 116", "Contr. 117", "Contr. 118", "Contr. 119",
  /* 120 */ "Contr. 120", "Reset Ctrl", "Local Ctrl", "AllNoteOff",
  /* 124 */ "OmniModOff", "OmniModeOn", "MonoModeOn", "PolyModeOn",
};

// The kind fills the upper four bits and the channel is masked to 0..15: kNoteOn (9) on channel 2
// gives 0x92, and channel 18 wraps to 2.
uint8_t MakeStatus(IMidiMsg::EStatusMsg kind, int channel)
{
  return static_cast<uint8_t>((static_cast<int>(kind) << 4) | (channel & 0x0F));
}

} // namespace

void IMidiMsg::Clear()
{
  mOffset = 0;
  mStatus = mData1 = mData2 = 0;
}

void IMidiMsg::MakeNoteOn(int note, int velocity, int offset, int channel)
{
  // Clearing first leaves every field the maker does not set at 0, such as mData2 of a note off or
  // channel pressure.
  Clear();
  mStatus = MakeStatus(kNoteOn, channel);
  // Note and velocity are only narrowed to a byte, so the caller keeps them in 0..127 to leave the
  // status bit clear.
  mData1 = static_cast<uint8_t>(note);
  mData2 = static_cast<uint8_t>(velocity);
  mOffset = offset;
}

void IMidiMsg::MakeNoteOff(int note, int offset, int channel)
{
  Clear();
  mStatus = MakeStatus(kNoteOff, channel);
  mData1 = static_cast<uint8_t>(note);
  mOffset = offset;
}

void IMidiMsg::MakePolyPressure(int note, int pressure, int offset, int channel)
{
  Clear();
  mStatus = MakeStatus(kPolyAftertouch, channel);
  mData1 = static_cast<uint8_t>(note);
  mData2 = static_cast<uint8_t>(pressure);
  mOffset = offset;
}

void IMidiMsg::MakeControlChange(int controller, double value, int channel, int offset)
{
  Clear();
  // Out-of-range values would wrap in the data byte; NaN has no sensible position, so it reads as 0.
  const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  mStatus = MakeStatus(kControlChange, channel);
  mData1 = static_cast<uint8_t>(controller);
  // Truncation maps 0.5 to 63 (63.5 cut) and only exactly 1.0 to 127.
  mData2 = static_cast<uint8_t>(static_cast<int>(v * 127.0));
  mOffset = offset;
}

void IMidiMsg::MakeChannelPressure(int pressure, int offset, int channel)
{
  Clear();
  mStatus = MakeStatus(kChannelAftertouch, channel);
  mData1 = static_cast<uint8_t>(pressure);
  mOffset = offset;
}

void IMidiMsg::MakePitchWheel(double value, int channel, int offset)
{
  Clear();
  // NaN means no bend. Limiting the value to -1..1 first keeps the conversion to int defined for any input;
  // the result matches clamping the 14-bit bend afterwards.
  const double v = std::isnan(value) ? 0.0 : std::clamp(value, -1.0, 1.0);
  // Centre 8192: 0 gives 8192, -1 gives 0, and 1 gives 16384, which the clamp brings to 16383.
  const int bend = std::clamp(8192 + static_cast<int>(v * 8192.0), 0, 16383);
  mStatus = MakeStatus(kPitchWheel, channel);
  // The bend goes out low seven bits first, then the upper seven: 8192 becomes 0 and 64, 16383
  // becomes 127 and 127.
  mData1 = static_cast<uint8_t>(bend & 0x7F);
  mData2 = static_cast<uint8_t>(bend >> 7);
  mOffset = offset;
}

IMidiMsg::EStatusMsg IMidiMsg::Kind() const
{
  // Bytes below 0x80 are data bytes and 0xF0 and above are system messages; neither names a
  // channel kind, so only 0x80..0xEF map to kinds 8..14.
  if (mStatus < 0x80 || mStatus >= 0xF0)
    return kNone;
  return static_cast<EStatusMsg>(mStatus >> 4);
}

int IMidiMsg::Channel() const
{
  // The low four bits are returned whatever the kind, so a caller checks Kind first.
  return mStatus & 0x0F;
}

int IMidiMsg::NoteNumber() const
{
  // Only the note kinds carry a note in mData1; every other kind reads -1.
  switch (Kind())
  {
    case kNoteOff:
    case kNoteOn:
    case kPolyAftertouch:
      return mData1;
    default:
      return -1;
  }
}

int IMidiMsg::Velocity() const
{
  const EStatusMsg kind = Kind();
  return (kind == kNoteOn || kind == kNoteOff) ? mData2 : -1;
}

int IMidiMsg::Program() const
{
  return Kind() == kProgramChange ? mData1 : -1;
}

double IMidiMsg::PitchWheel() const
{
  if (Kind() != kPitchWheel)
    return 0.0;
  // The inverse of MakePitchWheel, so 16383 reads back as 8191 / 8192, about 0.99988, not 1.0.
  const int bend = (mData2 << 7) + mData1;
  return (bend - 8192) / 8192.0;
}

const char* IMidiMsg::CCNameStr(int controller)
{
  // The bounds check keeps the table read inside its 128 entries.
  return (controller >= 0 && controller < 128) ? sCCNames[controller] : "";
}

SysExData::SysExData(int32_t offset, int32_t size, const void* data)
: mOffset(offset)
, mSize(std::clamp<int32_t>(size, 0, kMaxSize)) // never copy past either buffer
{
  // A null data pointer or a size clamped to 0 copies nothing, so mData keeps the zeros of its
  // initializer.
  if (data && mSize > 0)
    std::memcpy(mData, data, static_cast<size_t>(mSize));
}

} // namespace plug
