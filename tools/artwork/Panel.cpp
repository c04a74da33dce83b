// The background panel: lacquered metal, engraved section grooves, knob scales, legends and the meter's face.
#include "Examples/KVOR/EditorLayout.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Meter.h"
#include "tools/artwork/Style.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace kvor::artwork {

namespace {

/** How a knob is named on the panel and what its scale ends read. */
struct KnobLegend
{
  int paramIdx;
  const char* name;
  const char* unit;
  const char* low;
  const char* high;
  bool nameAbove; // above the knob (the input and output pair) rather than beside it
};

constexpr KnobLegend kKnobLegends[] = {
  {kInputGain, "INPUT", "dB", "\u221224", "+24", true},
  {kOutputGain, "OUTPUT", "dB", "\u221224", "+24", true},
  {kLowGain, "LOW", "dB", "\u221215", "+15", false},
  {kMidGain, "MID", "dB", "\u221212", "+12", false},
  {kMidFrequency, "FREQ", "kHz", ".15", "7", false},
  {kHighGain, "HIGH", "dB", "\u221215", "+15", false},
  {kCompression, "COMP", "dB", "0", "30", false},
};

/** How a switch is named on the panel: the text's centre x and baseline. */
struct SwitchLegend
{
  int paramIdx;
  const char* name;
  double x;
  double baseline;
};

constexpr SwitchLegend kSwitchLegends[] = {
  {kOversampling, "OVERSAMPLING", 26.0, 36.0},
  {kEqualizerBypass, "EQ IN", 23.0, 344.0},
  {kCompressorBypass, "COMP IN", 23.0, 486.0},
};

/** Horizontal grooves between the equaliser, compressor and input/output sections. */
constexpr double kGrooves[] = {374.5, 517.0};

constexpr int kScaleTicks = 11;

const ControlPlacement* PlacementFor(int paramIdx)
{
  for (const ControlPlacement& c : kEditorControls)
    if (c.paramIdx == paramIdx)
      return &c;
  return nullptr;
}

const KnobGeometry& GeometryFor(const ControlPlacement& c)
{
  return std::string_view(c.bitmap) == kSmallKnobBitmap ? kSmallKnob : kBigKnob;
}

TextStyle Legend(double size, const Color& color, EAlign align = EAlign::kCenter, double tracking = 0.08)
{
  return {size, color, align, tracking};
}

/** Text pressed into the panel: a dark line above and a faint light one below, as engraved and filled lettering. */
void Engrave(Painter& p, const Font& font, std::string_view text, double x, double y, const TextStyle& style)
{
  TextStyle shade = style;
  shade.color = palette::kShadow.Faded(0.7);
  font.Draw(p, text, x, y + 0.7, shade);
  font.Draw(p, text, x, y, style);
}

void DrawLacquer(Painter& p)
{
  const int s = p.Scale();
  const double w = kEditorWidth;
  const double h = kEditorHeight;
  p.Flood([s, w, h](double x, double y) {
    // Light falls from the top centre. A faint horizontal brushing keeps the large dark areas from looking flat:
    // each device row has its own shade, drifting slowly along the row.
    const double dx = (x - w * 0.5) / w;
    const double dy = y / h;
    const double light = 0.10 - 0.16 * dy - 0.20 * dx * dx;
    const auto row = static_cast<int32_t>(std::floor(y * s));
    const double along = x * s / 37.0;
    const auto segment = static_cast<int32_t>(std::floor(along));
    const double t = SmoothStep(0.0, 1.0, along - segment);
    const double drift = Noise(segment, row, 29u) * (1.0 - t) + Noise(segment + 1, row, 29u) * t;
    const double brush = 0.6 * Noise(0, row, 17u) + 0.4 * drift;
    return palette::kPanel.Lit(light + (brush - 0.5) * 0.03);
  });
  // Rounded-off panel edges: light on the top and left, dark on the bottom and right.
  p.Fill(Rect(0.0, 0.0, w, 1.0), Rgba(0xFFFFFF, 0.16));
  p.Fill(Rect(0.0, 1.0, 1.0, h), Rgba(0xFFFFFF, 0.08));
  p.Fill(Rect(0.0, h - 1.0, w, h), Rgba(0x000000, 0.5));
  p.Fill(Rect(w - 1.0, 0.0, w, h - 1.0), Rgba(0x000000, 0.35));
}

void DrawGrooves(Painter& p)
{
  for (double y : kGrooves)
  {
    p.Fill(Rect(4.0, y - 0.5, kEditorWidth - 4.0, y + 0.5), Rgba(0x000000, 0.55));
    p.Fill(Rect(4.0, y + 0.5, kEditorWidth - 4.0, y + 1.3), Rgba(0xFFFFFF, 0.07));
  }
}

void DrawScrew(Painter& p, double cx, double cy)
{
  p.FillSoft(Circle(cx, cy + 0.6, 2.9), palette::kShadow.Faded(0.6), 0.8);
  p.Fill(Circle(cx, cy, 2.6), LinearGradient(cx, cy - 2.6, cx, cy + 2.6, {{0.0, Rgb(0x8C857C)}, {1.0, Rgb(0x3C3834)}}));
  p.Fill(Spoke(cx, cy, 60.0, -1.8, 1.8, 0.7, false), Rgba(0x000000, 0.7));
}

/** Ticks around a knob: eleven steps of its travel, longer and brighter at the ends and the centre. */
void DrawKnobScale(Painter& p, const Fonts& fonts, const ControlPlacement& c, const KnobLegend& legend)
{
  const KnobGeometry& k = GeometryFor(c);
  const double cx = c.x + k.Center();
  const double cy = c.y + k.Center();
  for (int i = 0; i < kScaleTicks; ++i)
  {
    const bool major = i == 0 || i == kScaleTicks / 2 || i == kScaleTicks - 1;
    const double angle = KnobDegrees(static_cast<double>(i) / (kScaleTicks - 1));
    const double outer = major ? k.tickOuter : k.tickOuter - 1.6;
    p.Fill(Spoke(cx, cy, angle, k.tickInner, outer, major ? 1.3 : 1.0, false),
           major ? palette::kInk : palette::kInkDim);
  }
  // The scale's end values sit just below the end ticks, outside the knob's reach.
  const double legendRadius = k.tickOuter - 1.0;
  const TextStyle small = Legend(5.6, palette::kInkDim, EAlign::kCenter, 0.02);
  const Vec2 low = Polar(cx, cy, legendRadius, -135.0);
  const Vec2 high = Polar(cx, cy, legendRadius, 135.0);
  fonts.medium->Draw(p, legend.low, low.x + 1.0, low.y + 6.5, small);
  fonts.medium->Draw(p, legend.high, high.x - 1.0, high.y + 6.5, small);
}

void DrawKnobName(Painter& p, const Fonts& fonts, const ControlPlacement& c, const KnobLegend& legend)
{
  const KnobGeometry& k = GeometryFor(c);
  const double cx = c.x + k.Center();
  const double cy = c.y + k.Center();
  if (legend.nameAbove)
  {
    Engrave(p, *fonts.medium, legend.name, cx, c.y - 2.0, Legend(8.0, palette::kInk));
    return;
  }
  // Beside the knob, in the column to its right, with the unit underneath.
  const double column = (c.x + k.frame + kEditorWidth) * 0.5;
  Engrave(p, *fonts.medium, legend.name, column, cy + 1.0, Legend(9.0, palette::kInk));
  fonts.regular->Draw(p, legend.unit, column, cy + 9.5, Legend(6.5, palette::kInkDim));
}

void DrawSwitchNames(Painter& p, const Fonts& fonts)
{
  for (const SwitchLegend& legend : kSwitchLegends)
  {
    // Long names go in the condensed face to fit the switch column.
    const bool narrow = std::string_view(legend.name).size() > 8;
    const Font& font = narrow ? *fonts.condensed : *fonts.medium;
    const TextStyle style = narrow ? Legend(6.8, palette::kInk, EAlign::kCenter, 0.03) : Legend(7.5, palette::kInk);
    Engrave(p, font, legend.name, legend.x, legend.baseline, style);
  }
}

/** The equaliser's title, set upward in the free column left of its knobs between two rules. */
void DrawSectionTitle(Painter& p, const Fonts& fonts)
{
  const double x = 24.0;
  const double top = 52.0;
  const double bottom = 322.0;
  const double middle = (top + bottom) * 0.5;
  const TextStyle style = Legend(8.0, palette::kInkDim, EAlign::kCenter, 0.3);
  const double half = fonts.medium->Measure("EQUALIZER", style) * 0.5 + 6.0;
  const double cap = fonts.medium->CapHeight(style.size);
  fonts.medium->DrawUpward(p, "EQUALIZER", x + cap * 0.5, middle, style);
  for (const auto& [from, to] : {std::pair{top, middle - half}, std::pair{middle + half, bottom}})
  {
    p.Fill(Rect(x - 0.5, from, x + 0.5, to), palette::kInkDim.Faded(0.5));
    p.Fill(Rect(x + 0.5, from, x + 1.2, to), palette::kShadow.Faded(0.4));
  }
}

void DrawBrand(Painter& p, const Fonts& fonts)
{
  Engrave(p, *fonts.bold, "KVOR", 146.0, 19.0, Legend(13.0, palette::kInk, EAlign::kCenter, 0.12));
  fonts.condensed->Draw(p, "QUELVANE", 146.0, 27.5, Legend(5.6, palette::kInkDim, EAlign::kCenter, 0.3));
}

} // namespace

void DrawPanel(Painter& p, const Fonts& fonts)
{
  DrawLacquer(p);
  DrawGrooves(p);
  DrawScrew(p, 164.5, 589.5);
  DrawScrew(p, 6.5, 589.5);
  for (const KnobLegend& legend : kKnobLegends)
  {
    if (const ControlPlacement* c = PlacementFor(legend.paramIdx))
    {
      DrawKnobScale(p, fonts, *c, legend);
      DrawKnobName(p, fonts, *c, legend);
    }
  }
  DrawSwitchNames(p, fonts);
  DrawSectionTitle(p, fonts);
  DrawBrand(p, fonts);
  if (const ControlPlacement* needle = PlacementFor(kMeter))
    DrawMeterFace(p, fonts, needle->x, needle->y);
}

} // namespace kvor::artwork
