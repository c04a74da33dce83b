// FuzzedEffect: one KVOR instance made through the module's factory and driven the way a host drives it.
#pragma once

#include <memory>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "tools/host/HostApplication.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace plug {
namespace fuzz {

/** How the host's state stream behaves while the plug-in reads it. */
struct StreamBehaviour
{
  /** > 0: every read delivers at most this many bytes and still answers ok, as some hosts' streams do. */
  int mMaxReadChunk = 0;
  /** Every read answers with an error although it delivers its bytes, as WaveLab's streams do. */
  bool mErrorOnEveryRead = false;
};

/** Created, initialised (by a host of the given name), set up (48 kHz, 32-bit, blocks of up to kBlockFrames) and
 *  started by the constructor through the host tool's plug-in instance; stopped, terminated and released by the
 *  destructor. Any failure of those steps aborts: a fuzzer that cannot build its subject must not report a clean
 *  run. */
class FuzzedEffect
{
public:
  static constexpr int kBlockFrames = 256;
  static constexpr int kChannels = 2;

  explicit FuzzedEffect(const char* hostName = "KVOR Fuzz Host");
  ~FuzzedEffect();

  FuzzedEffect(const FuzzedEffect&) = delete;
  FuzzedEffect& operator=(const FuzzedEffect&) = delete;

  /** setState with the bytes in a memory stream that behaves as given; true when the plug-in accepts. */
  bool SetState(const std::vector<char>& bytes, const StreamBehaviour& behaviour = {});
  /** getState into a fresh memory stream; aborts when the plug-in refuses (it must always be able to). */
  std::vector<char> GetState();
  /** The host-side parameter objects' normalised values, in the host's order. */
  std::vector<double> GetParamObjects();
  /** Processes one block of a fixed test signal; false when an output sample is not finite. */
  bool ProcessBlock();

private:
  std::unique_ptr<host::Module> mModule;
  Steinberg::IPtr<host::HostApplication> mHostContext;
  std::unique_ptr<host::PluginInstance> mInstance;
  std::vector<float> mInput;  // kChannels × kBlockFrames, planar
  std::vector<float> mOutput; // likewise
  int mBlocks = 0;            // blocks processed, so the test signal goes on from block to block
};

} // namespace fuzz
} // namespace plug
