// Tests of the Linux graphics object: an editor of the engine, drawn by NanoVG in an X11 window inside a host's.
#include "PlugEditorTest.h"

#include "Graphics/IControlBases.h"
#include "Graphics/Platforms/GraphicsLinux.h"
#include "Graphics/Platforms/PlatformGraphics.h"
#include "Plug/VST3/PlugVST3.h"
#include "support/EditorTestConfig.h"
#include "support/HostGLContext.h"

#include <cstdlib>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;
using Steinberg::kResultOk;

namespace {

/** A knob that fills its rectangle with a shade of its value and counts its presses and mouse-outs. */
class ShadeKnob final : public IKnobControlBase
{
public:
  ShadeKnob(const IRECT& bounds, int paramIdx)
  : IKnobControlBase(bounds, paramIdx)
  {
    // The pointer must be free to leave the window during a drag.
    SetHideCursorOnDrag(false);
  }

  // Maps a value in 0..1 to v = round(value * 255), with v and 255 - v going to two channels and
  // 40 to the third. For example, 0.8 gives int(204.5) = 204 and 51, which is the shade the
  // snapshot test looks for.
  static IColor Shade(double value)
  {
    const int v = static_cast<int>(value * 255.0 + 0.5);
    return IColor(255, v, 40, 255 - v);
  }

  // The knob fills its whole rectangle, so any pixel inside it shows the current value.
  void Draw(Graphics& g) override { g.FillRect(Shade(GetValue(0)), mRect); }
  // Each counter is incremented and the call is then forwarded to the base, so the knob still
  // behaves as a normal knob.
  void OnMouseOut() override
  {
    ++mMouseOuts;
    IKnobControlBase::OnMouseOut();
  }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    ++mMouseDowns;
    IKnobControlBase::OnMouseDown(x, y, mod);
  }

  int mMouseOuts = 0;
  int mMouseDowns = 0;
};

// A 60-pixel square whose centre, (50,50), is the pixel the snapshot test samples.
const IRECT kKnobRect(20.f, 20.f, 80.f, 80.f);

/** A plug-in whose editor is the platform's graphics object with a grey panel and one knob on parameter 0. */
class LinuxEditorPlug : public PlugVST3
{
public:
  LinuxEditorPlug()
  : PlugVST3(InstanceInfo(), EditorTestConfig("Linux Editor Test"))
  {
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.01);
    // The editor is 171 wide and 596 high, at scale 1. The frame rate of 60 matches the 36 ticks
    // in 600 ms noted below.
    SetMakeGraphicsFunc([this] { return MakeGraphics(*this, 171, 596, 60, 1.f, "", "LinuxEditorTest"); });
    // The panel is attached first, so it is drawn under the knob. mKnob keeps a pointer so that
    // tests can read the knob's counters.
    SetLayoutFunc([this](Graphics* g) {
      g->AttachPanelBackground(COLOR_GRAY);
      mKnob = new ShadeKnob(kKnobRect, 0);
      g->AttachControl(mKnob);
    });
  }

  // dynamic_cast yields null when there is no UI or when it is not a GraphicsLinux.
  GraphicsLinux* UI() const { return dynamic_cast<GraphicsLinux*>(GetUI()); }

  ShadeKnob* mKnob = nullptr;
};

using GraphicsLinuxTest = PlugEditorTest<LinuxEditorPlug>;

TEST_F(GraphicsLinuxTest, DrawsOnlyWhenSomethingChangesAndThenOnlyWhatChanged)
{
  Open();
  Settle();
  const uint64_t drawn = DrawnFrames();
  Settle(std::chrono::milliseconds(600)); // some 36 ticks of the frame timer
  EXPECT_EQ(DrawnFrames(), drawn) << "an editor where nothing changes draws nothing";

  // One parameter change must dirty only the knob and cause exactly one new frame.
  ASSERT_EQ(mPlug->setParamNormalized(0, 0.8), kResultOk);
  ASSERT_TRUE(RunUntil([&] { return DrawnFrames() > drawn; }));
  Settle();
  EXPECT_EQ(DrawnFrames(), drawn + 1) << "one change, one frame";
  const EditorFrameStats& stats = mPlug->UI()->GetFrameStats();
  ASSERT_EQ(stats.mLastDrawnRects.size(), 1u);
  // The knob's 20..80 bounds grow by one pixel on each side, to 19..81.
  EXPECT_EQ(stats.mLastDrawnRects[0], IRECT(19.f, 19.f, 81.f, 81.f)) << "the knob, padded and aligned to pixels";

  // The frame reaches the server some time after it was drawn.
  const IColor shade = ShadeKnob::Shade(0.8);
  // Allows one step of difference per channel, for rounding between the drawn colour and the
  // pixels read back.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  RgbImage image;
  // Snapshots are polled until the window reads back at its full 171-pixel width and its centre
  // pixel carries the new shade.
  EXPECT_TRUE(RunUntil([&] {
    image = Snapshot();
    if (image.width != 171)
      return false;
    const unsigned char* knob = image.At(50, 50);
    return near(knob[0], shade.R) && near(knob[1], shade.G) && near(knob[2], shade.B);
  })) << "the knob never showed its new shade";
  ASSERT_EQ(image.width, 171);
  // (120, 300) lies outside the knob's 20..80 square, so it must show the panel's grey.
  EXPECT_NEAR(image.At(120, 300)[0], COLOR_GRAY.R, 1) << "the panel around it";
}

TEST_F(GraphicsLinuxTest, LeavingTheWindowDuringADragWaitsForTheReleaseToBeAMouseOut)
{
  // The floats are compared exactly, which works because at scale 1 the pointer positions are
  // whole pixels.
  const auto pointerSeenAt = [&](float x, float y) {
    float seenX = 0.f;
    float seenY = 0.f;
    mPlug->UI()->GetMouseLocation(seenX, seenY);
    return seenX == x && seenY == y;
  };
  Open();
  mHost->MoveTo(50, 50);
  ASSERT_TRUE(RunUntil([&] { return pointerSeenAt(50.f, 50.f); })) << "the editor never saw the pointer";
  mHost->Button(1, true);
  ASSERT_TRUE(RunUntil([&] { return mPlug->mKnob->mMouseDowns > 0; })) << "the knob never saw the press";
  const int outs = mPlug->mKnob->mMouseOuts;
  mHost->MoveTo(400, 30); // up and out of the 171-pixel editor, into the host's window
  // The drag moves upward, from y = 50 to y = 30, and the parameter starts at 0, so any rise shows
  // the knob still follows the pointer outside the window.
  EXPECT_TRUE(RunUntil([&] { return mPlug->GetParam(0)->GetNormalized() > 0.0; })) << "the drag went on outside";
  Settle();
  EXPECT_EQ(mPlug->mKnob->mMouseOuts, outs) << "the knob still holds the mouse";
  mHost->Button(1, false);
  EXPECT_TRUE(RunUntil([&] { return mPlug->mKnob->mMouseOuts > outs; })) << "the mouse-out comes with the release";

  // Without a drag, leaving is a mouse-out at once.
  mHost->MoveTo(50, 50);
  ASSERT_TRUE(RunUntil([&] { return pointerSeenAt(50.f, 50.f); })) << "the editor never saw the pointer back";
  const int before = mPlug->mKnob->mMouseOuts;
  mHost->MoveTo(400, 60);
  EXPECT_TRUE(RunUntil([&] { return mPlug->mKnob->mMouseOuts > before; }));
}

TEST_F(GraphicsLinuxTest, TheHostsGLContextAndXErrorHandlerAreAsTheHostLeftThemAfterEveryCall)
{
  // HostState records the host's current GL context and X error handler. Each ExpectKept call
  // checks that both are unchanged after the step it names.
  const HostState host(mHost->GetDisplay());
  ASSERT_TRUE(host.Context().IsCurrent()) << "the test cannot make a GL context of its own";

  Open();
  host.ExpectKept("attached and the first frames");
  const uint64_t first = DrawnFrames();
  ASSERT_EQ(mPlug->setParamNormalized(0, 0.3), kResultOk);
  ASSERT_TRUE(RunUntil([&] { return DrawnFrames() > first; })) << "no redraw";
  host.ExpectKept("a redraw");
  const uint64_t redrawn = DrawnFrames();
  ASSERT_TRUE(SetScale(2.f));
  host.ExpectKept("a new content scale");
  ASSERT_TRUE(RunUntil([&] { return DrawnFrames() > redrawn; })) << "no frame at the new scale";
  host.ExpectKept("the frames at the new scale");
  Remove();
  host.ExpectKept("removed");
  // The editor must draw in a context of its own: no GL object may appear in the host's context.
  EXPECT_FALSE(host.Context().HasForeignObjects()) << "the editor made GL objects in the host's context";
  EXPECT_EQ(HostXErrors(), 0);
}

TEST_F(GraphicsLinuxTest, XErrorsOfTheEditorNeverReachTheHostNorEndIt)
{
  // A counting handler is installed as the host's, so any X error of the editor that leaks out
  // shows up in HostXErrors. The previous handler is restored at the end.
  const XErrorHandler previous = XSetErrorHandler(&HostXErrorHandler);
  HostXErrors() = 0;
  Open();
  // The host destroys its window under the editor: every request of the editor on its window now fails.
  mHost->DestroyParent();
  const uint64_t drawn = DrawnFrames();
  ASSERT_EQ(mPlug->setParamNormalized(0, 0.6), kResultOk);
  Settle(std::chrono::milliseconds(300));
  EXPECT_EQ(DrawnFrames(), drawn) << "a window destroyed under the editor is not drawn into";
  Remove();
  EXPECT_EQ(HostXErrors(), 0) << "the editor's errors are its own";
  // After the editor has come and gone, the handler in place must still be the host's own.
  EXPECT_EQ(CurrentXErrorHandler(), &HostXErrorHandler);
  XSetErrorHandler(previous);
}

TEST_F(GraphicsLinuxTest, AConnectionKilledByTheServerLeavesTheHostRunningAndRemovedCleansUp)
{
  HostGLContext host(mHost->GetDisplay());
  ASSERT_TRUE(host.IsCurrent());
  Open(); // the first open loads the GL driver, which stays
  Remove();
  // The descriptors are counted only after the first open and remove, so those the GL driver keeps
  // are already in the baseline.
  const int fds = CountOpenFds();
  Open();
  const Window editor = EditorWindow();
  ASSERT_NE(editor, 0u);
  // XKillClient on the editor's window closes the connection that created the window, which is the
  // editor's own, not the host's.
  XKillClient(mHost->GetDisplay(), editor);
  // XSync makes the kill reach the server before the test waits, so the editor sees its connection
  // lost during the settle.
  XSync(mHost->GetDisplay(), False);
  Settle(std::chrono::milliseconds(200));
  // A parameter change must not fail while the editor's connection is gone.
  ASSERT_EQ(mPlug->setParamNormalized(0, 0.9), kResultOk);
  Settle(std::chrono::milliseconds(200));
  Remove();
  EXPECT_TRUE(host.IsCurrent());
  EXPECT_EQ(CountOpenFds(), fds) << "the lost connection's descriptor is closed";
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);
  EXPECT_TRUE(Attach()) << "a new connection opens the editor again";
}

TEST(GraphicsLinuxClosed, AnswersLikeAnEditorWithoutAWindow)
{
  const Steinberg::IPtr<LinuxEditorPlug> plug = Steinberg::owned(new LinuxEditorPlug());
  // A graphics object that has been made but never opened must answer every call as an editor
  // without a window.
  std::unique_ptr<Graphics> g(MakeGraphics(*plug, 171, 596, 60, 1.f, "com.example.none", "None"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetWindow(), nullptr);
  EXPECT_STREQ(g->GetPlatformAPIStr(), "X11");
  EXPECT_STREQ(g->GetBundleID(), "com.example.none");
  // SetMouseCursor returns the previous cursor: Arrow at first, and then Hand, which was stored
  // even without a window.
  EXPECT_EQ(g->SetMouseCursor(ECursor::Hand), ECursor::Arrow);
  EXPECT_EQ(g->SetMouseCursor(ECursor::IBeam), ECursor::Hand) << "kept while closed";

  StrBuf text("stale");
  EXPECT_FALSE(g->GetTextFromClipboard(text));
  EXPECT_STREQ(text.Get(), "");
  EXPECT_FALSE(g->SetTextInClipboard("x"));
  StrBuf name("song.wav");
  StrBuf path("/tmp/");
  g->PromptForFile(name, path);
  EXPECT_STREQ(name.Get(), "") << "no dialog without a window; the name is emptied";
  IColor color;
  EXPECT_FALSE(g->PromptForColor(color));
  bool isAsync = true;
  IPopupMenu menu;
  // No menu is made, and isAsync is set to false, so the caller does not wait for a result.
  EXPECT_EQ(g->CreatePlatformPopupMenu(menu, IRECT(), isAsync), nullptr);
  EXPECT_FALSE(isAsync);

  // Sizes apply without a window; the window sizes follow the screen scale.
  g->Resize(200, 400, 1.f);
  EXPECT_EQ(g->GetPlatformWindowScale(), 1.f);
  // Resize sets 200 by 400 at scale 1. A screen scale of 2 then doubles the plug's editor size to
  // 400 by 800.
  g->SetScreenScale(2.f);
  EXPECT_EQ(plug->GetEditorWidth(), 400);
  EXPECT_EQ(plug->GetEditorHeight(), 800);
}

} // namespace
