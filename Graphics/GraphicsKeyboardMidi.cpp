// Graphics: the computer-keyboard MIDI handler: letter keys play notes, Z and X shift the octave.
#include "Graphics/Graphics.h"

#include "Graphics/GraphicsEditorDelegate.h"

#include <algorithm>
#include <array>

namespace plug {
namespace graphics {

namespace {

/** Shared by every editor of the process, as a physical keyboard would be. */
struct KeyboardMidiState
{
  int mBaseNote = 48;
  std::array<bool, 128> mNoteDown{};
};

KeyboardMidiState& State()
{
  static KeyboardMidiState sState;
  return sState;
}

/** Semitones above the base note for the note keys (Windows virtual keys), -1 for other keys. */
int SemitoneOf(int vk)
{
  switch (vk)
  {
    case 'A': return 0;
    case 'W': return 1;
    case 'S': return 2;
    case 'E': return 3;
    case 'D': return 4;
    case 'F': return 5;
    case 'T': return 6;
    case 'G': return 7;
    case 'Y': return 8;
    case 'H': return 9;
    case 'U': return 10;
    case 'J': return 11;
    case 'K': return 12;
    case 'O': return 13;
    case 'L': return 14;
    default: return -1;
  }
}

IMidiMsg NoteMsg(bool on, int pitch)
{
  IMidiMsg msg;
  msg.mOffset = 0;
  msg.mStatus = static_cast<uint8_t>(on ? 0x90 : 0x80);
  msg.mData1 = static_cast<uint8_t>(pitch);
  msg.mData2 = static_cast<uint8_t>(on ? 127 : 0);
  return msg;
}

} // namespace

void Graphics::SetQwertyMidiKeyHandlerFunc(MidiFunc func)
{
  mKeyHandlerFunc = [this, func](const IKeyPress& key, bool isUp) {
    KeyboardMidiState& state = State();
    auto send = [&](const IMidiMsg& msg) {
      mDelegate.SendMidiMsgFromUI(msg);
      if (func)
        func(msg);
    };

    if (key.VK == 'Z' || key.VK == 'X')
    {
      if (isUp)
        return true;
      state.mBaseNote = std::clamp(state.mBaseNote + (key.VK == 'Z' ? -12 : 12), 24, 96);
      // Sounding notes are released; their flags stay, as the keys may still be down.
      for (int pitch = 0; pitch < 128; ++pitch)
        if (state.mNoteDown[static_cast<size_t>(pitch)])
          send(NoteMsg(false, pitch));
      return true;
    }

    const int semitone = SemitoneOf(key.VK);
    if (semitone < 0)
      return true;
    const int pitch = state.mBaseNote + semitone;
    if (pitch < 0 || pitch > 127)
      return true;
    bool& down = state.mNoteDown[static_cast<size_t>(pitch)];
    if (!isUp && !down)
    {
      down = true;
      send(NoteMsg(true, pitch));
    }
    else if (isUp && down)
    {
      down = false;
      send(NoteMsg(false, pitch));
    }
    return true;
  };
}

} // namespace graphics
} // namespace plug
