// Tests of the backend's frame: the main framebuffer's size, redraw of dirty rectangles only, presenting, and
// framebuffers that cannot be made or are released during a frame.
#include "DrawingTestSupport.h"

#include "Graphics/Drawing/NanoVGInternal.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl_utils.h"

#include <gtest/gtest.h>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

using FrameTest = DrawingTest;

/** The GL name of a layer bitmap's framebuffer. */
GLuint FramebufferName(APIBitmap* bitmap)
{
  return static_cast<GraphicsNanoVG::Bitmap*>(bitmap)->GetFramebuffer()->fbo;
}

/** Fills its rectangle with a colour the test may change. */
class ColourControl : public IControl
{
public:
  ColourControl(const IRECT& bounds, IColor colour) : IControl(bounds), mColour(colour) {}
  void Draw(Graphics& g) override { g.FillRect(mColour, mRect); }
  IColor mColour;
};

} // namespace

TEST_F(FrameTest, MainFramebufferTakesTheWindowSizeAtTheScreenScale)
{
  struct Case
  {
    float screenScale;
    float drawScale;
    int width;
    int height;
  };
  for (const Case& c : {Case{1.f, 1.f, 171, 596}, Case{2.f, 1.f, 342, 1192}, Case{2.f, 1.25f, 426, 1490},
                        Case{1.5f, 1.f, 256, 894}})
  {
    Open(171, 596, c.screenScale, c.drawScale);
    EXPECT_EQ(UI().MainFramebufferWidth(), c.width) << c.screenScale << " " << c.drawScale;
    EXPECT_EQ(UI().MainFramebufferHeight(), c.height) << c.screenScale << " " << c.drawScale;
  }
}

TEST_F(FrameTest, OnlyTheDirtyRectanglesAreRedrawnAndTheWholeFrameIsPresented)
{
  Open(100, 40);
  auto* background = new ColourControl(IRECT(0, 0, 100, 40), COLOR_BLUE);
  auto* left = new ColourControl(IRECT(10, 10, 20, 20), COLOR_GREEN);
  auto* right = new ColourControl(IRECT(70, 10, 80, 20), COLOR_GREEN);
  UI().AttachControl(background);
  UI().AttachControl(left);
  UI().AttachControl(right);
  ASSERT_TRUE(mEditor->Render());
  EXPECT_EQ(Frame().At(50, 30), kBlue);
  EXPECT_EQ(Frame().At(15, 15), kGreen);

  // Everything changes colour, but only the left control is dirty: its padded rectangle (9, 9, 21, 21) is redrawn,
  // the background too within it, and nothing else.
  background->mColour = COLOR_RED;
  left->mColour = COLOR_WHITE;
  right->mColour = COLOR_WHITE;
  left->SetDirty(false);
  IRECTList rects;
  ASSERT_TRUE(mEditor->Render(rects));
  const Image frame = Frame();
  EXPECT_EQ(frame.At(15, 15), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(frame.At(9, 15), kRed);   // background inside the dirty rectangle
  EXPECT_EQ(frame.At(8, 15), kBlue);  // and outside it
  EXPECT_EQ(frame.At(75, 15), kGreen);
  EXPECT_EQ(frame.At(50, 30), kBlue);
  EXPECT_FALSE(left->IsDirty());

  // Nothing dirty: the frame is presented again as it was (a window's back buffer keeps nothing).
  GLRenderTarget other(100, 40);
  rects.Clear();
  UI().RenderFrame(rects, other.Name(), other.Width(), other.Height());
  EXPECT_EQ(other.Read(), frame.data);
}

TEST_F(FrameTest, ALargerTargetShowsTheFrameAtItsTopLeftOverARestInThePanelsTone)
{
  Open(40, 20);
  // Red is most of the panel: its tone.
  UI().AttachControl(new ColourControl(IRECT(0, 0, 40, 15), COLOR_RED));
  UI().AttachControl(new ColourControl(IRECT(0, 15, 40, 20), COLOR_GREEN));
  GLRenderTarget target(60, 50);
  // Whatever the target held before goes.
  glBindFramebuffer(GL_FRAMEBUFFER, target.Name());
  glClearColor(1.f, 1.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  IRECTList rects;
  ASSERT_TRUE(UI().IsDirty(rects));
  UI().RenderFrame(rects, target.Name(), 60, 50);
  const Image shown{60, 50, target.Read()};
  EXPECT_EQ(shown.At(0, 0), kRed);
  EXPECT_EQ(shown.At(39, 19), kGreen);
  EXPECT_EQ(shown.At(40, 5), kRed);
  EXPECT_EQ(shown.At(5, 20), kRed);
  EXPECT_EQ(shown.At(59, 49), kRed);
}

TEST_F(FrameTest, ResizingMakesAClearedMainFramebuffer)
{
  Open(40, 40);
  UI().AttachControl(new ColourControl(IRECT(0, 0, 40, 40), COLOR_RED));
  mEditor->Render();
  ASSERT_EQ(Frame().At(20, 20), kRed);
  UI().SetScreenScale(2.f);
  ASSERT_EQ(UI().MainFramebufferWidth(), 80);

  // Presented before anything is drawn again, the new framebuffer shows nothing.
  GLRenderTarget target(80, 80);
  IRECTList none;
  UI().RenderFrame(none, target.Name(), 80, 80);
  const Image presented{80, 80, target.Read()};
  EXPECT_EQ(presented.CountOpaque(0), 0);

  // The resize dirtied every control: the next frame draws all of it at the new scale.
  IRECTList rects;
  ASSERT_TRUE(UI().IsDirty(rects));
  UI().RenderFrame(rects, target.Name(), 80, 80);
  EXPECT_EQ((Image{80, 80, target.Read()}).At(79, 79), kRed);
}

TEST_F(FrameTest, MakingALayerBitmapDuringAFrameKeepsWhatWasDrawn)
{
  Open(60, 20);
  const Image frame = DrawScene([](Graphics& g) {
    g.FillRect(COLOR_RED, IRECT(0, 0, 20, 20));
    delete g.CreateAPIBitmap(16, 16, 1.f, 1.0);
    g.FillRect(COLOR_GREEN, IRECT(40, 0, 60, 20));
  });
  EXPECT_EQ(frame.At(10, 10), kRed);
  EXPECT_EQ(frame.At(50, 10), kGreen);
  EXPECT_EQ(frame.At(30, 10), kClear);
}

TEST_F(FrameTest, FramebuffersReleasedDuringAFrameGoAfterIt)
{
  Open(20, 20);
  std::unique_ptr<APIBitmap> between(UI().CreateAPIBitmap(8, 8, 1.f, 1.0));
  ASSERT_TRUE(between);
  const GLuint betweenName = FramebufferName(between.get());
  between.reset();
  EXPECT_FALSE(glIsFramebuffer(betweenName)) << "released between frames: freed at once";

  GLuint duringName = 0;
  bool aliveInFrame = false;
  DrawScene([&](Graphics& g) {
    std::unique_ptr<APIBitmap> bitmap(g.CreateAPIBitmap(8, 8, 1.f, 1.0));
    duringName = FramebufferName(bitmap.get());
    bitmap.reset();
    aliveInFrame = glIsFramebuffer(duringName);
  });
  EXPECT_TRUE(aliveInFrame) << "released during the frame: kept until the frame is submitted";
  EXPECT_FALSE(glIsFramebuffer(duringName));
}

TEST_F(FrameTest, FramebuffersThatCannotBeMadeAreRefusedAndDrawingIntoThemIsSkipped)
{
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  Open(20, 20);
  for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{limit + 1, 1}, std::pair{1, limit + 1}})
    EXPECT_EQ(UI().CreateAPIBitmap(w, h, 1.f, 1.0), nullptr) << w << " x " << h;

  // A layer whose bitmap cannot be made is pushed and ended all the same; what is drawn into it is lost, and the
  // drawing after it lands in the frame.
  ILayerPtr layer;
  const Image frame = DrawScene([&](Graphics& g) {
    g.StartLayer(nullptr, IRECT(0, 0, static_cast<float>(limit) + 10.f, 10.f));
    g.FillRect(COLOR_RED, IRECT(0, 0, 20, 20));
    layer = g.EndLayer();
    g.DrawLayer(layer);
    g.FillRect(COLOR_GREEN, IRECT(10, 10, 20, 20));
  });
  ASSERT_TRUE(layer);
  EXPECT_FALSE(layer->mBitmap);
  EXPECT_EQ(frame.At(5, 5), kClear);
  EXPECT_EQ(frame.At(15, 15), kGreen);
}

TEST_F(FrameTest, AnEditorTooLargeForAFramebufferDrawsNothingAndDoesNotFail)
{
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  HeadlessNanoVG ui(mDelegate, limit + 1, 10);
  ui.OnViewInitialized(nullptr);
  ui.SetScreenScale(1.f);
  EXPECT_EQ(ui.MainFramebufferWidth(), 0);
  ui.AttachControl(new ColourControl(IRECT(0, 0, 10, 10), COLOR_RED));
  GLRenderTarget target(10, 10);
  IRECTList rects;
  ASSERT_TRUE(ui.IsDirty(rects));
  ui.RenderFrame(rects, target.Name(), 10, 10);
  EXPECT_EQ((Image{10, 10, target.Read()}).CountOpaque(0), 0);
  ui.OnViewDestroyed();
}

TEST_F(FrameTest, WithoutAContextNothingTouchesGL)
{
  HeadlessNanoVG ui(mDelegate, 20, 20);
  ui.SetScreenScale(2.f);
  EXPECT_FALSE(ui.HasDrawContext());
  EXPECT_EQ(ui.MainFramebufferWidth(), 0);
  EXPECT_EQ(ui.CreateAPIBitmap(8, 8, 1.f, 1.0), nullptr);
  EXPECT_FALSE(ui.LoadBitmap("strip.png").IsValid());
  EXPECT_FALSE(ui.LoadFont("Roboto-Regular", KVOR_EDITOR_FONT));
  ui.AttachControl(new ColourControl(IRECT(0, 0, 10, 10), COLOR_RED));
  IRECTList rects;
  ASSERT_TRUE(ui.IsDirty(rects));
  ui.RenderFrame(rects, 0, 20, 20);
  EXPECT_TRUE(ui.GetControl(0)->IsDirty()) << "no frame was drawn";
}
