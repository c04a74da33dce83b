// The preset fuzzer: arbitrary bytes as a program file, a bank file and a preset list, with the invariants checked.
#include "fuzz/PresetReaderCheck.h"

#include <cstdio>
#include <cstdlib>

using namespace plug::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Every reader with both kinds of plug-in: one input is often a near miss for a reader it was not made for.
  for (EPresetReader reader : kPresetReaders)
    for (bool stateChunks : {true, false})
    {
      const PresetReaderResult result = CheckPresetReader(reader, stateChunks, data, size);
      if (!result.mFault.empty())
      {
        std::fprintf(stderr, "PresetFuzzer: reader %d, state chunks %d: %s (input of %zu bytes)\n",
                     static_cast<int>(reader), stateChunks ? 1 : 0, result.mFault.c_str(), size);
        std::abort();
      }
    }
  return 0;
}
