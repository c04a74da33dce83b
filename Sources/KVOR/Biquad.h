// Biquad: one second-order filter section (transposed direct form II) with seven response types.
#pragma once

#include <cstdint>

namespace kvor {

/** Response types of a Biquad; any value above kHighShelf leaves the coefficients as they are. */
enum BiquadType : int32_t
{
  kLowPass = 0,
  kHighPass = 1,
  kBandPass = 2,
  kNotch = 3,
  kPeak = 4,
  kLowShelf = 5,
  kHighShelf = 6
};

/**
 * A filter section whose frequency is given as frequency / the rate the section runs at. The state is kept in
 * double precision, while samples enter and leave as float, so a chain of sections rounds at each boundary.
 * A default-constructed section (a0 = 1, the rest 0) passes its input through until coefficients are set.
 */
class Biquad
{
public:
  /** Highest normalised frequency the coefficients are computed for; see calcBiquad. */
  static constexpr double kMaxFc = 0.49;

  Biquad() = default;
  /** Stores the settings, computes the coefficients and starts from a cleared state. */
  Biquad(int32_t filterType, double fc, double q, double gainDb);

  // Each setter recomputes the coefficients and keeps z1/z2, so a parameter change does not reset the filter.
  void setType(int32_t filterType);
  void setQ(double q);
  void setFc(double fc);
  void setPeakGain(double gainDb);
  void setBiquad(int32_t filterType, double fc, double q, double gainDb);

  /** Computes a0, a1, a2, b1, b2 from type, Fc, Q and peakGain. */
  void calcBiquad();

  /** Filters one sample. */
  float process(float in)
  {
    const double x = in;
    const double out = x * a0 + z1;
    z1 = (x * a1 + z2) - b1 * out;
    z2 = x * a2 - b2 * out;
    return static_cast<float>(out);
  }

  int32_t type = kLowPass;
  double a0 = 1.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double Fc = 0.5;
  double Q = 0.707;
  double peakGain = 0.0;
  double z1 = 0.0;
  double z2 = 0.0;
};

} // namespace kvor
