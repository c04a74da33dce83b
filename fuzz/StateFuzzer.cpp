// The state fuzzer's entry: each input goes through the state check, and a broken invariant aborts with its reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/StateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string failure = plug::fuzz::CheckStateInput(data, size);
  if (!failure.empty())
  {
    std::fprintf(stderr, "StateFuzzer: %s (input of %zu bytes)\n", failure.c_str(), size);
    std::abort();
  }
  return 0;
}
