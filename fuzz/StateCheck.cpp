// StateCheck: arbitrary bytes into KVOR's setState, then getState and processing, with the invariants checked.
#include "fuzz/StateCheck.h"

#include <vector>

#include "fuzz/FuzzedEffect.h"

namespace plug {
namespace fuzz {

namespace {

// Blocks processed after the state: the first one also changes the latency at its end, the second runs with it.
constexpr int kBlocksAfterState = 2;

/** Some inputs are read back in short pieces, and some by a WaveLab host whose stream reports an error on every
 *  read although it delivers the bytes, so the reader's joining of reads is fuzzed too. The choice follows the
 *  input's size (a plain 104-byte state is read plainly), so a finding reproduces from the input alone. */
StreamBehaviour BehaviourFor(size_t size)
{
  StreamBehaviour behaviour;
  if (size % 2 == 1)
    behaviour.mMaxReadChunk = static_cast<int>(1 + size % 97);
  behaviour.mErrorOnEveryRead = size % 3 == 1;
  return behaviour;
}

} // namespace

std::string CheckStateInput(const uint8_t* data, size_t size)
{
  // A fresh instance per input: the signal chain keeps filter and meter state that no host call clears, and a
  // state that poisoned it must be caught on the input that did it, not on a later one.
  const StreamBehaviour behaviour = BehaviourFor(size);
  const char* hostName = behaviour.mErrorOnEveryRead ? "WaveLab" : "KVOR Fuzz Host";
  FuzzedEffect effect(hostName);
  const std::vector<char> before = effect.GetState();
  const std::vector<double> objectsBefore = effect.GetParamObjects();

  const std::vector<char> bytes(data, data + size);
  const bool accepted = effect.SetState(bytes, behaviour);
  const std::vector<char> after = effect.GetState();

  if (!accepted)
  {
    // Reading validates the whole state before applying any of it.
    if (after != before)
      return "a refused state changed what getState writes";
    if (effect.GetParamObjects() != objectsBefore)
      return "a refused state changed the host's parameter objects";
  }
  else
  {
    if (after.size() != before.size())
      return "an accepted state changed the size of the state";
    // What the plug-in writes it must read back, and reading it must be a fixed point.
    if (!effect.SetState(after))
      return "the plug-in refused a state it wrote itself";
    if (effect.GetState() != after)
      return "a state written by the plug-in did not round-trip";
  }

  // However the host's stream hands the bytes over, the outcome is that of reading them in one piece.
  const bool plainStream = behaviour.mMaxReadChunk == 0 && !behaviour.mErrorOnEveryRead;
  if (!plainStream)
  {
    FuzzedEffect reference(hostName);
    if (reference.SetState(bytes) != accepted)
      return "the stream's way of delivering the bytes changed whether the state was accepted";
    if (reference.GetState() != after)
      return "the stream's way of delivering the bytes changed the restored state";
  }

  for (int block = 0; block < kBlocksAfterState; ++block)
    if (!effect.ProcessBlock())
      return accepted ? "output not finite after an accepted state" : "output not finite after a refused state";
  return {};
}

} // namespace fuzz
} // namespace plug
