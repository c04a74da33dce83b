// The engine's own helper controls: a panel that fills itself with a pattern and the frame-time display.
#pragma once

#include "Graphics/IControl.h"

#include <array>

namespace plug {
namespace graphics {

/** Fills its rectangle with a pattern; used as a plain background. */
class IPanelControl : public IControl
{
public:
  IPanelControl(const IRECT& bounds, const IPattern& pattern) : IControl(bounds), mPattern(pattern) {}

  void Draw(Graphics& g) override;

private:
  IPattern mPattern;
};

/** Shows the average time between the last frames; the engine feeds it at every frame's start. */
class IFPSDisplayControl : public IControl
{
public:
  static constexpr int kNumFrameTimes = 100;

  explicit IFPSDisplayControl(const IRECT& bounds, const char* label = "Frame Time");

  /** Notes the seconds since the previous frame in the ring. */
  void Update(float frameTime);
  /** The average of the ring's entries, in seconds. */
  float GetAverageFrameTime() const;
  int GetReadPos() const { return mReadPos; }
  float GetFrameTime(int idx) const { return mFrameTimes[static_cast<size_t>(idx % kNumFrameTimes)]; }

  void Draw(Graphics& g) override;

private:
  StrBuf mLabel;
  std::array<float, kNumFrameTimes> mFrameTimes{};
  int mReadPos = 0;
};

} // namespace graphics
} // namespace plug
