// Biquad coefficient computation for the seven response types.
#include "Sources/KVOR/Biquad.h"

#include <cmath>

namespace kvor {

namespace {
constexpr double kPi = 3.141592653589793;
}

Biquad::Biquad(int32_t filterType, double fc, double q, double gainDb)
  : type(filterType), Fc(fc), Q(q), peakGain(gainDb)
{
  calcBiquad();
  z1 = 0.0;
  z2 = 0.0;
}

void Biquad::setType(int32_t filterType)
{
  type = filterType;
  calcBiquad();
}

void Biquad::setQ(double q)
{
  Q = q;
  calcBiquad();
}

void Biquad::setFc(double fc)
{
  Fc = fc;
  calcBiquad();
}

void Biquad::setPeakGain(double gainDb)
{
  peakGain = gainDb;
  calcBiquad();
}

void Biquad::setBiquad(int32_t filterType, double fc, double q, double gainDb)
{
  type = filterType;
  Fc = fc;
  Q = q;
  peakGain = gainDb;
  calcBiquad();
}

void Biquad::calcBiquad()
{
  // At and above half the running rate tan() passes its pole and the poles leave the unit circle; such a
  // frequency is computed as kMaxFc instead. The effect only gets there below about 10.2 kHz, so at the rates
  // in normal use (22.05 kHz and up) the coefficients are untouched by this limit.
  const double fc = Fc >= 0.5 ? kMaxFc : Fc;
  const double V = std::pow(10.0, std::fabs(peakGain) / 20.0);
  const double K = std::tan(kPi * fc);
  const double K2 = K * K;
  double norm = 0.0;

  // Each formula keeps its literal order of operations: other code reproduces these values bit for bit.
  switch (type)
  {
    case kLowPass:
      norm = 1.0 / (1.0 + K / Q + K2);
      a0 = K2 * norm;
      a1 = 2.0 * a0;
      a2 = a0;
      b1 = 2.0 * (K2 - 1.0) * norm;
      b2 = (1.0 - K / Q + K2) * norm;
      break;
    case kHighPass:
      norm = 1.0 / (1.0 + K / Q + K2);
      a0 = norm;
      a1 = -2.0 * norm;
      a2 = norm;
      b1 = 2.0 * (K2 - 1.0) * norm;
      b2 = (1.0 - K / Q + K2) * norm;
      break;
    case kBandPass:
      norm = 1.0 / (1.0 + K / Q + K2);
      a0 = (K / Q) * norm;
      a1 = 0.0;
      a2 = -a0;
      b1 = 2.0 * (K2 - 1.0) * norm;
      b2 = (1.0 - K / Q + K2) * norm;
      break;
    case kNotch:
      norm = 1.0 / (1.0 + K / Q + K2);
      a0 = (1.0 + K2) * norm;
      a1 = 2.0 * (K2 - 1.0) * norm;
      a2 = a0;
      b1 = a1;
      b2 = (1.0 - K / Q + K2) * norm;
      break;
    case kPeak:
      if (peakGain >= 0.0)
      {
        norm = 1.0 / (1.0 + K / Q + K2);
        a0 = (1.0 + (V / Q) * K + K2) * norm;
        a1 = 2.0 * (K2 - 1.0) * norm;
        a2 = (1.0 - (V / Q) * K + K2) * norm;
        b1 = a1;
        b2 = (1.0 - K / Q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (1.0 + (V / Q) * K + K2);
        a0 = (1.0 + K / Q + K2) * norm;
        a1 = 2.0 * (K2 - 1.0) * norm;
        a2 = (1.0 - K / Q + K2) * norm;
        b1 = a1;
        b2 = (1.0 - (V / Q) * K + K2) * norm;
      }
      break;
    case kLowShelf:
      if (peakGain >= 0.0)
      {
        norm = 1.0 / (1.0 + K / Q + K2);
        a0 = (1.0 + (V / Q) * K + V * K2) * norm;
        a1 = 2.0 * (V * K2 - 1.0) * norm;
        a2 = (1.0 - (V / Q) * K + V * K2) * norm;
        b1 = 2.0 * (K2 - 1.0) * norm;
        b2 = (1.0 - K / Q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (1.0 + (V / Q) * K + V * K2);
        a0 = (1.0 + K / Q + K2) * norm;
        a1 = 2.0 * (K2 - 1.0) * norm;
        a2 = (1.0 - K / Q + K2) * norm;
        b1 = 2.0 * (V * K2 - 1.0) * norm;
        b2 = (1.0 - (V / Q) * K + V * K2) * norm;
      }
      break;
    case kHighShelf:
      if (peakGain >= 0.0)
      {
        norm = 1.0 / (1.0 + K / Q + K2);
        a0 = (V + (V / Q) * K + K2) * norm;
        a1 = 2.0 * (K2 - V) * norm;
        a2 = (V - (V / Q) * K + K2) * norm;
        b1 = 2.0 * (K2 - 1.0) * norm;
        b2 = (1.0 - K / Q + K2) * norm;
      }
      else
      {
        norm = 1.0 / (V + (V / Q) * K + K2);
        a0 = (1.0 + K / Q + K2) * norm;
        a1 = 2.0 * (K2 - 1.0) * norm;
        a2 = (1.0 - K / Q + K2) * norm;
        b1 = 2.0 * (K2 - V) * norm;
        b2 = (V - (V / Q) * K + K2) * norm;
      }
      break;
    default:
      // Unknown types keep the coefficients in force.
      break;
  }
}

} // namespace kvor
