// The meter needle: a thin black pointer from the hidden pivot, with its shadow on the face.
#include "tools/artwork/Controls.h"

namespace kvor::artwork {

void DrawNeedle(Painter& p, double reading)
{
  const MeterGeometry& m = kVuMeter;
  const double angle = MeterDegrees(reading);
  const Vec2 pivot{m.pivotX, m.pivotY};
  const Vec2 tip = Polar(m.pivotX, m.pivotY, m.needleLength, angle);
  const double shadowX = 1.3;
  const double shadowY = 1.6;
  p.FillSoft(TaperedLine({pivot.x + shadowX, pivot.y + shadowY}, {tip.x + shadowX, tip.y + shadowY}, 1.8, 0.8),
             palette::kShadow.Faded(0.22), 0.9);
  p.Fill(TaperedLine(pivot, tip, 1.7, 0.75), Rgb(0x16110D));
}

} // namespace kvor::artwork
