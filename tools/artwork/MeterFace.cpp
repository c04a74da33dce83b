// The meter face behind the needle: bezel, backlit face and its scale in dB of gain reduction.
#include "tools/artwork/Meter.h"

#include "tools/artwork/Style.h"

namespace kvor::artwork {

namespace {

// Paints the meter's window in layers, each over the last: bezel, backlit face, scale and legend.
// Each mark's dB goes through ReadingForReductionDb and then MeterDegrees to get its angle, so the
// ticks, labels and red arc all follow those two mappings and kVuMeter's radii. Positions are
// relative to the needle strip's corner.
struct ScaleMark
{
  double db;
  const char* label; // null for a minor tick
};

// Each mark is drawn at its mapped angle. A labelled mark gets a longer, wider tick and a number;
// a null label gets a short, thin tick. Marks from 10 dB on are red.
constexpr ScaleMark kMarks[] = {
  {0.0, "0"}, {0.5, nullptr}, {1.0, "1"}, {1.5, nullptr}, {2.0, "2"}, {3.0, "3"}, {4.0, nullptr},
  {5.0, "5"}, {6.0, nullptr}, {8.0, nullptr}, {10.0, "10"}, {15.0, nullptr}, {20.0, "20"},
};

/** From this much reduction on, the scale is red. */
constexpr double kRedFromDb = 10.0;

void DrawBezel(Painter& p, double left, double top, double right, double bottom)
{
  p.FillSoft(RoundedRect(left, top + 1.0, right, bottom + 0.8, 5.0), palette::kShadow.Faded(0.55), 1.4);
  p.Fill(RoundedRect(left, top, right, bottom, 5.0),
         LinearGradient(0.0, top, 0.0, bottom, {{0.0, Rgb(0x151312)}, {1.0, Rgb(0x2A2623)}}));
  const Shape rim = RoundedRect(left, top, right, bottom, 5.0);
  // Subtracting the rim shifted up 0.8 leaves a light band 0.8 units tall along its bottom edge.
  p.Fill(Subtract(rim, Translated(rim, 0.0, -0.8)), Rgba(0xFFFFFF, 0.12));
}

void DrawFace(Painter& p, double left, double top, double right, double bottom, double pivotX)
{
  // The glow centres on the pivot's x, 8 units above the bottom, and reaches 0.62 of the face
  // width, so the face is brightest near the needle's root.
  p.Fill(RoundedRect(left, top, right, bottom, 2.5),
         RadialGradient(pivotX, bottom - 8.0, (right - left) * 0.62,
                        {{0.0, palette::kFace.Lit(0.25)}, {0.6, palette::kFace}, {1.0, palette::kFaceEdge}}));
  // Depth of the window: the bezel's shade on the top of the face and a dark seam where the needle disappears.
  p.Fill(RoundedRect(left, top, right, bottom, 2.5),
         LinearGradient(0.0, top, 0.0, top + 7.0, {{0.0, Rgba(0x000000, 0.35)}, {1.0, Rgba(0x000000, 0.0)}}));
  p.Fill(Rect(left, bottom - 1.2, right, bottom), Rgba(0x000000, 0.35));
}

void DrawScale(Painter& p, const Fonts& fonts, double px, double py)
{
  const MeterGeometry& m = kVuMeter;
  const double r = m.scaleRadius;
  // A thin ink arc runs from reading 0 to this angle. A wider red band, set further out, runs from
  // here to reading 1.
  const double redFrom = MeterDegrees(ReadingForReductionDb(kRedFromDb));
  p.Fill(Arc(px, py, r + 0.4, 0.8, MeterDegrees(0.0), redFrom), palette::kFaceInk);
  p.Fill(Arc(px, py, r + 1.8, 3.6, redFrom, MeterDegrees(1.0)), palette::kFaceRed);
  for (const ScaleMark& mark : kMarks)
  {
    const double angle = MeterDegrees(ReadingForReductionDb(mark.db));
    const Color ink = mark.db >= kRedFromDb ? palette::kFaceRed : palette::kFaceInk;
    const double length = mark.label ? 5.5 : 3.4;
    p.Fill(Spoke(px, py, angle, r, r + length, mark.label ? 1.0 : 0.7, false), ink);
    if (mark.label)
    {
      const Vec2 at = Polar(px, py, m.labelRadius, angle);
      const TextStyle style{6.6, ink, EAlign::kCenter, 0.0};
      // Moving the baseline down by half the cap height centres the digits vertically on the label
      // point.
      fonts.medium->Draw(p, mark.label, at.x, at.y + fonts.medium->CapHeight(style.size) * 0.5, style);
    }
  }
  // The infinity end of the scale.
  const Vec2 end = Polar(px, py, m.labelRadius, MeterDegrees(1.0) + 3.0);
  fonts.medium->Draw(p, "\u221E", end.x, end.y + 2.0, TextStyle{7.0, palette::kFaceRed, EAlign::kCenter, 0.0});
}

void DrawLegend(Painter& p, const Fonts& fonts, double px, double y)
{
  fonts.bold->Draw(p, "dB", px, y + 33.0, TextStyle{7.0, palette::kFaceInk, EAlign::kCenter, 0.04});
  const TextStyle caption{4.8, palette::kFaceInk.Faded(0.8), EAlign::kCenter, 0.14};
  fonts.medium->Draw(p, "GAIN REDUCTION", px, y + 46.0, caption);
}

} // namespace

void DrawMeterFace(Painter& p, const Fonts& fonts, double x, double y)
{
  const MeterGeometry& m = kVuMeter;
  const double px = x + m.pivotX;
  const double py = y + m.pivotY;
  // The bezel extends 5.5 units past the strip at the sides and 7.5 units above. The face sits 3
  // units inside the bezel all round.
  DrawBezel(p, x - 5.5, y - 7.5, x + m.width + 5.5, y + m.height + 3.0);
  DrawFace(p, x - 2.5, y - 4.5, x + m.width + 2.5, y + m.height, px);
  DrawScale(p, fonts, px, py);
  DrawLegend(p, fonts, px, y);
}

} // namespace kvor::artwork
