// Support of the drawing tests: one offscreen editor per test and controls that draw what a test says.
#pragma once

#include "DrawingImage.h"

#include "Graphics/IControl.h"
#include "support/HeadlessNanoVG.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace plug {
namespace test {

/** A control that draws with a function of the engine and its own rectangle. */
class DrawFuncControl : public graphics::IControl
{
public:
  using DrawFunc = std::function<void(graphics::Graphics& g, const graphics::IRECT& r)>;
  DrawFuncControl(const graphics::IRECT& bounds, DrawFunc func) : IControl(bounds), mFunc(std::move(func)) {}
  void Draw(graphics::Graphics& g) override { mFunc(g, mRect); }

private:
  DrawFunc mFunc;
};

/** The suite's GL context, and an editor opened for the test and closed after it. */
class DrawingTest : public HeadlessGLTest
{
protected:
  void TearDown() override { mEditor.reset(); }

  HeadlessEditor& Open(int width, int height, float screenScale = 1.f, float drawScale = 1.f);
  HeadlessNanoVG& UI() { return mEditor->ui; }
  /** A control over the whole editor drawing with func, then one frame: the presented pixels. */
  Image DrawScene(const std::function<void(graphics::Graphics& g)>& func);
  /** The frame as presented now. */
  Image Frame() const;

  graphics::testkit::RecordingDelegate mDelegate;
  std::unique_ptr<HeadlessEditor> mEditor;
};

} // namespace test
} // namespace plug
