// Support of the drawing tests: one offscreen editor per test and controls that draw what a test says.
#include "DrawingTestSupport.h"

namespace plug {
namespace test {

using namespace graphics;

HeadlessEditor& DrawingTest::Open(int width, int height, float screenScale, float drawScale)
{
  // A new NanoVG context compiles its shaders, which takes a good part of a second on llvmpipe: an editor of the
  // same size and scales is emptied and given a new, cleared main framebuffer instead.
  if (mEditor && UI().Width() == width && UI().Height() == height && UI().GetScreenScale() == screenScale &&
      UI().GetDrawScale() == drawScale)
  {
    UI().RemoveAllControls();
    UI().SetScreenScale(screenScale);
    return *mEditor;
  }
  mEditor.reset();
  mEditor = std::make_unique<HeadlessEditor>(mDelegate, width, height, screenScale, drawScale);
  return *mEditor;
}

Image DrawingTest::DrawScene(const std::function<void(Graphics& g)>& func)
{
  UI().AttachControl(new DrawFuncControl(UI().GetBounds(), [func](Graphics& g, const IRECT&) { func(g); }));
  mEditor->Render();
  return Frame();
}

Image DrawingTest::Frame() const
{
  return Image{mEditor->Target().Width(), mEditor->Target().Height(), mEditor->Pixels()};
}

} // namespace test
} // namespace plug
