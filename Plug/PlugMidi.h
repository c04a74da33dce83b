// MIDI and system-exclusive message records, and the parameter tuple, that travel between threads.
#pragma once

#include <cstdint>

namespace plug {

/** One MIDI channel message stamped with a sample offset inside the current block. */
struct IMidiMsg
{
  /** Message kinds by the upper four bits of the status byte. */
  enum EStatusMsg : int
  {
    kNone = 0,
    kNoteOff = 8,
    kNoteOn = 9,
    kPolyAftertouch = 10,
    kControlChange = 11,
    kProgramChange = 12,
    kChannelAftertouch = 13,
    kPitchWheel = 14
  };

  int32_t mOffset = 0;
  uint8_t mStatus = 0;
  uint8_t mData1 = 0;
  uint8_t mData2 = 0;

  IMidiMsg() = default;
  IMidiMsg(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
  : mOffset(offset), mStatus(status), mData1(data1), mData2(data2)
  {
  }

  void Clear();

  void MakeNoteOn(int note, int velocity, int offset, int channel = 0);
  void MakeNoteOff(int note, int offset, int channel = 0);
  void MakePolyPressure(int note, int pressure, int offset, int channel = 0);
  /** value 0..1 (clamped), stored as value * 127 truncated. */
  void MakeControlChange(int controller, double value, int channel = 0, int offset = 0);
  void MakeChannelPressure(int pressure, int offset, int channel = 0);
  /** value -1..1; the 14-bit bend is clamped to 0..16383. */
  void MakePitchWheel(double value, int channel = 0, int offset = 0);

  EStatusMsg Kind() const;
  int Channel() const;
  int NoteNumber() const;
  int Velocity() const;
  int Program() const;
  double PitchWheel() const;

  /** The fixed name of MIDI controller 0..127 ("Contr. N" for unnamed ones); "" outside that range. */
  static const char* CCNameStr(int controller);
};

/** A system-exclusive message by reference; the bytes are valid only during the call that receives it. */
struct ISysEx
{
  int32_t mOffset = 0;
  int32_t mSize = 0;
  const uint8_t* mData = nullptr;

  ISysEx() = default;
  ISysEx(int32_t offset, const uint8_t* data, int32_t size) : mOffset(offset), mSize(size), mData(data) {}
};

/** A queued copy of a system-exclusive message with room for kMaxSize data bytes. */
struct SysExData
{
  static constexpr int kMaxSize = 512;

  int32_t mOffset = 0;
  int32_t mSize = 0;
  uint8_t mData[kMaxSize] = {};

  SysExData() = default;
  /** Copies size bytes from data; size is clamped to 0..kMaxSize; a null data pointer zeroes all bytes. */
  SysExData(int32_t offset, int32_t size, const void* data);
};

/** A parameter index with a value. */
struct ParamTuple
{
  int32_t idx = 0;
  double value = 0.0;

  ParamTuple() = default;
  ParamTuple(int32_t index, double v) : idx(index), value(v) {}
};

} // namespace plug
