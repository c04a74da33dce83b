// The look shared by the panel and the control bitmaps: palette, knob and meter geometry, value-to-angle rules.
#pragma once

#include "tools/artwork/Color.h"

namespace kvor::artwork {

namespace palette {
inline const Color kPanel = Rgb(0x2E2A26);       // warm charcoal lacquer
inline const Color kInk = Rgb(0xEDE3CC);         // cream legends
inline const Color kInkDim = Rgb(0xA89C84);
inline const Color kAmber = Rgb(0xFFA833);       // lit lamps
inline const Color kAmberCore = Rgb(0xFFE3A6);
inline const Color kFace = Rgb(0xF3DFA8);        // backlit meter face
inline const Color kFaceEdge = Rgb(0xD9BC7C);
inline const Color kFaceInk = Rgb(0x2B2119);
inline const Color kFaceRed = Rgb(0xB8322A);
inline const Color kShadow = Rgb(0x000000);
} // namespace palette

/** A knob strip's geometry in user-interface units: the frame is a square of `frame` units. */
struct KnobGeometry
{
  double frame;
  double bodyRadius;  // the knob's skirt
  double capRadius;   // its raised top
  double tickInner;   // scale ticks on the panel around it
  double tickOuter;
  double Center() const { return frame * 0.5; }
};

inline constexpr KnobGeometry kBigKnob{71.0, 25.5, 18.5, 29.5, 34.0};
inline constexpr KnobGeometry kSmallKnob{58.0, 20.5, 14.5, 23.5, 27.5};

/** Knob travel: 270 degrees, fully counter-clockwise at value 0. */
inline constexpr double kKnobStartDegrees = -135.0;
inline constexpr double kKnobSpanDegrees = 270.0;
inline double KnobDegrees(double value)
{
  return kKnobStartDegrees + kKnobSpanDegrees * value;
}

/** The meter: the needle's strip is 119 x 56 units; its pivot lies below the strip, under the panel's lower bezel,
 *  so only the needle's upper part shows, as on a hardware VU meter. Coordinates here are the strip's own. */
struct MeterGeometry
{
  double width = 119.0;
  double height = 56.0;
  double pivotX = 59.5;
  double pivotY = 66.0;
  double sweepDegrees = 55.0;  // each side of vertical
  double needleLength = 60.0;
  double scaleRadius = 50.0;   // inner end of the scale ticks
  double labelRadius = 60.0;
};
inline constexpr MeterGeometry kVuMeter{};

/** Needle angle for a reading 0..1 (the fraction of level the compressor removes). */
inline double MeterDegrees(double reading)
{
  return -kVuMeter.sweepDegrees + 2.0 * kVuMeter.sweepDegrees * reading;
}

/** The reading that a gain reduction in dB gives: 1 - 10^(-dB / 20). */
double ReadingForReductionDb(double db);

} // namespace kvor::artwork
