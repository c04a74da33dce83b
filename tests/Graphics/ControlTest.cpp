// Tests of the control base, the knob and switch behaviour and the bitmap controls' frames.
#include "Graphics/IBitmapControls.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

const IMouseMod kLeft(true, false);
const IMouseMod kShift(true, false, true);
const IMouseMod kControl(true, false, false, true);

struct Knob : IKnobControlBase
{
  using IKnobControlBase::IKnobControlBase;
  void Draw(Graphics&) override {}
};

struct Switch : ISwitchControlBase
{
  using ISwitchControlBase::ISwitchControlBase;
  void Draw(Graphics&) override {}
};

/** A strip of frames w × h in user-interface units, without a file. */
IBitmap Strip(int w, int h, int frames, bool horizontal = false, const char* name = "strip.png")
{
  static std::vector<std::unique_ptr<RecordingBitmap>> sBitmaps;
  sBitmaps.push_back(std::make_unique<RecordingBitmap>(1, w, h, 1.f, 1.f, name));
  return IBitmap(sBitmaps.back().get(), frames, horizontal, name);
}

} // namespace

// ---- Control base ----

TEST(Control, SetDirtyClampsStoresSendsAndRunsTheAction)
{
  Editor editor;
  int actions = 0;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), 2, [&](IControl*) { ++actions; });
  editor.ui.AttachControl(c);
  // 1.7 lies above the normalised 0..1 range. SetDirty(true) clamps it to 1, sends that once to
  // the host for parameter 2 and runs the action function once.
  c->SetValue(1.7);
  c->SetDirty(true, 3); // one value: any index means value 0
  EXPECT_DOUBLE_EQ(c->GetValue(0), 1.0);
  // Each host call is recorded as "value", then the parameter index, then the normalised value
  // with four decimals.
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 2 1.0000"});
  EXPECT_EQ(actions, 1);
  c->SetValue(-0.2);
  // With false, -0.2 is still clamped, to 0. The host gets no second call and the action function
  // does not run again.
  c->SetDirty(false, -1);
  EXPECT_DOUBLE_EQ(c->GetValue(0), 0.0);
  EXPECT_EQ(editor.dlg.mHostCalls.size(), 1u);
  EXPECT_EQ(actions, 1);
}

TEST(Control, ValuesWithoutParametersMarkDirtyAndStillRunTheAction)
{
  Editor editor;
  int actions = 0;
  // Parameter index -1 gives a control that holds one value bound to no parameter.
  auto* none = new ProbeControl(IRECT(0, 0, 10, 10), -1, [&](IControl*) { ++actions; });
  editor.ui.AttachControl(none);
  none->SetClean();
  // SetDirty(true) still marks it dirty and runs the action, but with no parameter nothing goes to
  // the host.
  none->SetDirty(true, 0);
  EXPECT_TRUE(none->IsDirty());
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());

  // An empty list gives a control with no values at all, and SetDirty must still mark it dirty.
  auto* empty = new ProbeControl(IRECT(0, 0, 10, 10), std::initializer_list<int>{});
  editor.ui.AttachControl(empty);
  empty->SetClean();
  empty->SetDirty(true, -1);
  EXPECT_TRUE(empty->IsDirty());
  // With no values there is no index to give, so the result is -1. With one value the index is 0,
  // even for a point far outside the rectangle.
  EXPECT_EQ(empty->GetValIdxForPos(1, 1), -1);
  EXPECT_EQ(none->GetValIdxForPos(100, 100), 0);
}

TEST(Control, SeveralValuesReachTheHostInIndexOrder)
{
  Editor editor;
  // Three values, bound to parameter 4, to no parameter, and to parameter 6.
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), {4, -1, 6});
  editor.ui.AttachControl(c);
  c->SetValue(0.25, 0);
  c->SetValue(0.5, 1);
  c->SetValue(2.0, 2);
  // Index -1 sends every bound value in index order. Value 1 has no parameter and is skipped, and
  // 2.0 is clamped to 1 before it is sent.
  c->SetDirty(true, -1);
  EXPECT_EQ(editor.dlg.mHostCalls, (std::vector<std::string>{"value 4 0.2500", "value 6 1.0000"}));
  editor.dlg.mHostCalls.clear();
  c->SetDirty(true, 7); // outside the list: only dirty
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
}

TEST(Control, IndicesOutsideTheValueListAreHarmless)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), {4, 5});
  editor.ui.AttachControl(c);
  // Out-of-range value indices, above or below the list, give -1, a null parameter or a value of
  // 0, and writing to one is ignored.
  EXPECT_EQ(c->GetParamIdx(2), -1);
  EXPECT_EQ(c->GetParamIdx(-3), -1);
  EXPECT_EQ(c->GetParam(9), nullptr);
  EXPECT_DOUBLE_EQ(c->GetValue(5), 0.0);
  c->SetValue(0.5, 5);
  // Value index 9 does not exist, so parameter 7 stays unlinked. Moving value 1 to parameter 7
  // links it, and GetParam(1) then returns the delegate's parameter 7.
  c->SetParamIdx(7, 9);
  EXPECT_EQ(c->LinkedToParam(7), -1);
  c->SetParamIdx(7, 1);
  EXPECT_EQ(c->LinkedToParam(7), 1);
  EXPECT_EQ(c->GetParam(1), editor.dlg.GetParam(7));

  auto* beyond = new ProbeControl(IRECT(0, 0, 10, 10), 40); // more than the delegate's parameters
  editor.ui.AttachControl(beyond);
  // A parameter index past the delegate's list resolves to no parameter, and marking dirty or
  // resetting to default must then do no harm.
  EXPECT_EQ(beyond->GetParam(0), nullptr);
  beyond->SetDirty(true, 0);
  beyond->SetValueToDefault(-1);
}

TEST(Control, DelegateValuesAreIgnoredWhenUnchanged)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), 1);
  editor.ui.AttachControl(c);
  c->SetClean();
  // 0.0 equals the value the control already holds, so it stays clean. 0.3 differs and marks it
  // dirty, and values from the delegate are not sent back to the host.
  c->SetValueFromDelegate(0.0);
  EXPECT_FALSE(c->IsDirty());
  c->SetValueFromDelegate(0.3);
  EXPECT_TRUE(c->IsDirty());
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());

  // User input is sent only when it changes the value: 0.3 is already held, while 0.4 is new.
  c->SetValueFromUserInput(0.3);
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
  c->SetValueFromUserInput(0.4);
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 1 0.4000"});
}

TEST(Control, DefaultValueIsNormalisedAndSent)
{
  Editor editor;
  // A stepped parameter from -12 to 12 in steps of 0.5, whose default of 1.3 lies off the grid.
  editor.dlg.GetParam(3)->InitDouble("Gain", 1.3, -12.0, 12.0, 0.5, "dB", kFlagStepped);
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), 3);
  editor.ui.AttachControl(c);
  // Resetting takes the default and snaps it to the step (1.3 becomes 1.5). It then maps -12..12
  // onto 0..1, (1.5 + 12) / 24 = 0.5625, and sends that to the host.
  c->SetValueToDefault(-1);
  EXPECT_DOUBLE_EQ(c->GetValue(0), 13.5 / 24.0); // 1.3 snaps to 1.5
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 3 0.5625"});
}

TEST(Control, HitTestingIsHalfOpenAndNeverOnAZeroRectangle)
{
  ProbeControl c(IRECT(0, 0, 10, 10));
  // The left and top edges hit and the right and bottom edges do not. An empty target rectangle is
  // never hit, not even at its own corner.
  EXPECT_TRUE(c.IsHit(0, 0));
  EXPECT_FALSE(c.IsHit(10, 5));
  EXPECT_FALSE(c.IsHit(5, 10));
  c.SetTargetRect(IRECT());
  EXPECT_FALSE(c.IsHit(0, 0));
}

TEST(Control, PositionAndSizeKeepTheHitOffset)
{
  ProbeControl c(IRECT(10, 10, 30, 30));
  // The target is inset by 2 on every side of the control rectangle.
  c.SetTargetRect(IRECT(12, 12, 28, 28));
  // The negative x is raised to 0, and the target moves with the rectangle, keeping its 2-unit
  // inset.
  c.SetPosition(-5, 10);
  EXPECT_EQ(c.GetRect(), IRECT(0, 10, 20, 30));
  EXPECT_EQ(c.GetTargetRect(), IRECT(2, 12, 18, 28));
  // The negative width becomes 0. With no width left, the target equals the rectangle instead of
  // keeping the inset.
  c.SetSize(-1, 10);
  EXPECT_EQ(c.GetRect(), IRECT(0, 10, 0, 20));
  EXPECT_EQ(c.GetTargetRect(), IRECT(0, 10, 0, 20));
}

TEST(Control, DisabledBlendAndHoverFlags)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  c->SetBlend(IBlend(EBlend::SrcOver, 0.6f));
  // Disabling forces the blend weight to 0.25 whatever was set before. Enabling restores 1, not
  // the 0.6 set earlier.
  c->SetDisabled(true);
  EXPECT_FLOAT_EQ(c->GetBlend().mWeight, 0.25f);
  c->SetDisabled(false);
  EXPECT_FLOAT_EQ(c->GetBlend().mWeight, 1.f);

  c->SetClean();
  c->OnMouseOut(); // never was over: nothing
  EXPECT_FALSE(c->IsDirty());
  // Only the first OnMouseOver marks the control dirty; a further move while already over it does
  // not.
  c->OnMouseOver(1, 1, IMouseMod());
  EXPECT_TRUE(c->IsDirty());
  c->SetClean();
  c->OnMouseOver(2, 2, IMouseMod());
  EXPECT_FALSE(c->IsDirty());
}

TEST(Control, AnimationProgressRunsPastOne)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  // Before any animation the progress is 0. Afterwards it is the time elapsed divided by the
  // duration, 100 / 200 = 0.5, and it keeps growing past 1 instead of stopping there.
  EXPECT_DOUBLE_EQ(c->GetAnimationProgress(), 0.0);
  c->SetAnimation([](IControl*) {}, 200);
  editor.ui.AdvanceMs(100);
  EXPECT_NEAR(c->GetAnimationProgress(), 0.5, 1e-9);
  editor.ui.AdvanceMs(200);
  EXPECT_GT(c->GetAnimationProgress(), 1.0);
  c->SetAnimation([](IControl*) {}, 0);
  EXPECT_GT(c->GetAnimationProgress(), 1.0); // a phase without length is over, not NaN
}

TEST(Control, SnapToMouseAndHighlight)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 100, 100), 1);
  editor.ui.AttachControl(c);
  // Horizontally, 12.345 across a 100-wide rectangle is 0.12345. The expected 0.123 shows a
  // further rounding to three decimals.
  c->SnapToMouse(12.345f, 0, EDirection::Horizontal, c->GetRect());
  EXPECT_NEAR(c->GetValue(0), 0.123, 1e-12);
  // Vertical position counts upward from the bottom edge. y = 100 is the bottom and gives 0, while
  // y = -20, above the top, is clamped to 1.
  c->SnapToMouse(0, 100, EDirection::Vertical, c->GetRect());
  EXPECT_DOUBLE_EQ(c->GetValue(0), 0.0);
  c->SnapToMouse(0, -20, EDirection::Vertical, c->GetRect());
  EXPECT_DOUBLE_EQ(c->GetValue(0), 1.0);

  c->SetPTParameterHighlight(true, 7);
  editor.ui.ClearOps();
  // The highlight is drawn as exactly one path fill.
  c->DrawPTHighlight(editor.ui);
  ASSERT_EQ(editor.ui.OpsNamed("PathFill").size(), 1u);
  EXPECT_EQ(editor.ui.OpsNamed("PathFill")[0].args[1], 255); // still red
}

TEST(Control, PromptsStayClosedByDefault)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10), 1);
  editor.ui.AttachControl(c);
  c->SetClean();
  // A mouse down with only the second modifier flag set changes nothing on the base control.
  c->OnMouseDown(1, 1, IMouseMod(false, true));
  EXPECT_FALSE(c->IsDirty());
}

// ---- Knob ----

class KnobTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Parameter 0 is continuous over 0..1 in steps of 0.001. Parameter 1 is stepped over 0..10 in
    // whole steps.
    editor.dlg.GetParam(0)->InitDouble("Input", 0.0, 0.0, 1.0, 0.001);
    editor.dlg.GetParam(1)->InitDouble("Stepped", 0.0, 0.0, 10.0, 1.0, "", kFlagStepped);
    knob = static_cast<Knob*>(editor.ui.AttachControl(new Knob(IRECT(0, 0, 50, 50), 0)));
    stepped = static_cast<Knob*>(editor.ui.AttachControl(new Knob(IRECT(60, 0, 110, 50), 1)));
  }

  // Sets a start value, then runs one press, one drag by dY and one release at the origin. Only
  // the vertical movement dY is passed.
  double DragFrom(Knob* k, double start, float dY, IMouseMod mod = kLeft)
  {
    k->SetValue(start);
    k->OnMouseDown(0, 0, mod);
    k->OnMouseDrag(0, 0, 0, dY, mod);
    k->OnMouseUp(0, 0, mod);
    return k->GetValue(0);
  }

  Editor editor;
  Knob* knob = nullptr;
  Knob* stepped = nullptr;
};

TEST_F(KnobTest, DragGearingAndFineControl)
{
  // Twenty units up raise the value by 0.1, so the full range takes 200 units. Either fine
  // modifier makes it 2000 units (a rise of 0.01). 300 units down overshoots and is clamped to 0.
  EXPECT_NEAR(DragFrom(knob, 0.5, -20), 0.6, 1e-12);
  EXPECT_NEAR(DragFrom(knob, 0.5, -20, kShift), 0.51, 1e-12);
  EXPECT_NEAR(DragFrom(knob, 0.5, -20, kControl), 0.51, 1e-12);
  EXPECT_DOUBLE_EQ(DragFrom(knob, 0.5, 300), 0.0);
}

TEST_F(KnobTest, SteppedDragAccumulatesUntilTheNextStep)
{
  // With 200 units per range, 8 units are 0.04 and 4 more are 0.02. The movement is kept across
  // drags, so the second drag reaches 5.6 from the start rather than 5.2 from the snapped 5.
  stepped->SetValue(0.5);
  stepped->OnMouseDown(0, 0, kLeft);
  stepped->OnMouseDrag(0, 0, 0, -8, kLeft); // 0.04 of the range: plain 5.4 snaps back to 5
  EXPECT_DOUBLE_EQ(stepped->GetValue(0), 0.5);
  stepped->OnMouseDrag(0, 0, 0, -4, kLeft); // 0.02 more: 5.6 snaps to 6
  EXPECT_DOUBLE_EQ(stepped->GetValue(0), 0.6);
  stepped->OnMouseUp(0, 0, kLeft);
}

TEST_F(KnobTest, DragHidesAndShowsTheCursor)
{
  editor.ui.ClearOps();
  DragFrom(knob, 0.5, -1);
  const std::vector<Op> cursor = editor.ui.OpsNamed("HideMouseCursor");
  ASSERT_EQ(cursor.size(), 2u);
  // The first argument is 1 when the cursor is hidden at the press and 0 when it is shown again at
  // the release. The second argument is 1 both times.
  EXPECT_EQ(cursor[0].args, (std::vector<double>{1, 1}));
  EXPECT_EQ(cursor[1].args, (std::vector<double>{0, 1}));
}

TEST_F(KnobTest, WheelSteps)
{
  struct Case
  {
    bool isStepped;
    double start;
    float d;
    IMouseMod mod;
    double expected;
  };
  // On the continuous knob one wheel unit moves 0.01 (0.5 gives 0.005), or 0.001 with the fine
  // modifier, and the value stops at 1. On the stepped knob any positive or negative amount moves
  // exactly one step of 0.1, and zero moves none.
  const Case cases[] = {
    {false, 0.2, 0.5f, IMouseMod(), 0.205},
    {false, 0.2, 0.5f, kControl, 0.2005},
    {false, 1.0, 3.f, IMouseMod(), 1.0},
    {true, 0.3, 0.1f, IMouseMod(), 0.4},
    {true, 0.3, -7.f, IMouseMod(), 0.2},
    {true, 0.3, 0.f, IMouseMod(), 0.3},
  };
  for (const Case& c : cases)
  {
    Knob* k = c.isStepped ? stepped : knob;
    k->SetValue(c.start);
    editor.dlg.mHostCalls.clear();
    k->OnMouseWheel(0, 0, c.mod, c.d);
    EXPECT_NEAR(k->GetValue(0), c.expected, 1e-12);
    EXPECT_EQ(editor.dlg.mHostCalls.size(), 1u); // every wheel event is sent, even one that changes nothing
  }
}

// ---- Switch ----

TEST(SwitchBase, StepsAndWraps)
{
  struct Case
  {
    int states;
    std::vector<double> sequence;
  };
  // Starting from 0, each click adds 1 / (states - 1) and wraps from the last state back to 0.
  const Case cases[] = {
    {2, {1, 0, 1}},
    {3, {0.5, 1, 0}},
    {4, {1.0 / 3, 2.0 / 3, 1.0, 0}},
  };
  for (const Case& c : cases)
  {
    Switch sw(IRECT(0, 0, 10, 10), -1, nullptr, c.states);
    for (double expected : c.sequence)
    {
      sw.OnMouseDown(0, 0, kLeft);
      EXPECT_NEAR(sw.GetValue(0), expected, 1e-12) << c.states << " states";
    }
  }
}

TEST(SwitchBase, TenStatesReachTheLastStateDespiteRounding)
{
  Switch sw(IRECT(0, 0, 10, 10), -1, nullptr, 10);
  // Nine steps of 1/9 must land exactly on 1.0 despite accumulated rounding, and the tenth click
  // wraps to 0.
  for (int i = 0; i < 9; ++i)
    sw.OnMouseDown(0, 0, kLeft);
  EXPECT_DOUBLE_EQ(sw.GetValue(0), 1.0);
  sw.OnMouseDown(0, 0, kLeft);
  EXPECT_DOUBLE_EQ(sw.GetValue(0), 0.0);

  Switch outside(IRECT(0, 0, 10, 10), -1, nullptr, 2);
  // 0.3 lies between the two states, and one click still takes it to 0, not to the upper state.
  outside.SetValue(0.3);
  outside.OnMouseDown(0, 0, kLeft);
  EXPECT_DOUBLE_EQ(outside.GetValue(0), 0.0);
}

TEST(SwitchBase, StatesComeFromTheParameterAtAttachment)
{
  Editor editor;
  editor.dlg.GetParam(4)->InitInt("Mode", 0, 0, 3);
  auto* sw = static_cast<Switch*>(editor.ui.AttachControl(new Switch(IRECT(0, 0, 10, 10), 4, nullptr, 2)));
  // The int parameter's range 0..3 gives four states, overriding the 2 passed to the constructor.
  EXPECT_EQ(sw->GetNumStates(), 4);
  // State indices out of range read as enabled and are ignored when set.
  EXPECT_FALSE(sw->GetStateDisabled(5));
  sw->SetStateDisabled(1, true);
  EXPECT_TRUE(sw->GetStateDisabled(1));
  sw->SetStateDisabled(9, true); // outside: nothing
  // The switch treats a double click as a single click.
  EXPECT_TRUE(sw->GetMouseDblAsSingleClick());
}

// ---- Bitmap controls ----

TEST(BitmapControls, FrameFollowsTheValue)
{
  // A vertical strip of 61 frames, each 48 × 48.
  const IBitmap strip = Strip(48, 61 * 48, 61);
  IBitmapControl c(0, 0, strip, -1);
  struct Case
  {
    double value;
    int frame;
  };
  // Frames are numbered from 1: the frame is 1 plus the value times 60, rounded with halves up.
  // 0.5/60 is half a frame, so it gives frame 2 and anything just under it gives frame 1. Values
  // outside 0..1 are clamped to the end frames.
  const Case cases[] = {{0.0, 1}, {0.5, 31}, {1.0, 61}, {0.5 / 60, 2}, {0.5 / 60 - 1e-9, 1}, {1.5, 61}, {-0.5, 1}};
  for (const Case& k : cases)
  {
    c.SetValue(k.value);
    EXPECT_EQ(c.FrameForValue(), k.frame) << k.value;
  }
  // A single-frame bitmap always shows frame 1.
  IBitmapControl background(0, 0, Strip(171, 596, 1), -1);
  background.SetValue(0.7);
  EXPECT_EQ(background.FrameForValue(), 1);
}

TEST(BitmapControls, DrawsTheFrameCentredWithTheControlsBlend)
{
  Editor editor;
  auto* needle = new IBitmapControl(26, 384, Strip(40, 60 * 20, 60), 7);
  editor.ui.AttachControl(needle);
  // The control's rectangle is one frame, 40 × 20, placed at the given corner.
  EXPECT_EQ(needle->GetRect(), IRECT(26, 384, 66, 404));
  needle->SetValue(0.5);
  needle->SetDisabled(true);
  editor.ui.ClearOps();
  // The recorded draw holds the rectangle, the source offset (0, 600) and the disabled blend
  // weight 0.25.
  needle->Draw(editor.ui);
  const std::vector<Op> draws = editor.ui.OpsNamed("DrawBitmap");
  ASSERT_EQ(draws.size(), 1u);
  // Frame 31 of 60 (halves round up) starts 30 frames of 20 down the strip.
  EXPECT_EQ(draws[0].args, (std::vector<double>{26, 384, 66, 404, 0, 600, 0.25}));
}

TEST(BitmapControls, SwitchStepsByItsFramesAndCentres)
{
  struct Case
  {
    int frames;
    std::vector<double> sequence;
  };
  // Each click steps by 1 / (frames - 1) and wraps. A single-frame strip still toggles between 0
  // and 1.
  const Case cases[] = {
    {2, {1.0, 0.0}},
    {3, {0.5, 1.0, 0.0}},
    {1, {1.0, 0.0}},
  };
  for (const Case& c : cases)
  {
    IBSwitchControl sw(0, 0, Strip(20, 20 * c.frames, c.frames), -1);
    for (double expected : c.sequence)
    {
      sw.OnMouseDown(0, 0, kLeft);
      EXPECT_DOUBLE_EQ(sw.GetValue(0), expected) << c.frames << " frames";
    }
  }
  IBSwitchControl eleven(0, 0, Strip(20, 220, 11), -1);
  // The value just below 1 counts as the last of the 11 states, so the click wraps it to 0.
  eleven.SetValue(0.9999999999999999);
  eleven.OnMouseDown(0, 0, kLeft);
  EXPECT_DOUBLE_EQ(eleven.GetValue(0), 0.0);

  // Given a rectangle, the control takes one 40 × 20 frame centred in it, 30 from the left and 40
  // from the top of the 100 × 100 area.
  IBSwitchControl centred(IRECT(0, 0, 100, 100), Strip(40, 40, 2), -1);
  EXPECT_EQ(centred.GetRect(), IRECT(30, 40, 70, 60));
}

TEST(BitmapControls, KnobSizeIsOneFrameOfAHorizontalStrip)
{
  // A horizontal strip 61 × 30 wide and 30 high gives one 30 × 30 frame at the given corner.
  IBKnobControl knob(12, 531, Strip(61 * 30, 30, 61, true), 0);
  EXPECT_EQ(knob.GetRect(), IRECT(12, 531, 42, 561));
}

TEST(BitmapControls, EmptyBitmapDrawsNothingAndDividesByNothing)
{
  Editor editor;
  auto* knob = new IBKnobControl(10, 10, IBitmap(), 0);
  editor.ui.AttachControl(knob);
  // An empty bitmap gives a zero-size rectangle and no bitmap draw.
  EXPECT_EQ(knob->GetRect(), IRECT(10, 10, 10, 10));
  editor.ui.ClearOps();
  knob->Draw(editor.ui);
  EXPECT_TRUE(editor.ui.OpsNamed("DrawBitmap").empty());
}

// ---- Bitmap controls: redraw only when the picture changes ----

namespace {

/** One tick of the redraw poll: what it found dirty (padded rectangles), drawn as the platform draws it. */
std::vector<IRECT> Tick(RecordingGraphics& ui)
{
  IRECTList rects;
  // IsDirty fills rects with the dirty regions. Controls are cleaned before drawing, so anything
  // marked dirty during Draw is left for the next tick.
  if (ui.IsDirty(rects))
  {
    ui.SetAllControlsClean();
    ui.Draw(rects);
  }
  // The regions are copied out so a test can compare them; an empty result means nothing was
  // redrawn.
  std::vector<IRECT> found;
  for (int i = 0; i < rects.Size(); ++i)
    found.push_back(rects.Get(i));
  return found;
}

} // namespace

TEST(BitmapControls, AFrameStripControlIsRedrawnOnlyWhenItsPictureChanges)
{
  struct Step
  {
    const char* what;
    std::function<void(RecordingGraphics&, IControl&)> act;
    bool redrawn;
  };
  // A 61-frame strip: frame k shows values within 1/120 of (k - 1) / 60.
  const Step steps[] = {
    {"a host value within the frame shown", [](RecordingGraphics&, IControl& c) { c.SetValueFromDelegate(0.301, 0); }, false},
    {"another one", [](RecordingGraphics&, IControl& c) { c.SetValueFromDelegate(0.3049, 0); }, false},
    {"a value one frame on", [](RecordingGraphics&, IControl& c) { c.SetValueFromDelegate(0.32, 0); }, true},
    {"there and back before a tick", [](RecordingGraphics&, IControl& c) {
       c.SetValueFromDelegate(0.9, 0);
       c.SetValueFromDelegate(0.321, 0);
     }, false},
    {"the mouse coming over it", [](RecordingGraphics&, IControl& c) { c.OnMouseOver(1, 1, kLeft); }, false},
    {"every control to be drawn anew", [](RecordingGraphics& ui, IControl&) { ui.SetAllControlsDirty(); }, true},
    {"disabled", [](RecordingGraphics&, IControl& c) { c.SetDisabled(true); }, true},
    {"enabled", [](RecordingGraphics&, IControl& c) { c.SetDisabled(false); }, true},
    {"hidden", [](RecordingGraphics&, IControl& c) { c.Hide(true); }, true},
    {"a value while hidden", [](RecordingGraphics&, IControl& c) { c.SetValueFromDelegate(0.322, 0); }, true},
    {"shown anew", [](RecordingGraphics&, IControl& c) { c.Hide(false); }, true},
    {"moved and marked", [](RecordingGraphics&, IControl& c) {
       c.SetPosition(30, 400);
       c.SetDirty(false, -1);
     }, true},
    {"the editor resized", [](RecordingGraphics& ui, IControl&) { ui.Resize(171, 596, 1.5f); }, true},
    {"the screen rescaled", [](RecordingGraphics& ui, IControl&) { ui.SetScreenScale(2.f); }, true},
    {"nothing at all", [](RecordingGraphics&, IControl&) {}, false},
  };

  // Both kinds of 61-frame control go through the same steps, each in a fresh editor.
  const std::function<IControl*()> makers[] = {
    [] { return new IBitmapControl(26, 384, Strip(40, 61 * 20, 61), 7); },
    [] { return new IBKnobControl(50, 287, Strip(30, 61 * 30, 61), 3); },
  };
  for (const auto& make : makers)
  {
    Editor editor;
    // A panel below it, as in an editor (the control at list index 0 is drawn even while hidden).
    editor.ui.AttachControl(new IBitmapControl(0, 0, Strip(171, 596, 1), -1));
    IControl* control = editor.ui.AttachControl(make());
    // 0.3 is 18 sixtieths, so frame 19. In the steps, 0.301 and 0.3049 still round to frame 19,
    // and 0.32 (19.2) rounds to frame 20. 0.321 after 0.9 ends on frame 20 again, so only the net
    // change between ticks counts.
    control->SetValueFromDelegate(0.3, 0);
    Tick(editor.ui);
    for (const Step& step : steps)
    {
      step.act(editor.ui, *control);
      const std::vector<IRECT> drawn = Tick(editor.ui);
      EXPECT_EQ(!drawn.empty(), step.redrawn) << step.what;
      // For the one-frame step, the redrawn region must be only this control's rectangle, padded
      // by 0.75 and pixel-aligned, and not the panel below it.
      if (!drawn.empty() && std::string(step.what).find("frame on") != std::string::npos)
      {
        EXPECT_EQ(drawn, std::vector<IRECT>{control->GetRect().Padded(0.75f).PixelAligned(1.f)})
          << "only the control's own place";
      }
    }
  }
}

TEST(BitmapControls, ASwitchClickThatKeepsItsFrameStillReachesTheHost)
{
  // Three states on a two-frame strip: the middle state shows the last frame, as the last state does.
  Editor editor;
  // Three states on the range 0..2. On two frames the value 0.5 rounds up to frame 2, as 1.0 does.
  editor.dlg.GetParam(8)->InitInt("Mode", 0, 0, 2);
  auto* sw = static_cast<IBSwitchControl*>(editor.ui.AttachControl(new IBSwitchControl(3, 348, Strip(20, 40, 2), 8)));
  sw->SetValueFromDelegate(0.5, 0);
  Tick(editor.ui);
  editor.dlg.mHostCalls.clear();
  // 1.0 keeps frame 2, so the host still gets the value but the tick finds nothing to redraw. 0.0
  // moves to frame 1 and is redrawn.
  sw->SetValueFromUserInput(1.0, 0);
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 8 1.0000"});
  EXPECT_TRUE(Tick(editor.ui).empty()) << "frame 2 before and after";
  sw->SetValueFromUserInput(0.0, 0);
  EXPECT_FALSE(Tick(editor.ui).empty());
}

TEST(BitmapControls, AKnobDragWithinOneFrameReachesTheHostWithoutARedraw)
{
  Editor editor;
  auto* knob = static_cast<IBKnobControl*>(editor.ui.AttachControl(new IBKnobControl(50, 287, Strip(30, 61 * 30, 61), 3)));
  // 0.3 shows frame 19. The single pixel below gives 0.3 + 1/1200, which is sent as 0.3008.
  knob->SetValueFromDelegate(0.3, 0);
  Tick(editor.ui);
  editor.dlg.mHostCalls.clear();
  // Shift: ten times finer; one pixel up is 1/1200 of the range, well inside frame 19's 1/60.
  knob->OnMouseDown(60, 300, kShift);
  knob->OnMouseDrag(60, 299, 0, -1, kShift);
  knob->OnMouseUp(60, 299, kShift);
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 3 0.3008"});
  EXPECT_TRUE(Tick(editor.ui).empty());
  for (int i = 0; i < 20; ++i) // a sixtieth further: the next frame
    knob->OnMouseDrag(60, 299, 0, -1, kShift);
  // After 21 pixels the value is 0.3 + 21/1200 = 0.3175, or 19.05 sixtieths, which rounds to frame
  // 20.
  EXPECT_FALSE(Tick(editor.ui).empty());
}

TEST(BitmapControls, ADrawClippedToANeighboursRegionLeavesThePictureToBeDrawnWhole)
{
  struct Case
  {
    const char* what;
    IRECT region; // the neighbour's redrawn region; the control's own place is (26, 384, 66, 404)
    bool whole;
  };
  // Each side three times: cut off by half, by one pixel (its padding is no part of the picture), and a neighbour
  // ending exactly at the edge, so that only the padding beyond it is drawn (an edge compared with the opposite
  // edge counts that as whole).
  const Case cases[] = {
    {"the left half cut off", IRECT(46, 384, 66, 404), false},
    {"the right half cut off", IRECT(26, 384, 46, 404), false},
    {"the upper half cut off", IRECT(26, 394, 66, 404), false},
    {"the lower half cut off", IRECT(26, 384, 66, 394), false},
    {"one pixel cut off at the left", IRECT(27, 384, 66, 404), false},
    {"one pixel cut off at the right", IRECT(26, 384, 65, 404), false},
    {"one pixel cut off at the top", IRECT(26, 385, 66, 404), false},
    {"one pixel cut off at the bottom", IRECT(26, 384, 66, 403), false},
    {"a neighbour ending at its left edge", IRECT(0, 384, 26, 404), false},
    {"a neighbour starting at its right edge", IRECT(66, 384, 100, 404), false},
    {"a neighbour ending at its top edge", IRECT(26, 300, 66, 384), false},
    {"a neighbour starting at its bottom edge", IRECT(26, 404, 66, 500), false},
    {"a region exactly its place", IRECT(26, 384, 66, 404), true},
    {"a region around its place", IRECT(0, 300, 100, 500), true},
  };
  for (const Case& c : cases)
  {
    Editor editor;
    auto* needle = static_cast<IBitmapControl*>(
      editor.ui.AttachControl(new IBitmapControl(26, 384, Strip(40, 61 * 20, 61), 7)));
    Tick(editor.ui);
    // Its value moves without a word (no SetDirty); then a neighbour's region redraws it, or a part of it.
    needle->SetValue(0.5, 0);
    IRECTList part;
    part.Add(c.region);
    editor.ui.ClearOps();
    // Only the neighbour's region is drawn, and whether it covered the whole control decides
    // ShowsCurrentPicture.
    editor.ui.Draw(part);
    ASSERT_EQ(editor.ui.OpsNamed("DrawBitmap").size(), 1u) << c.what << ": the region reaches the control";
    EXPECT_EQ(needle->ShowsCurrentPicture(), c.whole) << c.what;
    // After a whole draw with the new value, the late SetDirty brings no redraw. After a partial
    // draw, the tick repaints the control.
    needle->SetDirty(false, -1);
    EXPECT_EQ(Tick(editor.ui).empty(), c.whole)
      << c.what << (c.whole ? ": the new frame is on screen already" : ": a part still shows the old frame");
  }
}
