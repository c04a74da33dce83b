// The knob: a black skirt with grip ridges that turn with it, a dished top and a cream pointer line.
#include "tools/artwork/Controls.h"

namespace kvor::artwork {

namespace {

constexpr int kRidges = 36;

void DrawShadow(Painter& p, double c, double radius)
{
  p.FillSoft(Circle(c, c + 1.8, radius + 0.4), palette::kShadow.Faded(0.55), 2.4);
  p.FillSoft(Circle(c, c + 0.7, radius), palette::kShadow.Faded(0.6), 0.9);
}

void DrawSkirt(Painter& p, const KnobGeometry& k, double angle)
{
  const double c = k.Center();
  const double r = k.bodyRadius;
  p.Fill(Circle(c, c, r), LinearGradient(c, c - r, c, c + r, {{0.0, Rgb(0x55504B)}, {0.45, Rgb(0x25221F)},
                                                               {1.0, Rgb(0x0D0C0B)}}));
  // Grip ridges turn with the knob, so the whole skirt shows the movement and not only the pointer.
  for (int i = 0; i < kRidges; ++i)
  {
    const double a = angle + 360.0 * i / kRidges;
    p.Fill(Spoke(c, c, a, k.capRadius + 1.2, r - 0.5, 0.75, false), palette::kShadow.Faded(0.45));
    p.Fill(Spoke(c, c, a + 180.0 / kRidges, k.capRadius + 1.2, r - 0.5, 0.6, false),
           LinearGradient(c, c - r, c, c + r, {{0.0, Rgba(0xFFFFFF, 0.16)}, {0.7, Rgba(0xFFFFFF, 0.0)}}));
  }
  // A bright rim where the light from above catches the skirt's edge.
  p.Fill(Ring(c, c, r - 0.45, 0.9), LinearGradient(c, c - r, c, c + r, {{0.0, Rgba(0xFFFFFF, 0.38)},
                                                                        {0.5, Rgba(0xFFFFFF, 0.04)},
                                                                        {1.0, Rgba(0xFFFFFF, 0.0)}}));
}

void DrawCap(Painter& p, const KnobGeometry& k)
{
  const double c = k.Center();
  const double r = k.capRadius;
  p.FillSoft(Circle(c, c + 0.8, r + 0.3), palette::kShadow.Faded(0.5), 0.9);
  // Dished top: darker where the light falls on the far wall of the dish, lighter toward the viewer.
  p.Fill(Circle(c, c, r), LinearGradient(c, c - r, c, c + r, {{0.0, Rgb(0x1A1817)}, {1.0, Rgb(0x3A3632)}}));
  p.Fill(Circle(c, c, r), RadialGradient(c, c - r * 0.35, r * 1.1, {{0.0, Rgba(0xFFFFFF, 0.07)},
                                                                     {1.0, Rgba(0xFFFFFF, 0.0)}}));
  p.Fill(Ring(c, c, r - 0.35, 0.7), LinearGradient(c, c - r, c, c + r, {{0.0, Rgba(0x000000, 0.5)},
                                                                        {1.0, Rgba(0xFFFFFF, 0.22)}}));
}

void DrawPointer(Painter& p, const KnobGeometry& k, double angle)
{
  const double c = k.Center();
  const double inner = k.capRadius * 0.3;
  const double outer = k.bodyRadius - 1.4;
  const double width = k.frame > 60.0 ? 2.6 : 2.2;
  p.FillSoft(Translated(Spoke(c, c, angle, inner, outer, width, true), 0.0, 0.7), palette::kShadow.Faded(0.6), 0.6);
  p.Fill(Spoke(c, c, angle, inner, outer, width, true), Rgb(0xF6EDD6));
}

} // namespace

void DrawKnob(Painter& painter, const KnobGeometry& knob, double value)
{
  const double angle = KnobDegrees(value);
  DrawShadow(painter, knob.Center(), knob.bodyRadius);
  DrawSkirt(painter, knob, angle);
  DrawCap(painter, knob);
  DrawPointer(painter, knob, angle);
}

} // namespace kvor::artwork
