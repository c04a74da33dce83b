// VUClass: needle ballistics, a one-pole smoother of the input's magnitude with a 300 ms time constant.
#pragma once

#include <cmath>

namespace kvor {

/**
 * Follows |input| so that a step is 99 percent covered after 300 ms. The target is pushed 1.25 percent past
 * the input in the direction of travel, which gives the needle its slight overshoot and undershoot.
 */
class VUClass
{
public:
  /** Advances the reading by one sample at the given sample rate and returns it. */
  double Process(double input, double sampleRate)
  {
    // ln(0.01): the remaining fraction of a step after the time constant.
    const double coef = std::exp(-4.60517018599 / (sampleRate * 0.3));
    const double magnitude = std::fabs(input);
    const double target = magnitude > state ? magnitude * 1.0125 : magnitude * 0.9875;
    state = coef * (state - target) + target;
    return state;
  }

  /** The meter reading; a new needle starts at full scale and falls to rest. */
  double state = 1.0;
};

} // namespace kvor
