// Tests of input dispatch: hit testing, capture, host edit gestures, hover, double clicks, keys and drag resize.
#include "Graphics/IControlBases.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

// Modifiers for a left-button press and a right-button press; the right one is what turns a press
// on a parameter's control into a host menu request below.
const IMouseMod kLeft(true, false);
const IMouseMod kRight(false, true);

// Each test starts with two controls, the background at index 0 and the knob at index 1, which are
// the indices the hit tests below expect.
class InputTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A default of 0 in -12..12 normalises to (0 + 12) / 24 = 0.5, the value the double-click
    // reset expects.
    editor.dlg.GetParam(3)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.1);
    // The background covers the whole 171 x 596 editor, so any point not over a later control hits
    // index 0.
    background = Attach(new ProbeControl(IRECT(0, 0, 171, 596)));
    knob = Attach(new ProbeControl(IRECT(10, 10, 50, 50), 3));
  }

  ProbeControl* Attach(ProbeControl* control) { return static_cast<ProbeControl*>(editor.ui.AttachControl(control)); }

  Editor editor;
  ProbeControl* background = nullptr;
  ProbeControl* knob = nullptr;
};

/** A handle in the editor's corner that starts the drag resize, as the corner resizer does. */
class TestHandle : public ProbeControl
{
public:
  using ProbeControl::ProbeControl;
  // The press is recorded first, then drag resize starts, so the drags that follow resize the
  // engine instead of reaching this control.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    ProbeControl::OnMouseDown(x, y, mod);
    GetUI()->StartDragResize();
  }
};

// An empty Draw is all this switch needs to be attached; pressing and releasing it flips its value
// between 0 and 1.
struct Switch : ISwitchControlBase
{
  using ISwitchControlBase::ISwitchControlBase;
  void Draw(Graphics&) override {}
};

} // namespace

// A press captures the knob and begins the edit of parameter 3; the release ends it wherever the
// pointer is.
TEST_F(InputTest, PressAndReleaseBracketOneHostEdit)
{
  editor.ui.MouseDown(20, 20);
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"begin 3"});
  EXPECT_EQ(knob->mCalls.back(), "OnMouseDown");
  EXPECT_TRUE(editor.ui.ControlIsCaptured(knob));

  editor.ui.MouseUp(160, 500); // released anywhere
  EXPECT_EQ(knob->mCalls.back(), "OnMouseUp");
  EXPECT_EQ(editor.dlg.mHostCalls, (std::vector<std::string>{"begin 3", "end 3"}));
  EXPECT_FALSE(editor.ui.ControlIsCaptured(knob));
}

TEST_F(InputTest, RightPressOnAParameterOpensTheHostMenuInstead)
{
  // The resize makes host calls of its own, so they are cleared before the press is checked.
  editor.ui.Resize(171, 596, 1.5f);
  editor.dlg.mHostCalls.clear();
  editor.ui.MouseDown(20, 21, kRight);
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
  EXPECT_EQ(knob->Count("OnMouseDown"), 0);
  EXPECT_FALSE(editor.ui.ControlIsCaptured(knob));
  // The menu is asked for at the point times the draw scale: 20 * 1.5 = 30 and 21 * 1.5 = 31.5,
  // taken as 31.
  EXPECT_EQ(editor.dlg.mContextMenus, (std::vector<int>{3, 30, 31}));
  EXPECT_EQ(editor.ui.GetPromptMenu().NItems(), 0);
}

TEST_F(InputTest, RightPressWithoutAParameterIsAPress)
{
  editor.ui.MouseDown(100, 300, kRight);
  EXPECT_EQ(background->Count("OnMouseDown"), 1);
  EXPECT_TRUE(editor.dlg.mContextMenus.empty());
}

// Index 0 takes presses, but a hover query skips it and answers -1.
TEST_F(InputTest, BackgroundTakesPressesButIsNeverHovered)
{
  editor.ui.EnableMouseOver(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(100, 300, false), 0);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(100, 300, true), -1);
  EXPECT_FALSE(editor.ui.OnMouseOver(100, 300, IMouseMod()));
  EXPECT_EQ(background->Count("OnMouseOver"), 0);
}

TEST_F(InputTest, HitTestingSkipsHiddenIgnoredAndDisabledControls)
{
  auto* over = Attach(new ProbeControl(IRECT(10, 10, 50, 50)));
  // Control 2 is the later of two overlapping controls and wins the hit test.
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20), 2); // the later of two overlapping controls wins
  over->Hide(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20), 1);
  over->Hide(false);
  over->SetIgnoreMouse(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20), 1);

  // A disabled knob lets the hit fall through to the background unless it asks for mouse events
  // while disabled, and hovering needs a flag of its own.
  knob->SetDisabled(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20), 0);
  knob->SetMouseEventsWhenDisabled(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20), 1);
  editor.ui.EnableMouseOver(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20, true), -1);
  knob->SetMouseOverWhenDisabled(true);
  EXPECT_EQ(editor.ui.GetMouseControlIdx(20, 20, true), 1);
}

// Every move over the same control sends OnMouseOver again; a move onto the background returns
// false and sends one OnMouseOut.
TEST_F(InputTest, HoverEntersLeavesAndRepeats)
{
  editor.ui.EnableMouseOver(true);
  EXPECT_TRUE(editor.ui.OnMouseOver(20, 20, IMouseMod()));
  EXPECT_TRUE(editor.ui.OnMouseOver(21, 20, IMouseMod()));
  EXPECT_EQ(knob->Count("OnMouseOver"), 2);
  EXPECT_TRUE(knob->GetMouseIsOver());
  EXPECT_EQ(editor.ui.GetMouseOverIdx(), 1);

  EXPECT_FALSE(editor.ui.OnMouseOver(100, 300, IMouseMod()));
  EXPECT_EQ(knob->Count("OnMouseOut"), 1);
  EXPECT_EQ(editor.ui.GetMouseOver(), nullptr);

  editor.ui.OnMouseOver(20, 20, IMouseMod());
  editor.ui.SetMouseCursor(ECursor::Hand);
  // OnMouseOut clears the hovered control and its index but keeps the cursor shape.
  editor.ui.OnMouseOut();
  EXPECT_EQ(editor.ui.GetMouseOver(), nullptr);
  EXPECT_EQ(editor.ui.GetMouseOverIdx(), -1);
  EXPECT_FALSE(knob->GetMouseIsOver());
  EXPECT_EQ(editor.ui.GetMouseCursor(), ECursor::Hand); // remembered for when the mouse comes back
}

// The corner resizer is hovered even with hover tracking off, so that it can show its state.
TEST_F(InputTest, WithoutHoverTrackingOnlyTheResizeHandleIsHovered)
{
  auto* handle = new TestHandle(IRECT(151, 576, 171, 596));
  editor.ui.AttachCornerResizer(handle);
  EXPECT_FALSE(editor.ui.OnMouseOver(20, 20, IMouseMod()));
  EXPECT_EQ(knob->Count("OnMouseOver"), 0);
  EXPECT_TRUE(editor.ui.OnMouseOver(160, 590, IMouseMod()));
  EXPECT_EQ(handle->Count("OnMouseOver"), 1);
}

TEST_F(InputTest, DragsReachTheCapturedControlOnlyWhenThePointerMoved)
{
  editor.ui.MouseDown(20, 20);
  // A drag with no movement (dx = dy = 0) is not passed to the captured control.
  editor.ui.MouseDrag(300, 300, 0, 0);
  EXPECT_EQ(knob->Count("OnMouseDrag"), 0);
  editor.ui.MouseDrag(300, 300, 0, -2);
  EXPECT_EQ(knob->Count("OnMouseDrag"), 1);
  editor.ui.OnMouseWheel(100, 300, IMouseMod(), 1.f); // the held control gets the wheel wherever the pointer is
  EXPECT_EQ(knob->Count("OnMouseWheel"), 1);
  EXPECT_EQ(background->Count("OnMouseWheel"), 0);
}

// While the knob is held, values from the host for its parameter are dropped; after the release
// they are applied.
TEST_F(InputTest, HostValuesAreIgnoredWhileTheMouseHoldsTheControl)
{
  editor.ui.MouseDown(20, 20);
  editor.dlg.SendParameterValueFromDelegate(3, 0.9, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(0), 0.0);
  editor.ui.MouseUp(20, 20);
  editor.dlg.SendParameterValueFromDelegate(3, 0.9, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(0), 0.9);
}

// One double click gives begin, value and end without leaving a capture, so the later MouseUp adds
// no second end.
TEST_F(InputTest, DoubleClickResetIsOneBracketedHostEdit)
{
  knob->SetValue(0.9);
  EXPECT_TRUE(editor.ui.OnMouseDblClick(20, 20, kLeft));
  EXPECT_EQ(knob->Count("OnMouseDblClick"), 1);
  EXPECT_DOUBLE_EQ(knob->GetValue(0), 0.5); // the default 0 of -12..12
  EXPECT_EQ(editor.dlg.mHostCalls, (std::vector<std::string>{"begin 3", "value 3 0.5000", "end 3"}));
  EXPECT_FALSE(editor.ui.ControlIsCaptured(knob));
  editor.ui.MouseUp(20, 20);
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));

  // A fresh editor has no control at (5, 5), so the double click is not handled.
  EXPECT_FALSE(Editor().ui.OnMouseDblClick(5, 5, kLeft)); // nothing under the pointer
}

// The first press and release take the switch from 0 to 1, and the double click acts as a second
// press that sets it back to 0.
TEST_F(InputTest, DoubleClickOnASwitchIsASecondPress)
{
  auto* sw = static_cast<Switch*>(editor.ui.AttachControl(new Switch(IRECT(60, 60, 80, 80), -1)));
  editor.ui.MouseDown(70, 70);
  editor.ui.MouseUp(70, 70);
  EXPECT_DOUBLE_EQ(sw->GetValue(0), 1.0);
  editor.ui.OnMouseDblClick(70, 70, kLeft);
  editor.ui.MouseUp(70, 70);
  EXPECT_DOUBLE_EQ(sw->GetValue(0), 0.0);
}

// Dropping the capture early must not lose the end of the edit, or the host would be left inside
// an open gesture.
TEST_F(InputTest, CaptureDroppedBeforeTheReleaseStillEndsTheHostEdit)
{
  // A resize (a restored state, the resize handle) while the knob is held.
  editor.ui.MouseDown(20, 20);
  editor.ui.Resize(200, 600, 1.f);
  EXPECT_FALSE(editor.ui.ControlIsCaptured(knob));
  editor.ui.MouseUp(20, 20);
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));

  // The held control is removed.
  editor.dlg.mHostCalls.clear();
  editor.ui.MouseDown(20, 20);
  editor.ui.RemoveControl(knob);
  editor.ui.MouseUp(20, 20);
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
}

// Pointer 1 holds the knob (parameter 3) and pointer 2 right-presses the control of parameter 4 at
// scale 1, so the menu is asked for at (70, 20) and the knob's edit is ended first.
TEST_F(InputTest, HostMenuFromAnotherPointerEndsTheHeldEdit)
{
  editor.ui.EnableMultiTouch(true);
  auto* other = Attach(new ProbeControl(IRECT(60, 10, 100, 50), 4));
  editor.ui.OnMouseDown({RecordingGraphics::Pointer(20, 20, IMouseMod(true, false, false, false, false, 1))});
  editor.ui.OnMouseDown({RecordingGraphics::Pointer(70, 20, IMouseMod(false, true, false, false, false, 2))});
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
  EXPECT_EQ(editor.dlg.mContextMenus, (std::vector<int>{4, 70, 20}));
  EXPECT_FALSE(editor.ui.ControlIsCaptured(other));
}

// A cancelled touch is treated like a release: the capture goes and the edit ends.
TEST_F(InputTest, CancelledTouchEndsItsEdit)
{
  editor.ui.MouseDown(20, 20);
  editor.ui.OnTouchCancelled({RecordingGraphics::Pointer(20, 20, kLeft)});
  EXPECT_FALSE(editor.ui.ControlIsCaptured(knob));
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
}

// Pressing again while the knob is held must not open a nested gesture.
TEST_F(InputTest, ASecondPressOfAHeldControlBeginsNoSecondEdit)
{
  editor.ui.MouseDown(20, 20);
  editor.ui.MouseDown(20, 20);
  editor.ui.MouseUp(20, 20);
  EXPECT_EQ(editor.dlg.Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
}

// The order is the control under the pointer, then the key handler, then back to the host when
// neither takes the key; the background is never asked.
TEST_F(InputTest, KeysGoToTheControlThenTheHandler)
{
  const IKeyPress key("a", 'A');
  EXPECT_FALSE(editor.ui.OnKeyDown(20, 20, key)); // not handled, no handler: back to the host
  EXPECT_EQ(knob->Count("OnKeyDown"), 1);

  std::vector<std::string> handled;
  editor.ui.SetKeyHandlerFunc([&](const IKeyPress& k, bool isUp) {
    handled.push_back(std::string(isUp ? "up " : "down ") + k.utf8);
    return true;
  });
  EXPECT_TRUE(editor.ui.OnKeyDown(20, 20, key));
  EXPECT_TRUE(editor.ui.OnKeyDown(100, 300, key)); // over the background, which is never asked
  EXPECT_TRUE(editor.ui.OnKeyUp(100, 300, key));
  EXPECT_EQ(background->Count("OnKeyDown"), 0);
  EXPECT_EQ(handled, (std::vector<std::string>{"down a", "down a", "up a"}));

  // Once the knob takes 'A' itself, the handler is not called and its count stays at 3.
  knob->mHandledKey = 'A';
  EXPECT_TRUE(editor.ui.OnKeyDown(20, 20, key));
  EXPECT_EQ(handled.size(), 3u);
}

TEST_F(InputTest, ScaleDragTakesTheSmallerRatioAndSizeDragTheSize)
{
  // In scale mode the new scale is the drag position divided by the press position, and the
  // smaller of the two ratios is used.
  editor.ui.AttachCornerResizer(new TestHandle(IRECT(151, 576, 171, 596)), EUIResizerMode::Scale);
  editor.ui.MouseDown(170.9f, 595.9f);
  EXPECT_TRUE(editor.ui.GetResizingInProgress());
  // 256.35 / 170.9 = 1.5 across and 595.9 / 595.9 = 1.0 down, so the scale stays 1.
  editor.ui.MouseDrag(256.35f, 595.9f, 85.45f, 0);
  EXPECT_FLOAT_EQ(editor.ui.GetDrawScale(), 1.f); // min(1.5, 1.0)
  // 256.35 / 170.9 = 1.5 and 894 / 595.9 ≈ 1.5002 give 1.5.
  editor.ui.MouseDrag(256.35f, 894, 0, 298);
  EXPECT_NEAR(editor.ui.GetDrawScale(), 1.5f, 1e-4);
  editor.ui.MouseUp(256, 894);
  EXPECT_FALSE(editor.ui.GetResizingInProgress());

  Editor sized;
  // In size mode the editor takes the pointer position as its size at scale 1, with the fractions
  // dropped: 250.7 x 700.2 gives 250 x 700.
  sized.ui.AttachCornerResizer(new TestHandle(IRECT(151, 576, 171, 596)), EUIResizerMode::Size);
  sized.ui.MouseDown(165, 590);
  sized.ui.MouseDrag(250.7f, 700.2f, 85, 110);
  EXPECT_EQ(sized.ui.Width(), 250);
  EXPECT_EQ(sized.ui.Height(), 700);
  EXPECT_FLOAT_EQ(sized.ui.GetDrawScale(), 1.f);
}

// Without a recorded press position, or with a press at (0, 0), no ratio can be formed and the
// scale must stay 1.
TEST_F(InputTest, ScaleDragWithoutAPressPositionChangesNothing)
{
  editor.ui.AttachCornerResizer(new TestHandle(IRECT(151, 576, 171, 596)), EUIResizerMode::Scale);
  editor.ui.StartDragResize();
  editor.ui.OnMouseDrag({RecordingGraphics::Pointer(300, 300, kLeft)}); // no press seen: its position is still -1
  EXPECT_FLOAT_EQ(editor.ui.GetDrawScale(), 1.f);

  Editor atOrigin;
  atOrigin.ui.AttachControl(new TestHandle(IRECT(0, 0, 10, 10)));
  atOrigin.ui.MouseDown(0, 0);
  atOrigin.ui.MouseDrag(5, 5, 5, 5); // the scale would divide by zero
  EXPECT_FLOAT_EQ(atOrigin.ui.GetDrawScale(), 1.f);
}

TEST_F(InputTest, KeyboardNotesFollowTheOctaveKeys)
{
  std::vector<std::string> notes;
  editor.ui.SetQwertyMidiKeyHandlerFunc([&](const IMidiMsg& msg) {
    notes.push_back(std::string(msg.mStatus == 0x90 ? "on " : "off ") + std::to_string(msg.mData1));
  });
  // Keys go to the background area, which never takes keys, so they reach the keyboard-note
  // handling.
  auto press = [&](char key, bool up) {
    const IKeyPress k("", key);
    return up ? editor.ui.OnKeyUp(100, 300, k) : editor.ui.OnKeyDown(100, 300, k);
  };
  // 'A' plays note 48; 'X' raises the octave, so the next 'A' plays 60, and its release turns 60
  // off.
  EXPECT_TRUE(press('A', false));
  EXPECT_TRUE(press('X', false));
  EXPECT_TRUE(press('X', true));
  EXPECT_TRUE(press('A', false));
  EXPECT_TRUE(press('A', true));
  EXPECT_TRUE(press('Q', false)); // not a note key: answered all the same
  EXPECT_EQ(notes, (std::vector<std::string>{"on 48", "off 48", "on 60", "off 60"}));
  // The octave outlasts this test, so 'Z' takes it back down for the other tests of this process.
  press('Z', false); // back to the first octave for the other tests of this process
  press('A', true);
}

TEST_F(InputTest, GestureRegionsAnswerWhenNoControlWantsTheGesture)
{
  std::vector<std::string> calls;
  // A region only answers a pinch when no control under the point wants that gesture; a control's
  // own recognizer takes precedence.
  editor.ui.AttachGestureRecognizerToRegion(IRECT(100, 100, 150, 150), EGestureType::Pinch,
                                            [&](IControl* c, const IGestureInfo&) {
                                              calls.push_back(c ? "control" : "region");
                                            });
  EXPECT_TRUE(editor.ui.RespondsToGesture(120, 120));
  EXPECT_FALSE(editor.ui.RespondsToGesture(20, 20));
  knob->AttachGestureRecognizer(EGestureType::Pinch, [&](IControl*, const IGestureInfo&) { calls.push_back("knob"); });
  EXPECT_TRUE(editor.ui.RespondsToGesture(20, 20));

  IGestureInfo info;
  info.type = EGestureType::Pinch;
  info.x = 120;
  info.y = 120;
  editor.ui.OnGestureRecognized(info);
  info.x = 20;
  info.y = 20;
  editor.ui.OnGestureRecognized(info);
  EXPECT_EQ(calls, (std::vector<std::string>{"region", "knob"}));
  // One region is registered, and clearing the regions stops the response at (120, 120).
  EXPECT_EQ(editor.ui.GetRegisteredGestures().size(), 1u);
  editor.ui.ClearGestureRegions();
  EXPECT_FALSE(editor.ui.RespondsToGesture(120, 120));
}
