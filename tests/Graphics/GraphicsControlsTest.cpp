// Tests of the control list: attachment and tags, the fixed traversal order, removal, groups, peers and tooltips.
#include "support/RecordingGraphics.h"

#include "Graphics/IEngineControls.h"
#include "Graphics/IVectorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** A name that is written into a shared log when its control is deleted. */
struct Named
{
  // Base classes start in declaration order, so in NamedControl the probe is built before the
  // name.
  Named(const char* name, std::vector<std::string>& log) : mName(name), mLog(log) {}
  // The destructor is virtual so that deleting any control that is also Named still writes its
  // line to the log.
  virtual ~Named() { mLog.push_back("delete " + mName); }
  std::string mName;
  // Held by reference: the vector must outlive every Named that writes into it.
  std::vector<std::string>& mLog;
};

class NamedControl : public ProbeControl, public Named
{
public:
  NamedControl(const char* name, std::vector<std::string>& log, const IRECT& bounds = IRECT(0, 0, 10, 10),
               int paramIdx = -1)
  : ProbeControl(bounds, paramIdx), Named(name, log)
  {
  }
};

/** Named controls for the engine's text-entry and popup-menu slots. */
class NamedTextEntry : public RecordingTextEntry, public Named
{
public:
  NamedTextEntry(const char* name, std::vector<std::string>& log) : Named(name, log) {}
};

class NamedPopupMenu : public RecordingPopupMenuControl, public Named
{
public:
  NamedPopupMenu(const char* name, std::vector<std::string>& log) : Named(name, log) {}
};

// Each visited control is cast to Named and dereferenced, so this may only run while every control
// the engine visits is Named.
std::vector<std::string> VisitOrder(Graphics& ui)
{
  std::vector<std::string> order;
  ui.ForAllControlsFunc([&](IControl* control) { order.push_back(dynamic_cast<Named*>(control)->mName); });
  return order;
}

} // namespace

// Attaching returns the same pointer, runs the four setup callbacks in this order, and links the
// control to its editor, delegate and group.
TEST(ControlList, AttachmentInitialisesInOrder)
{
  Editor editor;
  auto* control = new ProbeControl(IRECT(0, 0, 10, 10));
  EXPECT_EQ(editor.ui.AttachControl(control, -1, "knobs"), control);
  EXPECT_EQ(control->mCalls, (std::vector<std::string>{"OnInit", "OnResize", "OnRescale", "OnAttached"}));
  EXPECT_EQ(control->GetUI(), &editor.ui);
  EXPECT_EQ(control->GetDelegate(), &editor.dlg);
  EXPECT_STREQ(control->GetGroup(), "knobs");
}

// A tag already in use makes AttachControl return null and delete the refused control, so the
// caller must not touch it afterwards.
TEST(ControlList, ATakenTagRefusesTheControlWithoutLeakingIt)
{
  Editor editor;
  int deleted = 0;
  auto* a = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* b = new ProbeControl(IRECT(0, 0, 10, 10));
  b->mDeleted = &deleted;
  EXPECT_EQ(editor.ui.AttachControl(a, 3), a);
  EXPECT_EQ(editor.ui.AttachControl(b, 3), nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(editor.ui.NControls(), 1);
  EXPECT_EQ(editor.ui.GetControlWithTag(3), a);

  // Tag -1 is never unique: all three are taken, and looking up -1 finds none of them.
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(editor.ui.AttachControl(new ProbeControl(IRECT(0, 0, 1, 1)), -1), nullptr);
  EXPECT_EQ(editor.ui.NControls(), 4);
  EXPECT_EQ(editor.ui.GetControlWithTag(-1), nullptr);
}

TEST(ControlList, TraversalOrderPutsTheHandleAndBubblesLast)
{
  std::vector<std::string> log; // outlives the editor, whose controls write into it when they go
  Editor editor;
  Graphics& ui = editor.ui;
  ui.AttachCornerResizer(new NamedControl("resizer", log));
  ui.AttachControl(new NamedControl("c1", log));
  ui.AttachBubbleControl(new NamedControl("bubble", log));
  ui.AttachControl(new NamedControl("c2", log));
  ui.AttachTextEntryControl(new NamedTextEntry("text", log));
  ui.AttachPopupMenuControl(new NamedPopupMenu("popup", log));
  // List controls come first in attach order, then the corner resizer, the text entry, the popup
  // menu and the bubble, whatever order they were attached in.
  EXPECT_EQ(VisitOrder(ui), (std::vector<std::string>{"c1", "c2", "resizer", "text", "popup", "bubble"}));

  std::vector<std::string> standard;
  // Only the two list controls are visited here; the special slots are skipped.
  ui.ForStandardControlsFunc([&](IControl* c) { standard.push_back(static_cast<NamedControl*>(c)->mName); });
  EXPECT_EQ(standard, (std::vector<std::string>{"c1", "c2"}));

  // A second corner resizer is refused and deleted at once; the first one stays.
  ui.AttachCornerResizer(new NamedControl("second resizer", log));
  EXPECT_EQ(log, std::vector<std::string>{"delete second resizer"});

  // Everything goes when the engine does: the special controls first, then the bubbles and the list, last first.
  log.clear();
  ui.RemoveAllControls();
  EXPECT_EQ(log, (std::vector<std::string>{"delete popup", "delete text", "delete resizer", "delete bubble",
                                           "delete c2", "delete c1"}));
}

// The panel background is inserted at index 0 even after c1, which moves c1 and c2 up one place.
TEST(ControlList, BackgroundGoesToIndexZero)
{
  std::vector<std::string> log; // outlives the editor, whose controls write into it when they go
  Editor editor;
  editor.ui.AttachControl(new NamedControl("c1", log));
  editor.ui.AttachPanelBackground(IPattern(COLOR_GRAY));
  editor.ui.AttachControl(new NamedControl("c2", log));
  ASSERT_EQ(editor.ui.NControls(), 3);
  EXPECT_EQ(static_cast<NamedControl*>(editor.ui.GetControl(1))->mName, "c1");
  EXPECT_EQ(static_cast<NamedControl*>(editor.ui.GetControl(2))->mName, "c2");
  // The background ignores the mouse and spans the editor's whole area, 171 by 596 in this editor.
  EXPECT_TRUE(editor.ui.GetControl(0)->GetIgnoreMouse());
  EXPECT_EQ(editor.ui.GetControl(0)->GetRect(), IRECT(0, 0, 171, 596));
}

// The SVG background takes index 0 in the same way and is still linked to the editor, with no
// parameter.
TEST(ControlList, SVGBackgroundGoesToIndexZeroOverTheEditor)
{
  std::vector<std::string> log; // outlives the editor, whose controls write into it when they go
  Editor editor;
  editor.ui.AttachControl(new NamedControl("c1", log));
  // This engine has no SVG parser: the document does not load, and the background draws nothing.
  editor.ui.AttachSVGBackground("missing.svg");
  ASSERT_EQ(editor.ui.NControls(), 2);
  EXPECT_EQ(static_cast<NamedControl*>(editor.ui.GetControl(1))->mName, "c1");
  const auto* background = dynamic_cast<ISVGControl*>(editor.ui.GetControl(0));
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->GetSVG().IsValid());
  EXPECT_EQ(background->GetRect(), IRECT(0, 0, 171, 596));
  EXPECT_EQ(background->GetParamIdx(), -1);
  EXPECT_EQ(background->GetUI(), &editor.ui);
  EXPECT_EQ(background->GetDelegate(), &editor.dlg);
}

/** A control drawn from paths in its style. */
class VectorProbe : public ProbeControl, public IVectorBase
{
public:
  using ProbeControl::ProbeControl;
};

// SetAllControlsClean comes first so that any dirty flag afterwards was set by the restyling.
TEST(ControlList, StyleAllVectorControlsStylesAndRedrawsTheListedVectorControlsOnly)
{
  Editor editor;
  auto* vector = new VectorProbe(IRECT(0, 0, 10, 10));
  auto* plain = new ProbeControl(IRECT(10, 0, 20, 10));
  // A vector control in a special slot shows that the restyling walks the list only.
  auto* bubble = new VectorProbe(IRECT(20, 0, 30, 10)); // a special control: not in the list
  editor.ui.AttachControl(vector);
  editor.ui.AttachControl(plain);
  editor.ui.AttachBubbleControl(bubble);
  editor.ui.SetAllControlsClean();

  // Roundness and foreground colour are both changed from the defaults so that each one can be
  // seen to arrive.
  IVStyle style = DEFAULT_STYLE;
  style.mRoundness = 0.5f;
  style.mColorSpec.mColors[kFG] = COLOR_RED;
  editor.ui.StyleAllVectorControls(style);
  EXPECT_EQ(vector->GetStyle().mRoundness, 0.5f);
  EXPECT_EQ(vector->GetStyle().mColorSpec.GetColor(kFG), COLOR_RED);
  EXPECT_TRUE(vector->IsDirty()) << "a restyled control is drawn again";
  EXPECT_FALSE(plain->IsDirty());
  EXPECT_EQ(bubble->GetStyle().mRoundness, DEFAULT_STYLE.mRoundness);
  EXPECT_FALSE(bubble->IsDirty());
}

// RemoveControls(1) keeps one control and deletes the rest from the end backwards, as the log
// order shows.
TEST(ControlList, RemoveControlsRemovesFromTheEndAndDirtiesAll)
{
  std::vector<std::string> log; // outlives the editor, whose controls write into it when they go
  Editor editor;
  for (const char* name : {"c0", "c1", "c2", "c3", "c4"})
    editor.ui.AttachControl(new NamedControl(name, log), name[1] - '0');
  editor.ui.SetAllControlsClean();
  editor.ui.RemoveControls(1);
  EXPECT_EQ(log, (std::vector<std::string>{"delete c4", "delete c3", "delete c2", "delete c1"}));
  EXPECT_EQ(editor.ui.NControls(), 1);
  // The control that stays is marked dirty, since the area under the removed ones must be drawn
  // again.
  EXPECT_TRUE(editor.ui.GetControl(0)->IsDirty());
  EXPECT_EQ(editor.ui.GetControlWithTag(2), nullptr);
  EXPECT_EQ(editor.ui.GetControlWithTag(0), editor.ui.GetControl(0));

  log.clear();
  // A count at or above the list size, an index past the end and an unknown tag each remove
  // nothing.
  editor.ui.RemoveControls(10); // nothing to remove
  editor.ui.RemoveControl(7);   // out of range
  editor.ui.RemoveControlWithTag(9);
  EXPECT_TRUE(log.empty());
  editor.ui.RemoveControlWithTag(0);
  EXPECT_EQ(log, std::vector<std::string>{"delete c0"});
}

// b is both hovered and captured by the press at (25, 5) before it is removed.
TEST(ControlList, RemovedControlIsForgottenByHoverAndCapture)
{
  Editor editor;
  editor.ui.EnableMouseOver(true);
  auto* a = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* b = new ProbeControl(IRECT(20, 0, 30, 10));
  editor.ui.AttachControl(a);
  editor.ui.AttachControl(b);
  editor.ui.OnMouseOver(25, 5, IMouseMod());
  EXPECT_EQ(editor.ui.GetMouseOver(), b);
  editor.ui.MouseDown(25, 5);
  // Removing b clears both the hovered control and its index, as well as the capture, so no later
  // event reaches a deleted control.
  editor.ui.RemoveControl(b);
  EXPECT_EQ(editor.ui.GetMouseOver(), nullptr);
  EXPECT_EQ(editor.ui.GetMouseOverIdx(), -1);
  EXPECT_FALSE(editor.ui.ControlIsCaptured(b));
  // The release of the press reaches nobody.
  editor.ui.MouseUp(25, 5);
  EXPECT_EQ(a->Count("OnMouseUp"), 0);
}

TEST(ControlList, GeometryCallsCheckTheirIndex)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  editor.ui.SetAllControlsClean();
  // Moving keeps the size: a 10 by 10 control placed at (20, 30) spans to (30, 40).
  editor.ui.SetControlPosition(0, 20, 30);
  EXPECT_EQ(c->GetRect(), IRECT(20, 30, 30, 40));
  EXPECT_TRUE(c->IsDirty());
  // Resizing keeps the top left corner: 5 by 6 from (20, 30) gives (20, 30, 25, 36).
  editor.ui.SetControlSize(0, 5, 6);
  EXPECT_EQ(c->GetRect(), IRECT(20, 30, 25, 36));
  // Setting bounds changes both the drawn rectangle and the target rectangle, as the check after
  // the ignored calls shows.
  editor.ui.SetControlBounds(0, IRECT(1, 2, 3, 4));
  EXPECT_EQ(c->GetTargetRect(), IRECT(1, 2, 3, 4));
  // Indices outside the list are ignored.
  editor.ui.SetControlPosition(3, 1, 1);
  editor.ui.SetControlSize(-1, 1, 1);
  editor.ui.SetControlBounds(1, IRECT(0, 0, 1, 1));
  EXPECT_EQ(c->GetRect(), IRECT(1, 2, 3, 4));
}

TEST(ControlList, GroupsAndParameterMatches)
{
  Editor editor;
  auto* grouped = new ProbeControl(IRECT(0, 0, 10, 10), 2);
  auto* ungrouped = new ProbeControl(IRECT(0, 0, 10, 10), {1, 2});
  editor.ui.AttachControl(grouped, -1, "eq");
  editor.ui.AttachControl(ungrouped);

  int visits = 0;
  // An empty group name matches nothing, not even the control attached without a group.
  editor.ui.ForControlInGroup("", [&](IControl*) { ++visits; });
  EXPECT_EQ(visits, 0);
  editor.ui.ForControlInGroup("eq", [&](IControl*) { ++visits; });
  EXPECT_EQ(visits, 1);

  // Parameter lookups match any of a control's linked parameters: hiding by 2 reaches both
  // controls, disabling by 1 only the one that also lists 1.
  editor.ui.HideControl(2, true);
  EXPECT_TRUE(grouped->IsHidden());
  EXPECT_TRUE(ungrouped->IsHidden());
  editor.ui.DisableControl(1, true);
  EXPECT_FALSE(grouped->IsDisabled());
  EXPECT_TRUE(ungrouped->IsDisabled());
}

TEST(ControlList, UserEditReachesPeersAtTheirFirstLinkedValue)
{
  Editor editor;
  auto* dragged = new ProbeControl(IRECT(0, 0, 10, 10), 4);
  auto* peer = new ProbeControl(IRECT(0, 0, 10, 10), 4);
  // Parameter 4 appears twice in this control's list, at values 1 and 2.
  auto* twoValues = new ProbeControl(IRECT(0, 0, 10, 10), {1, 4, 4});
  editor.ui.AttachControl(dragged);
  editor.ui.AttachControl(peer);
  editor.ui.AttachControl(twoValues);

  dragged->SetValue(0.6);
  // Marking value 0 dirty after the edit passes 0.6 on to the peers and to the host.
  dragged->SetDirty(true, 0);
  EXPECT_DOUBLE_EQ(peer->GetValue(0), 0.6);
  // Only the first value linked to parameter 4 is updated; value 2 keeps 0.
  EXPECT_DOUBLE_EQ(twoValues->GetValue(1), 0.6);
  EXPECT_DOUBLE_EQ(twoValues->GetValue(2), 0.0);
  // The host is told once about parameter 4, though three controls are linked to it.
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"value 4 0.6000"});
}

TEST(ControlList, TooltipsFromParameterNamesAndHoverFollowsTooltips)
{
  Editor editor;
  editor.dlg.GetParam(2)->InitDouble("Mid Gain", 0.0, -12.0, 12.0, 0.1);
  auto* linked = new ProbeControl(IRECT(0, 0, 10, 10), 2);
  auto* unlinked = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(linked);
  editor.ui.AttachControl(unlinked);
  // Each linked control takes its parameter's name as its tooltip; unlinked controls keep an empty
  // one.
  editor.ui.AssignParamNameToolTips();
  EXPECT_STREQ(linked->GetTooltip(), "Mid Gain");
  EXPECT_STREQ(unlinked->GetTooltip(), "");

  editor.ui.EnableTooltips(true);
  EXPECT_TRUE(editor.ui.MouseOverEnabled());
  // Turning tooltips on also turns mouse-over on, and turning them off leaves mouse-over on.
  editor.ui.EnableTooltips(false);
  EXPECT_TRUE(editor.ui.MouseOverEnabled());
}

TEST(ControlList, FrameTimeDisplayComesAndGoes)
{
  Editor editor;
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  editor.ui.AttachControl(c);
  editor.ui.ShowFPSDisplay(true);
  ASSERT_NE(editor.ui.GetFPSDisplayControl(), nullptr);
  // The display is 200 by 50, inset 10 from the top left corner.
  EXPECT_EQ(editor.ui.GetFPSDisplayControl()->GetRect(), IRECT(10, 10, 210, 60));
  editor.ui.SetAllControlsClean();
  editor.ui.ShowFPSDisplay(false);
  EXPECT_EQ(editor.ui.GetFPSDisplayControl(), nullptr);
  // Hiding the display dirties the other controls and resets the hovered index to -1.
  EXPECT_TRUE(c->IsDirty());
  EXPECT_EQ(editor.ui.GetMouseOverIdx(), -1);
}
