// Tests of the value bubble: where it sits beside its caller, its fade and hold phases, its drawing, its bounded
// text and the engine's choice of bubble.
#include "Graphics/Controls/IBubbleControl.h"
#include "Graphics/IControlBases.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

constexpr int kGainParam = 3;

/** A knob that draws a rectangle and shows the bubble as it turns, as the effect's knobs do. */
class Knob : public IKnobControlBase
{
public:
  // The action function runs on the knob's value changes, so each turn calls the bubble up beside
  // the knob.
  Knob(const IRECT& bounds, int paramIdx) : IKnobControlBase(bounds, paramIdx, EDirection::Vertical, 4.0)
  {
    SetActionFunction(ShowBubbleVerticalActionFuncSTD);
  }
  void Draw(Graphics& g) override { g.FillRect(COLOR_GRAY, mRect); }
};

class BubbleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Gain spans -24..24 dB in steps of 0.1 and starts at 0.
    editor.dlg.GetParam(kGainParam)->InitDouble("Gain", 0.0, -24.0, 24.0, 0.1, "dB");
    AttachBubbleControl(ui);
    // Index 0 is the one bubble just attached.
    bubble = static_cast<IBubbleControl*>(ui.GetBubbleControl(0));
    knob = ui.AttachControl(new Knob(IRECT(50, 300, 121, 371), kGainParam));
    editor.dlg.OnUIOpen(); // the knob shows 0 dB
    // One tick and a cleared record let each test start from a drawn editor and an empty list of
    // operations.
    ui.Tick();
    ui.ClearOps();
  }

  /** One wheel step on the knob. */
  void Wheel(IControl* control)
  {
    // The wheel turns at the control's centre, so the editor hands it to that control.
    ui.OnMouseWheel(control->GetRect().CentreX(), control->GetRect().CentreY(), IMouseMod(), 1.f);
  }

  /** Runs the frames of ms milliseconds, one every 10 ms. */
  void Run(int ms)
  {
    // The time rounds up to whole 10 ms frames; Run(215) would run 22 frames.
    for (int t = 0; t < ms; t += 10)
    {
      ui.AdvanceMs(10);
      ui.Tick();
    }
  }

  Editor editor;
  RecordingGraphics& ui = editor.ui;
  IBubbleControl* bubble = nullptr;
  IControl* knob = nullptr;
};

/** The callout's tip in the bubble's last drawing: the middle of the three lines of the callout. */
std::pair<double, double> CalloutTip(const RecordingGraphics& ui)
{
  const std::vector<Op> lines = ui.OpsNamed("PathLineTo");
  // Any drawing that is not exactly three lines yields (-1, -1), which matches no expected tip.
  if (lines.size() != 3)
    return {-1.0, -1.0};
  return {lines[1].args[0], lines[1].args[1]};
}

} // namespace

TEST_F(BubbleTest, AKnobTurnShowsItsValueCentredAboveIt)
{
  EXPECT_TRUE(bubble->IsHidden());
  Wheel(knob);
  EXPECT_FALSE(bubble->IsHidden());
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kFadingIn);
  EXPECT_STREQ(bubble->GetBubbleText(), "0.5 dB");
  EXPECT_EQ(bubble->GetCaller(), knob);
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowBottom);
  // "0.5 dB" measures 42 × 14 and is widened to the 50 × 20 least content, plus padding and margin.
  EXPECT_EQ(bubble->GetBubbleBounds(), IRECT(85.5f - 40.f, 260, 85.5f + 40.f, 300));
  EXPECT_EQ(bubble->GetRect(), bubble->GetBubbleBounds());
  // The bubble may use the whole 171 × 596 editor.
  EXPECT_EQ(bubble->GetMaxBounds(), IRECT(0, 0, 171, 596));
}

TEST_F(BubbleTest, NearTheTopItShowsBelowTheKnob)
{
  // A knob spanning 20..91 leaves 20 units above it, less than the 40-high bubble, so the bubble
  // opens under its bottom edge, from 91 to 131.
  IControl* top = ui.AttachControl(new Knob(IRECT(50, 20, 121, 91), kGainParam));
  editor.dlg.OnUIOpen();
  Wheel(top);
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowTop);
  EXPECT_EQ(bubble->GetBubbleBounds(), IRECT(85.5f - 40.f, 91, 85.5f + 40.f, 131));
}

TEST_F(BubbleTest, TheCalloutTipTouchesTheAnchorOnEverySide)
{
  struct Case
  {
    const char* what;
    float x, y;
    EDirection direction;
    int arrowSide;
    double tipX, tipY;
  };
  // The knob spans 50..121 across and 300..371 down; a bubble is 80 wide and 40 high, and one to the right must
  // end 15 before the editor's right edge (171).
  const Case cases[] = {
    {"above", 85.5f, 300, EDirection::Vertical, IBubbleControl::kArrowBottom, 85.5, 300},
    {"below", 85.5f, 10, EDirection::Vertical, IBubbleControl::kArrowTop, 85.5, 10 + 71},
    {"right", 60, 335, EDirection::Horizontal, IBubbleControl::kArrowLeft, 60, 335},
    {"left", 160, 335, EDirection::Horizontal, IBubbleControl::kArrowRight, 50, 335},
  };
  for (const Case& c : cases)
  {
    // The anchor varies while the caller stays the knob. For "below" the expected tip is 10 + 71,
    // the given y plus the knob's height. For "left" the tip lands on the knob's left edge, 50.
    bubble->ShowBubble(knob, c.x, c.y, "1", c.direction, IRECT(0, 0, 50, 20));
    EXPECT_EQ(bubble->GetArrowSide(), c.arrowSide) << c.what;
    ui.ClearOps();
    bubble->Draw(ui);
    EXPECT_EQ(CalloutTip(ui), std::make_pair(c.tipX, c.tipY)) << c.what;
  }
}

TEST_F(BubbleTest, DrawsShadowBodyOutlineAndTextAtItsOpacity)
{
  Wheel(knob);
  // 100 ms into the fade-in, the opacity is about half of the full 0.95.
  Run(100);
  ui.ClearOps();
  bubble->Draw(ui);
  const std::vector<std::string> names = ui.OpNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "DrawFastDropShadow");
  EXPECT_EQ(names.back(), "DoDrawText");

  const Op shadow = ui.OpsNamed("DrawFastDropShadow").at(0);
  const IRECT outer = bubble->GetBubbleBounds();
  // The shadow's first rectangle is the bubble inset by 10 and the second is its full bounds; the
  // last argument is not checked.
  EXPECT_EQ(shadow.args, (std::vector<double>{outer.L + 10, outer.T + 10, outer.R - 10, outer.B - 10, outer.L,
                                              outer.T, outer.R, outer.B, 2, 5, 10, shadow.args[11]}));
  const double opacity = bubble->GetOpacity();
  EXPECT_NEAR(opacity, 0.95 * 0.5, 0.05);
  const Op fill = ui.OpsNamed("PathFill").at(0);
  EXPECT_EQ(fill.args, (std::vector<double>{255, 255, 255, 255, 0, 1, opacity})) << "white, winding, preserved";
  const Op stroke = ui.OpsNamed("PathStroke").at(0);
  EXPECT_EQ(stroke.args, (std::vector<double>{255, 0, 0, 0, 2, 0, 0, opacity})) << "black, 2 wide";
  // Four arcs round the body's corners.
  EXPECT_EQ(ui.OpsNamed("PathArc").size(), 4u);
  EXPECT_EQ(ui.OpsNamed("DoDrawText").at(0).text, "0.5 dB");
}

TEST_F(BubbleTest, OneWheelStepFadesInHoldsAndFadesOut)
{
  Wheel(knob);
  Run(100);
  // Timeline expected here: shown from 210 ms, still shown at 1110 ms, fading out by 1220 ms,
  // hidden by 1430 ms with opacity 0.
  EXPECT_NEAR(bubble->GetOpacity(), 0.95 * 0.5, 0.06);
  Run(110);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown);
  Run(900);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown);
  EXPECT_FLOAT_EQ(bubble->GetOpacity(), 0.95f);
  Run(110);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kFadingOut);
  Run(100);
  EXPECT_LT(bubble->GetOpacity(), 0.95f);
  Run(110);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kHidden);
  EXPECT_TRUE(bubble->IsHidden());
  EXPECT_FLOAT_EQ(bubble->GetOpacity(), 0.f);
  // Hidden and done: nothing is drawn any more.
  ui.Tick();
  // After the tick that clears the hidden bubble, Tick reports nothing left to draw.
  EXPECT_FALSE(ui.Tick());
}

TEST_F(BubbleTest, StaysWhileTheKnobIsHeldAndFadesAfterRelease)
{
  const float x = knob->GetRect().CentreX();
  const float y = knob->GetRect().CentreY();
  // Press and drag by 10 units. The bubble must stay shown for five more seconds while the button
  // is held.
  ui.MouseDown(x, y);
  ui.MouseDrag(x, y - 10, 0, -10);
  Run(300);
  for (int step = 0; step < 50; ++step)
  {
    Run(100);
    EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown) << "after " << (step + 1) * 100 << " ms";
  }
  ui.MouseUp(x, y - 10);
  // Release ends the hold within about 210 ms, and the fade-out is over after 210 ms more.
  Run(210);
  EXPECT_NE(bubble->GetState(), IBubbleControl::kShown) << "the re-check after release ends the hold";
  Run(210);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kHidden);
}

TEST_F(BubbleTest, ValuesFromTheHostShowNoBubble)
{
  // A change that comes from the host's side must not call up the bubble.
  editor.dlg.SendParameterValueFromDelegate(kGainParam, 12.0, false);
  EXPECT_TRUE(bubble->IsHidden());
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kHidden);
}

TEST_F(BubbleTest, GrowsWithItsTextAndShrinksOnlyForAnotherCaller)
{
  bubble->ShowBubble(knob, 85.5f, 300, "short", EDirection::Vertical, IRECT(0, 0, 50, 20));
  const IRECT first = bubble->GetRect();
  bubble->ShowBubble(knob, 85.5f, 300, "a much longer value text", EDirection::Vertical, IRECT(0, 0, 50, 20));
  const IRECT wide = bubble->GetRect();
  // The longer text widens the bubble on both sides of the same centre.
  EXPECT_LT(wide.L, first.L);
  EXPECT_GT(wide.R, first.R);
  bubble->ShowBubble(knob, 85.5f, 300, "short", EDirection::Vertical, IRECT(0, 0, 50, 20));
  EXPECT_EQ(bubble->GetRect(), wide) << "the old place stays in the area that is repainted";

  // A second knob, at 450..521, becomes another caller.
  IControl* other = ui.AttachControl(new Knob(IRECT(50, 450, 121, 521), kGainParam));
  ui.Tick();
  ui.SetAllControlsClean();
  // For a new caller the rectangle shrinks back to the bubble's own bounds, and the first knob is
  // marked dirty as well.
  bubble->ShowBubble(other, 85.5f, 450, "short", EDirection::Vertical, IRECT(0, 0, 50, 20));
  EXPECT_EQ(bubble->GetRect(), bubble->GetBubbleBounds());
  EXPECT_TRUE(knob->IsDirty()) << "another caller repaints the whole editor once";
}

TEST_F(BubbleTest, TextIsBoundedWithoutSplittingACharacter)
{
  // "a" followed by 100 two-byte characters, 201 bytes in all.
  std::string text = "a";
  for (int i = 0; i < 100; ++i)
    text += "\xc3\xa9"; // é
  bubble->ShowBubble(knob, 85.5f, 300, text.c_str(), EDirection::Vertical, IRECT(0, 0, 50, 20));
  const std::string shown = bubble->GetBubbleText();
  // The 127 bytes keep the "a" and 63 whole characters, so the cut falls on a character boundary.
  EXPECT_EQ(shown.size(), 127u);
  EXPECT_EQ(shown, text.substr(0, 127));

  // Ten thousand single-byte characters are cut to exactly kMaxTextLength bytes, and the bubble
  // stays narrower than 1000.
  bubble->ShowBubble(knob, 85.5f, 300, std::string(10000, 'x').c_str(), EDirection::Vertical, IRECT(0, 0, 50, 20));
  EXPECT_EQ(std::string(bubble->GetBubbleText()).size(), static_cast<size_t>(IBubbleControl::kMaxTextLength));
  EXPECT_LT(bubble->GetBubbleBounds().W(), 1000.f);

  // Null text is shown as an empty string, and the body and callout are still drawn.
  bubble->ShowBubble(knob, 85.5f, 300, nullptr, EDirection::Vertical, IRECT(0, 0, 50, 20));
  EXPECT_STREQ(bubble->GetBubbleText(), "");
  ui.ClearOps();
  bubble->Draw(ui);
  EXPECT_TRUE(ui.OpsNamed("DoDrawText").empty()) << "an empty text draws body and callout only";
  EXPECT_FALSE(ui.OpsNamed("PathFill").empty());
}

TEST(BubbleAction, NothingWithoutABubbleOrAParameter)
{
  Editor editor;
  IControl* knob = editor.ui.AttachControl(new Knob(IRECT(50, 300, 121, 371), kGainParam));
  // With no bubble attached, or with a null caller, the action must do no harm.
  ShowBubbleVerticalActionFuncSTD(knob); // no bubble attached
  ShowBubbleVerticalActionFuncSTD(nullptr);

  AttachBubbleControl(editor.ui);
  IControl* unbound = editor.ui.AttachControl(new Knob(IRECT(0, 300, 40, 340), -1));
  // A knob bound to no parameter leaves the bubble hidden.
  ShowBubbleVerticalActionFuncSTD(unbound);
  EXPECT_TRUE(editor.ui.GetBubbleControl(0)->IsHidden());
}

TEST(BubbleAction, WithMultiTouchEachTouchKeepsItsOwnBubble)
{
  Editor editor;
  RecordingGraphics& ui = editor.ui;
  ui.EnableMultiTouch(true);
  // Two bubbles, one for each of two simultaneous touches.
  AttachBubbleControl(ui);
  AttachBubbleControl(ui);
  IControl* left = ui.AttachControl(new Knob(IRECT(10, 300, 60, 350), 1));
  IControl* right = ui.AttachControl(new Knob(IRECT(100, 300, 150, 350), 2));
  // Builds a pointer event whose modifier carries the touch id, with dY as the drag distance.
  auto touch = [](float x, float y, uint64_t id, float dY = 0.f) {
    return RecordingGraphics::Pointer(x, y, IMouseMod(true, false, false, false, false, id), 0.f, dY);
  };
  ui.OnMouseDown({touch(30, 320, 1), touch(120, 320, 2)});
  ui.OnMouseDrag({touch(30, 310, 1, -10.f), touch(120, 310, 2, -10.f)});

  // Returns the index of the bubble whose caller is the given control, or -1 if there is none.
  auto bubbleOf = [&ui](const IControl* caller) {
    for (int i = 0; i < ui.NBubbleControls(); ++i)
      if (static_cast<IBubbleControl*>(ui.GetBubbleControl(i))->GetCaller() == caller)
        return i;
    return -1;
  };
  const int leftBubble = bubbleOf(left);
  const int rightBubble = bubbleOf(right);
  ASSERT_NE(leftBubble, -1);
  ASSERT_NE(rightBubble, -1);
  EXPECT_NE(leftBubble, rightBubble);
  EXPECT_EQ(static_cast<IBubbleControl*>(ui.GetBubbleControl(leftBubble))->GetTouchID(), 1u);

  // Dragging touch 1 alone again keeps the left knob on its bubble.
  ui.OnMouseDrag({touch(30, 300, 1, -10.f)});
  EXPECT_EQ(bubbleOf(left), leftBubble) << "the same touch keeps its bubble";

  // A wheel turn holds no touch: with multi-touch there is nothing to follow.
  IControl* free = ui.AttachControl(new Knob(IRECT(60, 400, 110, 450), 4));
  ui.OnMouseWheel(80, 420, IMouseMod(), 1.f);
  // The knob turned by the wheel gets no bubble at all.
  EXPECT_EQ(bubbleOf(free), -1);
}
