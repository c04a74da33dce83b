// The engine's own helper controls: a panel that fills itself with a pattern, an SVG document over its rectangle
// and the frame-time display.
#pragma once

#include "Graphics/IControl.h"
#include "Graphics/IGraphicsResources.h"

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

/** Draws an SVG document fitted into its rectangle (DrawSVG: one scale, at the top-left corner); a document that
 * did not load draws nothing. Used as a background. */
class ISVGControl : public IControl
{
public:
  ISVGControl(const IRECT& bounds, const ISVG& svg) : IControl(bounds), mSVG(svg) {}

  void Draw(Graphics& g) override;
  const ISVG& GetSVG() const { return mSVG; }

private:
  ISVG mSVG;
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
