// The engine's helper controls: panel fill, SVG document and the frame-time ring with its read-out.
#include "Graphics/IEngineControls.h"

#include "Graphics/Graphics.h"

#include <cstdio>

namespace plug {
namespace graphics {

void IPanelControl::Draw(Graphics& g)
{
  g.PathClear();
  g.PathRect(mRect);
  g.PathFill(mPattern, IFillOptions(), &mBlend);
}

void ISVGControl::Draw(Graphics& g)
{
  g.DrawSVG(mSVG, mRect, &mBlend);
}

IFPSDisplayControl::IFPSDisplayControl(const IRECT& bounds, const char* label) : IControl(bounds), mLabel(label) {}

void IFPSDisplayControl::Update(float frameTime)
{
  mReadPos = (mReadPos + 1) % kNumFrameTimes;
  mFrameTimes[static_cast<size_t>(mReadPos)] = frameTime;
  SetDirty(false, -1);
}

float IFPSDisplayControl::GetAverageFrameTime() const
{
  float sum = 0.f;
  for (float t : mFrameTimes)
    sum += t;
  return sum / static_cast<float>(kNumFrameTimes);
}

void IFPSDisplayControl::Draw(Graphics& g)
{
  g.FillRect(COLOR_WHITE, mRect, &BLEND_50);
  // On the stack: the display is redrawn every frame and must not allocate for it. At most 64 bytes of text.
  char text[65];
  std::snprintf(text, sizeof(text), "%s: %.2f ms", mLabel.Get(), static_cast<double>(GetAverageFrameTime() * 1000.f));
  g.DrawText(DEFAULT_TEXT, text, mRect);
}

} // namespace graphics
} // namespace plug
