// Tests of the redraw poll: dirty padding and pixel alignment, drawing order, clipping, strict mode, animations.
#include "Graphics/IEngineControls.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** Logs its name into a shared list when drawn, with the clip it was drawn under. */
class DrawLogControl : public IControl
{
public:
  // Keeps a reference to the shared log, so the log must outlive every DrawLogControl made with
  // it.
  DrawLogControl(const char* name, std::vector<std::string>& log, const IRECT& bounds)
  : IControl(bounds), mName(name), mLog(log)
  {
  }
  void Draw(Graphics&) override { mLog.push_back(mName); }

  std::string mName;
  std::vector<std::string>& mLog;
};

std::vector<IRECT> Clips(const RecordingGraphics& ui)
{
  // Converts each recorded Clip op's four arguments into an IRECT, in the order the clips were
  // set.
  std::vector<IRECT> clips;
  for (const Op& op : ui.OpsNamed("Clip"))
    clips.emplace_back(static_cast<float>(op.args[0]), static_cast<float>(op.args[1]), static_cast<float>(op.args[2]),
                       static_cast<float>(op.args[3]));
  return clips;
}

} // namespace

TEST(Redraw, DirtyRectangleIsPaddedAndAlignedAtTheBackingScale)
{
  Editor editor;
  auto* knob = new ProbeControl(IRECT(10, 20, 60, 70));
  editor.ui.AttachControl(knob);
  editor.ui.SetScreenScale(2.f);
  editor.ui.SetAllControlsClean();
  editor.ui.ClearOps();

  knob->SetDirty(false, -1);
  IRECTList rects;
  ASSERT_TRUE(editor.ui.IsDirty(rects));
  ASSERT_EQ(rects.Size(), 1);
  // Worked numbers: each edge moves out by 0.75, so 10 becomes 9.25 and 60 becomes 60.75.
  EXPECT_EQ(rects.Get(0), IRECT(9.25f, 19.25f, 60.75f, 70.75f));

  editor.ui.SetAllControlsClean();
  editor.ui.Draw(rects);
  // The clip is that padded rectangle taken out to whole units: 9.25 becomes 9 and 60.75 becomes
  // 61.
  EXPECT_EQ(Clips(editor.ui), std::vector<IRECT>{IRECT(9, 19, 61, 71)});
  EXPECT_EQ(editor.ui.OpNames().front(), "BeginFrame");
  EXPECT_EQ(editor.ui.OpNames().back(), "EndFrame");
}

TEST(Redraw, NothingDirtyDrawsNothing)
{
  Editor editor;
  editor.ui.AttachControl(new ProbeControl(IRECT(0, 0, 10, 10)));
  EXPECT_TRUE(editor.ui.Tick());
  editor.ui.ClearOps();
  // The first tick drew the newly attached control; after that nothing is dirty, so Tick returns
  // false.
  EXPECT_FALSE(editor.ui.Tick());
  IRECTList empty;
  editor.ui.Draw(empty);
  EXPECT_TRUE(editor.ui.mOps.empty()); // not even BeginFrame
}

TEST(Redraw, RegionIsPreparedBeforeEachControl)
{
  Editor editor;
  editor.ui.AttachControl(new ProbeControl(IRECT(0, 0, 10, 10)));
  editor.ui.PathTransformTranslate(5, 5);
  editor.ui.PathTransformSave();
  editor.ui.ClearOps();
  editor.ui.Tick();
  const std::vector<std::string> names = editor.ui.OpNames();
  ASSERT_GE(names.size(), 4u);
  // The translation and saved state set up before are dropped: each control starts from an
  // identity transform with an empty path and its clip.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 4),
            (std::vector<std::string>{"Transform", "PathClear", "Clip"}));
  EXPECT_EQ(editor.ui.OpsNamed("Transform")[0].args, (std::vector<double>{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(editor.ui.TransformStackDepth(), 0);
  // 0..10 padded by 0.75 and taken out to whole units gives -1..11.
  EXPECT_EQ(editor.ui.GetDrawingRegion(), IRECT(-1, -1, 11, 11));
}

TEST(Redraw, OrderIsBackgroundFirstHiddenSkippedHandleAndBubbleLast)
{
  std::vector<std::string> log;
  Editor editor;
  Graphics& ui = editor.ui;
  const IRECT everywhere(0, 0, 171, 596);
  ui.AttachCornerResizer(new DrawLogControl("resizer", log, IRECT(151, 576, 171, 596)));
  ui.AttachControl(new DrawLogControl("knob", log, IRECT(10, 10, 50, 50)));
  ui.AttachBubbleControl(new DrawLogControl("bubble", log, IRECT(0, 0, 80, 40)));
  ui.AttachControl(new DrawLogControl("hidden", log, IRECT(20, 20, 30, 30)));
  ui.AttachControl(new DrawLogControl("background", log, everywhere));
  // Background to index 0, the way AttachBackground puts it there, and hide it.
  ui.AttachPanelBackground(IPattern(COLOR_GRAY));
  IControl* panel = ui.GetControl(0);
  panel->Hide(true);
  // Panel background, knob, hidden and background make indices 0 to 3, so index 2 is the "hidden"
  // control.
  ui.GetControl(2)->Hide(true);

  editor.ui.SetStrictDrawing(true);
  editor.ui.Tick();
  // Hidden controls are skipped; the corner resizer and then the bubble are drawn after all
  // ordinary controls.
  EXPECT_EQ(log, (std::vector<std::string>{"knob", "background", "resizer", "bubble"}));
  // The hidden panel at index 0 was drawn too: it filled itself.
  EXPECT_EQ(editor.ui.OpsNamed("PathFill").size(), 1u);
}

TEST(Redraw, EachControlIsDrawnOncePerRectangleItTouchesClippedToIt)
{
  std::vector<std::string> log;
  Editor editor;
  auto* middle = new DrawLogControl("middle", log, IRECT(40, 20, 60, 30));
  auto* left = new DrawLogControl("left", log, IRECT(0, 20, 10, 30));
  auto* right = new DrawLogControl("right", log, IRECT(90, 20, 100, 30));
  editor.ui.AttachControl(middle);
  editor.ui.AttachControl(left);
  editor.ui.AttachControl(right);
  editor.ui.Tick();
  log.clear();
  editor.ui.ClearOps();

  left->SetDirty(false, -1);
  right->SetDirty(false, -1);
  editor.ui.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"left", "right"}));
  // Each dirty control gets its own padded clip, so "middle", lying between them, is not drawn.
  EXPECT_EQ(Clips(editor.ui), (std::vector<IRECT>{IRECT(-1, 19, 11, 31), IRECT(89, 19, 101, 31)}));

  // Strict mode draws the union: the control between the two lies in it as well.
  log.clear();
  editor.ui.ClearOps();
  editor.ui.SetStrictDrawing(true);
  editor.ui.SetAllControlsClean();
  left->SetDirty(false, -1);
  right->SetDirty(false, -1);
  editor.ui.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"middle", "left", "right"}));
  // One clip per drawn control, all from the single union rectangle.
  EXPECT_EQ(Clips(editor.ui).size(), 3u);
}

TEST(Redraw, HiddenControlStillCountsAsDirty)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(40, 40, 50, 50));
  editor.ui.AttachControl(new ProbeControl(IRECT(0, 0, 1, 1)));
  editor.ui.AttachControl(c);
  editor.ui.Tick();
  c->Hide(true);
  IRECTList rects;
  EXPECT_TRUE(editor.ui.IsDirty(rects));
  // Hiding marks the control dirty, so its padded rectangle, 40 - 0.75 to 50 + 0.75, is reported.
  EXPECT_EQ(rects.Get(0), IRECT(39.25f, 39.25f, 50.75f, 50.75f));
  editor.ui.SetAllControlsClean();
  editor.ui.Draw(rects);
  EXPECT_EQ(c->Count("Draw"), 1); // only the first tick, before it was hidden
}

TEST(Redraw, ControlDirtiedWhileDrawingIsDrawnOnTheNextTick)
{
  Editor editor;
  class SelfDirtying : public ProbeControl
  {
  public:
    using ProbeControl::ProbeControl;
    void Draw(Graphics& g) override
    {
      ProbeControl::Draw(g);
      // Dirtying itself during its first draw must survive the clean-up of that frame, so the
      // second tick draws once more.
      if (Count("Draw") == 1)
        SetDirty(false, -1);
    }
  };
  auto* c = new SelfDirtying(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  EXPECT_TRUE(editor.ui.Tick());
  EXPECT_TRUE(editor.ui.Tick());
  EXPECT_FALSE(editor.ui.Tick());
  EXPECT_EQ(c->Count("Draw"), 2);
}

TEST(Redraw, AnimatedControlIsDirtyUntilItsAnimationEnds)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  editor.ui.Tick();
  int ends = 0;
  // Counts how many times the animation's end action runs.
  c->SetAnimationEndActionFunction([&](IControl*) { ++ends; });
  c->SetAnimation(
    [](IControl* control) {
      if (control->GetAnimationProgress() > 1.0)
        control->OnEndAnimation();
    },
    100);
  int ticks = 0;
  // The cap of 100 stops the loop if the animation never ends.
  while (editor.ui.Tick() && ticks < 100)
  {
    editor.ui.AdvanceMs(16);
    ++ticks;
  }
  // 100 ms at 16 ms a frame: seven frames under the animation, and one more for the dirty flag it leaves.
  EXPECT_EQ(ticks, 8);
  EXPECT_EQ(ends, 1);
  // Ending the animation clears its function, so the control stops being animated.
  EXPECT_FALSE(c->GetAnimationFunction());
}

TEST(Redraw, DisplayTickRunsAtEveryPoll)
{
  Editor editor;
  int ticks = 0;
  // The display tick function is called on every poll, whether or not anything was drawn.
  editor.ui.SetDisplayTickFunc([&] { ++ticks; });
  editor.ui.Tick();
  editor.ui.Tick();
  EXPECT_EQ(ticks, 2);
}

TEST(Redraw, FrameTimesReachTheDisplayOnlyWhenItIsShown)
{
  Editor editor;
  editor.ui.mTime = 5.0;
  editor.ui.BeginFrame(); // no display: the previous time stays untouched
  editor.ui.ShowFPSDisplay(true);
  editor.ui.mTime = 5.25;
  editor.ui.BeginFrame();
  auto* display = static_cast<IFPSDisplayControl*>(editor.ui.GetFPSDisplayControl());
  // The first shown frame records the full 5.25, because the frame at 5.0 ran before the display
  // was shown and left the previous time unset.
  EXPECT_FLOAT_EQ(display->GetFrameTime(display->GetReadPos()), 5.25f);
  editor.ui.mTime = 5.5;
  editor.ui.BeginFrame();
  // The next frame records the difference, 5.5 - 5.25 = 0.25.
  EXPECT_FLOAT_EQ(display->GetFrameTime(display->GetReadPos()), 0.25f);
}
