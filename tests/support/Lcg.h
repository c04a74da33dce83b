// Lcg: a small deterministic random generator, so that test signals and settings are the same on every machine.
#pragma once

#include <cstdint>

namespace plug {
namespace test {

/** A 64-bit linear congruential generator; its values are integer arithmetic only, the same bits everywhere. */
class Lcg
{
public:
  explicit Lcg(uint64_t seed) : mState(seed) {}
  uint64_t Next()
  {
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    return mState >> 11;
  }
  double Uniform() { return static_cast<double>(Next()) / 9007199254740992.0; } // [0, 1)
  double Symmetric() { return Uniform() * 2.0 - 1.0; }                       // [-1, 1)
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(double p) { return Uniform() < p; }

private:
  uint64_t mState;
};

} // namespace test
} // namespace plug
