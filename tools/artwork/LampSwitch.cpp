// The lamp switch: a dark push button with an amber lamp that glows when the switch is on.
#include "tools/artwork/Controls.h"

namespace kvor::artwork {

void DrawLampSwitch(Painter& p, double width, double height, bool on)
{
  const double left = 2.0;
  const double right = width - 2.0;
  const double top = 1.5;
  const double bottom = height - 2.5;
  const double radius = 3.0;
  const Shape body = RoundedRect(left, top, right, bottom, radius);
  p.FillSoft(RoundedRect(left, top + 1.2, right, bottom + 0.9, radius), palette::kShadow.Faded(0.65), 1.1);
  p.Fill(body, LinearGradient(0.0, top, 0.0, bottom, {{0.0, Rgb(0x4C4742)}, {1.0, Rgb(0x211E1C)}}));
  // Bevel: light along the top edge, dark along the bottom.
  p.Fill(Subtract(body, Translated(body, 0.0, 0.9)), Rgba(0xFFFFFF, 0.22));
  p.Fill(Subtract(body, Translated(body, 0.0, -0.9)), Rgba(0x000000, 0.45));

  const double mid = (top + bottom) * 0.5;
  const double lampLeft = left + 7.0;
  const double lampRight = right - 7.0;
  const double half = 2.4;
  const Shape lamp = RoundedRect(lampLeft, mid - half, lampRight, mid + half, half);
  p.Fill(RoundedRect(lampLeft - 0.8, mid - half - 0.8, lampRight + 0.8, mid + half + 0.8, half + 0.8),
         Rgba(0x000000, 0.55));
  // A lit lamp glows around its lens; an unlit one shows the dark amber of its glass.
  if (on)
    p.FillSoft(lamp, palette::kAmber.Faded(0.55), 2.6);
  const Color glassTop = on ? palette::kAmberCore : Rgb(0x1E130B);
  const Color glassBottom = on ? palette::kAmber : Rgb(0x4A2E14);
  p.Fill(lamp, LinearGradient(0.0, mid - half, 0.0, mid + half, {{0.0, glassTop}, {1.0, glassBottom}}));
  p.Fill(RoundedRect(lampLeft + 1.5, mid - half + 0.6, lampRight - 1.5, mid - 0.6, 1.0),
         Rgba(0xFFFFFF, on ? 0.55 : 0.08));
}

} // namespace kvor::artwork
