// The component state stream: writing it, and reading it with validation before anything is applied.
#include "Plug/VST3/PlugVST3_State.h"

#include "Plug/PlugByteChunk.h"
#include "Plug/PlugHostId.h"
#include "Plug/VST3/PlugVST3.h"

#include <algorithm>
#include <cstdint>

using namespace Steinberg;

namespace plug {
namespace PlugVST3State {

namespace {

constexpr int32 kReadBlock = 128;
// No state of this framework comes near this; a stream that keeps delivering bytes is not a state.
constexpr int kMaxStateBytes = 1 << 20;

bool WriteAll(IBStream* stream, const void* data, int32 size)
{
  if (size == 0)
    return true;
  int32 written = 0;
  return stream->write(const_cast<void*>(data), size, &written) == kResultOk && written == size;
}

/** Reads the stream to its end into chunk; false when it is larger than any state can be. */
bool ReadWholeStream(IBStream* stream, IByteChunk& chunk, bool keepBytesOfFailedReads)
{
  uint8_t buffer[kReadBlock];
  for (;;)
  {
    int32 delivered = 0;
    const tresult result = stream->read(buffer, kReadBlock, &delivered);
    delivered = std::clamp<int32>(delivered, 0, kReadBlock);
    if (delivered == 0)
      return true;
    if (result != kResultOk && !keepBytesOfFailedReads)
      return true;
    if (chunk.Size() + delivered > kMaxStateBytes)
      return false;
    chunk.PutBytes(buffer, delivered);
  }
}

} // namespace

bool GetState(PlugVST3& plug, IBStream* stream)
{
  if (!stream)
    return false;
  IByteChunk chunk;
  if (!plug.SerializeState(chunk))
    return false;
  if (!WriteAll(stream, chunk.GetData(), chunk.Size()))
    return false;
  const int32_t bypassed = plug.GetBypassed() ? 1 : 0;
  return WriteAll(stream, &bypassed, sizeof(bypassed));
}

bool SetState(PlugVST3& plug, IBStream* stream)
{
  if (!stream)
    return false;

  IByteChunk chunk;
  if (!ReadWholeStream(stream, chunk, HostReportsErrorsOnGoodReads(plug.GetHost())))
    return false;

  // Everything is checked before anything is applied, so a refused state leaves the plug-in as it was.
  const int stateEnd = plug.CheckState(chunk, 0);
  int32_t bypass = 0;
  if (stateEnd < 0 || chunk.Get(&bypass, stateEnd) < 0)
    return false;

  if (plug.UnserializeState(chunk, 0) != stateEnd)
    return false; // cannot happen after the check, but a mismatch must never be reported as success
  // The stream is left after the state, where a host that appends its own data expects it.
  stream->seek(stateEnd + static_cast<int64>(sizeof(bypass)), IBStream::kIBSeekSet, nullptr);

  plug.UpdateParams(plug, static_cast<double>(bypass));
  // The processing follows the restored flag too, so that what the host shows is what plays and what the next
  // save writes.
  plug.SetBypassed(bypass > 0);
  plug.OnRestoreState();
  return true;
}

} // namespace PlugVST3State
} // namespace plug
