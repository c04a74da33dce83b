// Tests of value prompts: the list and text entry a control opens, value rounding, and the host edit gestures of
// chosen, typed, cancelled and abandoned prompts.
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** A control with prompts enabled that opens its prompt on a left press and notes the prompts' results. */
class PromptProbe : public ProbeControl
{
public:
  using ProbeControl::ProbeControl;

  // Calls the base first so the press is logged and handled by ProbeControl before the prompt
  // opens; only a left press opens the prompt, always for value index 0.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    ProbeControl::OnMouseDown(x, y, mod);
    if (mod.L)
      PromptUserInput(0);
  }
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
  {
    // Logs "menu" or "null" with the index, so a menu closed with no choice (null) can be told
    // apart from a chosen item before ProbeControl's own handling runs.
    mCalls.push_back("OnPopupMenuSelection " + std::string(menu ? "menu" : "null") + " " + std::to_string(valIdx));
    ProbeControl::OnPopupMenuSelection(menu, valIdx);
  }
  void OnTextEntryCompletion(const char* str, int valIdx) override
  {
    // Only logs the raw text and does not call the base, so tests can see exactly what a
    // parameterless entry hands over.
    mCalls.push_back("OnTextEntryCompletion " + std::string(str) + " " + std::to_string(valIdx));
  }
  // The index is logged as given, so -1 shows up when nothing was chosen.
  void OnContextSelection(int item) override { mCalls.push_back("OnContextSelection " + std::to_string(item)); }
};

// Parameter indices into the twelve-parameter delegate; each note gives the range, step and
// default that the fixture constructor sets.
enum ParamIdx
{
  kGain = 1,     // -12..12 dB, step 0.1, at 3
  kStepped = 2,  // 0..10, step 0.5
  kMode = 3,     // enum "Clean", "Warm", at 1
  kSwitch = 4,   // bool "off", "on"
  kCount = 5     // int 0..8
};

class PromptTest : public ::testing::Test
{
protected:
  // Every parameter is initialised and reset to its default before Editor::Open, so the editor and
  // each probe start from final values such as Gain at 3 and Mode at 1.
  PromptTest()
  {
    // A parameter keeps the kind of its first initialisation, so each is initialised once, here.
    mDlg.GetParam(kGain)->InitDouble("Gain", 3.0, -12.0, 12.0, 0.1, "dB");
    mDlg.GetParam(kStepped)->InitDouble("Stepped", 0.0, 0.0, 10.0, 0.5, "", kFlagStepped);
    mDlg.GetParam(kMode)->InitEnum("Mode", 1, {"Clean", "Warm"});
    mDlg.GetParam(kSwitch)->InitBool("Switch", false);
    mDlg.GetParam(kCount)->InitInt("Count", 0, 0, 8);
    // Together with indices 1 to 5 above, this gives all twelve indices from 0 to 11 an
    // initialisation, each only once.
    for (int idx : {0, 6, 7, 8, 9, 10, 11})
      mDlg.GetParam(idx)->InitDouble("Param", 0.0, 0.0, 1.0, 0.001);
    for (int idx = 0; idx < mDlg.NParams(); ++idx)
      mDlg.GetParam(idx)->SetToDefault();
    // Open returns a reference; keeping a pointer lets ui() reach the same editor throughout the
    // test.
    mUI = &Editor::Open(mDlg);
  }

  RecordingDelegate& dlg() { return mDlg; }
  RecordingGraphics& ui() { return *mUI; }

  // The default bounds of 100..140 are what the geometry checks rely on, such as the text box at
  // 100, 112, 140, 128.
  PromptProbe* AttachProbe(int paramIdx, const IRECT& bounds = IRECT(100, 100, 140, 140))
  {
    auto* probe = new PromptProbe(bounds, paramIdx);
    // Prompts are enabled here, so every probe made through this helper can open one.
    probe->DisablePrompt(false);
    ui().AttachControl(probe);
    // Copies the parameter's normalised value into the control, so the checked list item and the
    // entry text match the parameter, for example "Warm" for Mode at 1.
    probe->SetValueFromDelegate(dlg().GetParam(paramIdx)->GetNormalized());
    return probe;
  }

  /** The platform answers every menu later; the test closes it with Close. */
  void AnswerMenusLater()
  {
    // Only keeps the menu and marks the answer asynchronous; nothing is applied until the test
    // calls SetControlValueAfterPopupMenu with mOpenMenu.
    ui().mMenuAnswer = [this](IPopupMenu& menu, bool& isAsync) {
      mOpenMenu = &menu;
      isAsync = true;
      return nullptr;
    };
  }

  /** The platform answers at once with the item at idx chosen (-1: nothing). */
  void AnswerMenusWith(int idx)
  {
    // idx is captured by value; -1 returns null, which stands for closing with no choice, and any
    // other index is chosen and the menu returned at once.
    ui().mMenuAnswer = [idx](IPopupMenu& menu, bool&) -> IPopupMenu* {
      if (idx < 0)
        return nullptr;
      menu.SetChosenItemIdx(idx);
      return &menu;
    };
  }

  RecordingDelegate mDlg{12, false};
  RecordingGraphics* mUI = nullptr;
  // Set only by the AnswerMenusLater answer; it stays null until a menu is opened asynchronously.
  IPopupMenu* mOpenMenu = nullptr;
};

} // namespace

// ---- Lists ----

TEST_F(PromptTest, AnEnumPromptListsItsTextsWithTheCurrentOneChecked)
{
  PromptProbe* probe = AttachProbe(kMode);
  probe->PromptUserInput(0);

  const auto opened = ui().OpsNamed("CreatePlatformPopupMenu");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, "Mode");
  EXPECT_EQ(opened[0].args, (std::vector<double>{100, 100, 140, 140, 2})); // a list opens over the control

  const IPopupMenu& menu = ui().GetPromptMenu();
  ASSERT_EQ(menu.NItems(), 2);
  EXPECT_STREQ(menu.GetItemText(0), "Clean");
  EXPECT_EQ(menu.GetItem(0)->GetFlags(), IPopupMenu::Item::kNoFlags);
  EXPECT_STREQ(menu.GetItemText(1), "Warm");
  // Checked because Mode's default is index 1; the tag check expects -1 on the prompt list's
  // items.
  EXPECT_EQ(menu.GetItem(1)->GetFlags(), IPopupMenu::Item::kChecked);
  EXPECT_EQ(menu.GetItem(1)->GetTag(), -1);
}

TEST_F(PromptTest, ThePromptKindFollowsTheParameter)
{
  struct Case
  {
    int paramIdx;
    bool isList;
  };
  // A bool always has its two display texts, so it is a list too.
  for (const Case& c : {Case{kMode, true}, Case{kSwitch, true}, Case{kGain, false}, Case{kStepped, false},
                        Case{kCount, false}})
  {
    ui().ClearOps();
    AttachProbe(c.paramIdx)->PromptUserInput(0);
    EXPECT_EQ(ui().OpsNamed("CreatePlatformPopupMenu").size(), c.isList ? 1u : 0u) << c.paramIdx;
    EXPECT_EQ(ui().OpsNamed("CreatePlatformTextEntry").size(), c.isList ? 0u : 1u) << c.paramIdx;
    // Closes this round's entry so the next round starts with nothing open; otherwise the next
    // prompt would first end this one.
    ui().OnTextEntryCancelled();
  }

  // No parameter at the value index, or prompts disabled: nothing opens.
  ui().ClearOps();
  auto* plain = new PromptProbe(IRECT(0, 0, 10, 10));
  plain->DisablePrompt(false);
  ui().AttachControl(plain);
  plain->PromptUserInput(0);
  // Asks the editor directly, bypassing the control; a probe with no parameter still opens
  // nothing.
  ui().PromptUserInput(*plain, IRECT(), 0);
  PromptProbe* probe = AttachProbe(kGain);
  // Value indices -1 and 3 must open nothing for this probe, like a disabled prompt below.
  probe->PromptUserInput(-1);
  probe->PromptUserInput(3);
  probe->DisablePrompt(true);
  probe->PromptUserInput(0);
  EXPECT_TRUE(ui().OpsNamed("CreatePlatformPopupMenu").empty());
  EXPECT_TRUE(ui().OpsNamed("CreatePlatformTextEntry").empty());
}

TEST_F(PromptTest, AChosenItemSetsTheValueInOneEditGesture)
{
  PromptProbe* probe = AttachProbe(kMode);
  AnswerMenusWith(0);
  probe->PromptUserInput(0);

  EXPECT_EQ(dlg().GetParam(kMode)->Value(), 0.0);
  EXPECT_EQ(probe->GetValue(), 0.0);
  // Choosing item 0 of the two-item enum sends normalised 0, wrapped in exactly one begin/end
  // pair.
  EXPECT_EQ(dlg().mHostCalls, (std::vector<std::string>{"begin 3", "value 3 0.0000", "end 3"}));
  EXPECT_EQ(ui().GetPopupTarget(), nullptr);
}

TEST_F(PromptTest, AnAsynchronousMenuAppliesItsChoiceWhenItCloses)
{
  PromptProbe* probe = AttachProbe(kMode);
  AnswerMenusLater();
  // The press runs PromptProbe::OnMouseDown, which opens the menu; the asynchronous answer leaves
  // it open.
  ui().MouseDown(120, 120);
  ASSERT_NE(mOpenMenu, nullptr);
  EXPECT_EQ(ui().GetPopupTarget(), probe);
  // The press's own gesture ends when the menu opens: the menu holds no capture.
  EXPECT_FALSE(ui().ControlIsCaptured(probe));
  ui().MouseUp(120, 120);
  // These two calls belong to the press alone; applying the choice later adds a gesture of its
  // own.
  EXPECT_EQ(dlg().Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));

  mOpenMenu->SetChosenItemIdx(0);
  ui().SetControlValueAfterPopupMenu(mOpenMenu);
  EXPECT_EQ(dlg().GetParam(kMode)->Value(), 0.0);
  EXPECT_EQ(dlg().mHostCalls,
            (std::vector<std::string>{"begin 3", "end 3", "begin 3", "value 3 0.0000", "end 3"}));

  // The menu is closed: a second report does nothing.
  ui().SetControlValueAfterPopupMenu(mOpenMenu);
  // Still the five calls from before, since the first report closed the menu.
  EXPECT_EQ(dlg().mHostCalls.size(), 5u);
}

TEST_F(PromptTest, ACancelledMenuLeavesTheValueAndTellsTheHostNothing)
{
  PromptProbe* probe = AttachProbe(kMode);
  AnswerMenusLater();
  ui().MouseDown(120, 120);
  ui().MouseUp(120, 120);
  const double before = probe->GetValue();

  mOpenMenu->SetChosenItemIdx(-1);
  ui().SetControlValueAfterPopupMenu(mOpenMenu); // closed with no item chosen
  // A cancelled menu is reported to the control as a null menu with index 0.
  EXPECT_EQ(probe->mCalls.back(), "OnPopupMenuSelection null 0");
  EXPECT_EQ(probe->GetValue(), before);
  // Mode keeps its default index 1, and the host sees only the press's own gesture.
  EXPECT_EQ(dlg().GetParam(kMode)->Value(), 1.0);
  EXPECT_EQ(dlg().mHostCalls, (std::vector<std::string>{"begin 3", "end 3"}));

  // A synchronous platform that chose nothing: the same.
  AnswerMenusWith(-1);
  probe->PromptUserInput(0);
  EXPECT_EQ(probe->mCalls.back(), "OnPopupMenuSelection null 0");
  EXPECT_EQ(dlg().mHostCalls.size(), 2u);
}

TEST_F(PromptTest, AContextMenuReportsTheChosenIndex)
{
  PromptProbe* probe = AttachProbe(kGain);
  IPopupMenu menu("", 0, false, {"Reset", "Learn"});
  AnswerMenusWith(1);
  // A context menu returns the menu itself when an item is chosen and reports the index through
  // OnContextSelection.
  EXPECT_EQ(ui().DoCreatePopupMenu(*probe, menu, probe->GetRect(), 0, true), &menu);
  EXPECT_EQ(probe->mCalls.back(), "OnContextSelection 1");
  // The selection is bracketed by a gesture on the probe's parameter, even though no value is
  // sent.
  EXPECT_EQ(dlg().Gestures(), (std::vector<std::string>{"begin 1", "end 1"}));

  AnswerMenusWith(-1);
  EXPECT_EQ(ui().DoCreatePopupMenu(*probe, menu, probe->GetRect(), 0, true), nullptr);
  EXPECT_EQ(probe->mCalls.back(), "OnContextSelection -1");
  EXPECT_EQ(dlg().Gestures().size(), 2u);
}

// ---- Text entry ----

TEST_F(PromptTest, ATextEntryOpensWithTheValueAndLabel)
{
  PromptProbe* probe = AttachProbe(kGain);
  probe->SetPromptShowsParamLabel(true);
  probe->PromptUserInput(0);

  const auto opened = ui().OpsNamed("CreatePlatformTextEntry");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, "3.0 dB");
  // Parameter 1, a 40 x 16 box centred on the control, at most 7 characters.
  EXPECT_EQ(opened[0].args, (std::vector<double>{1, 100, 112, 140, 128, 7}));
  EXPECT_EQ(ui().GetTextEntryTarget(), probe);

  ui().SetControlValueAfterTextEdit("4.5");
  // Worked number: 4.5 in -12..12 normalises to (4.5 + 12) / 24 = 0.6875, the value sent to the
  // host.
  EXPECT_DOUBLE_EQ(probe->GetValue(), dlg().GetParam(kGain)->ToNormalized(4.5));
  EXPECT_DOUBLE_EQ(dlg().GetParam(kGain)->Value(), 4.5);
  EXPECT_EQ(dlg().mHostCalls, (std::vector<std::string>{"begin 1", "value 1 0.6875", "end 1"}));
  EXPECT_EQ(ui().GetTextEntryTarget(), nullptr);

  probe->SetPromptShowsParamLabel(false);
  probe->PromptUserInput(0);
  // Without the label, the entry opens with the bare display value "4.5".
  EXPECT_EQ(ui().OpsNamed("CreatePlatformTextEntry").back().text, "4.5");
}

TEST_F(PromptTest, TypedValuesAreRoundedToTheStepAndKeptInRange)
{
  struct Case
  {
    const char* typed;
    double plain;
  };
  // Text is only ever parsed: format directives and shell syntax are just no number.
  const Case cases[] = {
    {"1.37", 1.5},   {"1.2", 1.0},     {"9.76", 10.0}, {"-3", 0.0},       {"1e9", 10.0},
    {"inf", 10.0},   {"nan", 0.0},     {"", 0.0},      {"%s%n%x%n", 0.0}, {"$(reboot)", 0.0},
    {"  7.3 ", 7.5}, {"4.5 units", 4.5},
  };
  PromptProbe* probe = AttachProbe(kStepped);
  for (const Case& c : cases)
  {
    // Resetting to 2 before each case makes every result come from its own text, not from the
    // value the previous case left behind.
    dlg().GetParam(kStepped)->Set(2.0);
    probe->SetValueFromDelegate(dlg().GetParam(kStepped)->GetNormalized());
    probe->PromptUserInput(0);
    ui().SetControlValueAfterTextEdit(c.typed);
    EXPECT_DOUBLE_EQ(dlg().GetParam(kStepped)->Value(), c.plain) << '"' << c.typed << '"';
    // The range is 0..10, so the normalised value is the plain value divided by 10.
    EXPECT_DOUBLE_EQ(probe->GetValue(), c.plain / 10.0) << '"' << c.typed << '"';
  }
  // Every value went out inside a gesture of its own.
  const auto gestures = dlg().Gestures();
  // Gestures must alternate begin, end, so no value went out in an unbalanced or merged gesture.
  for (size_t i = 0; i < gestures.size(); ++i)
    EXPECT_EQ(gestures[i], i % 2 == 0 ? "begin 2" : "end 2");
}

TEST_F(PromptTest, ACancelledTextEntryLeavesTheValueAndBalancesThePressGesture)
{
  PromptProbe* probe = AttachProbe(kGain);
  ui().MouseDown(120, 120); // the probe prompts on a press
  EXPECT_EQ(ui().GetTextEntryTarget(), probe);
  // The entry holds no capture, so the drag below never reaches the probe.
  EXPECT_FALSE(ui().ControlIsCaptured(probe));
  ui().MouseDrag(125, 125, 5, 5);
  ui().MouseUp(125, 125);
  EXPECT_EQ(probe->Count("OnMouseDrag"), 0);

  ui().ForceEndUserEdit(); // the platform drops the field
  EXPECT_EQ(ui().GetTextEntryTarget(), nullptr);
  ui().SetControlValueAfterTextEdit("9"); // too late: nothing is open
  EXPECT_DOUBLE_EQ(dlg().GetParam(kGain)->Value(), 3.0);
  EXPECT_DOUBLE_EQ(probe->GetValue(), dlg().GetParam(kGain)->ToNormalized(3.0));
  // Only the press's own gesture reached the host; the late text changed nothing.
  EXPECT_EQ(dlg().mHostCalls, (std::vector<std::string>{"begin 1", "end 1"}));
}

TEST_F(PromptTest, AnEntryWithoutParameterHandsTheTextOverAsItIs)
{
  PromptProbe* probe = AttachProbe(kGain);
  // Passing a null parameter and value index -1 makes an entry whose text goes back to the control
  // untouched.
  ui().CreateTextEntry(*probe, probe->GetText(), probe->GetRect(), nullptr, -1);
  EXPECT_EQ(ui().OpsNamed("CreatePlatformTextEntry").back().args[0], -1);
  EXPECT_EQ(ui().OpsNamed("CreatePlatformTextEntry").back().text, "");
  ui().SetControlValueAfterTextEdit("%s %n `id`");
  EXPECT_EQ(probe->mCalls.back(), "OnTextEntryCompletion %s %n `id` -1");
  // With no parameter, the completed text produces no host calls at all.
  EXPECT_TRUE(dlg().mHostCalls.empty());
}

TEST_F(PromptTest, ASecondEntryEndsTheFirstSoItsTextCannotReachTheNewTarget)
{
  PromptProbe* first = AttachProbe(kGain);
  PromptProbe* second = AttachProbe(kCount, IRECT(0, 0, 20, 20));
  first->PromptUserInput(0);
  ui().ClearOps();
  second->PromptUserInput(0);
  // Opening the second entry first force-ends the first, so the typed "4" can only reach Count.
  EXPECT_EQ(ui().OpNames(), (std::vector<std::string>{"ForceEndUserEdit", "CreatePlatformTextEntry"}));
  EXPECT_EQ(ui().GetTextEntryTarget(), second);
  ui().SetControlValueAfterTextEdit("4");
  EXPECT_EQ(dlg().GetParam(kCount)->Value(), 4.0);
  // Gain keeps its default of 3, because the first entry's text was never applied.
  EXPECT_DOUBLE_EQ(dlg().GetParam(kGain)->Value(), 3.0);
}

TEST(PromptWithoutOpenPrompt, ResultsDoNothing)
{
  // A bare Editor with no prompt open; every report below must be ignored.
  Editor editor;
  editor.ui.SetControlValueAfterTextEdit("1");
  editor.ui.SetControlValueAfterPopupMenu(nullptr);
  IPopupMenu menu("", 0, false, {"a"});
  menu.SetChosenItemIdx(0);
  editor.ui.SetControlValueAfterPopupMenu(&menu);
  editor.ui.OnTextEntryCancelled();
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
}

// ---- Targets that go ----

TEST_F(PromptTest, RemovingTheTargetClosesItsPrompts)
{
  PromptProbe* typed = AttachProbe(kGain);
  PromptProbe* listed = AttachProbe(kMode, IRECT(0, 0, 20, 20));
  AnswerMenusLater();
  typed->PromptUserInput(0);
  listed->PromptUserInput(0);
  ui().ClearOps();

  ui().RemoveControl(typed);
  ui().RemoveControl(listed);
  // Each removal closes the prompt its control owned, in removal order: the text entry first, then
  // the menu.
  EXPECT_EQ(ui().OpNames(), (std::vector<std::string>{"ForceEndUserEdit", "DismissPlatformPopupMenu"}));
  EXPECT_EQ(ui().GetTextEntryTarget(), nullptr);
  EXPECT_EQ(ui().GetPopupTarget(), nullptr);

  // Late reports from the platform reach nothing.
  mOpenMenu->SetChosenItemIdx(0);
  // mOpenMenu still points at the old menu, but no target is left to receive the choice.
  ui().SetControlValueAfterPopupMenu(mOpenMenu);
  ui().SetControlValueAfterTextEdit("5");
  EXPECT_TRUE(dlg().mHostCalls.empty());
}

TEST_F(PromptTest, ClosingTheEditorWithAMenuOpenLeavesNoGestureOpen)
{
  AttachProbe(kMode);
  AnswerMenusLater();
  ui().MouseDown(120, 120); // the press opens the menu; the button is still down when the editor goes
  dlg().CloseWindow();
  EXPECT_EQ(dlg().GetUI(), nullptr);
  // Closing the window ends the press gesture that the open menu left begun, so begin and end stay
  // balanced.
  EXPECT_EQ(dlg().Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(PromptTest, AControlThatRemovesItselfWhileApplyingStillEndsItsGesture)
{
  /** Goes as soon as it has taken the chosen value. */
  class SelfRemoving : public PromptProbe
  {
  public:
    using PromptProbe::PromptProbe;
    // Removes itself straight after the base handling, in the middle of applying the choice.
    void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
    {
      PromptProbe::OnPopupMenuSelection(menu, valIdx);
      GetUI()->RemoveControl(this);
    }
  };
  auto* probe = new SelfRemoving(IRECT(0, 0, 20, 20), kMode);
  probe->DisablePrompt(false);
  ui().AttachControl(probe);
  // Normalised 1.0 is the last enum item, "Warm", so choosing item 0 makes a visible change.
  probe->SetValueFromDelegate(1.0);
  AnswerMenusLater();
  probe->PromptUserInput(0);
  mOpenMenu->SetChosenItemIdx(0);
  ui().SetControlValueAfterPopupMenu(mOpenMenu);
  EXPECT_EQ(ui().NControls(), 0);
  EXPECT_EQ(dlg().GetParam(kMode)->Value(), 0.0);
  // One balanced gesture even though the control was gone before the apply finished.
  EXPECT_EQ(dlg().Gestures(), (std::vector<std::string>{"begin 3", "end 3"}));
}

// ---- In-engine prompt controls ----

TEST_F(PromptTest, InEngineControlsTakeThePlaceOfThePlatforms)
{
  auto* field = new RecordingTextEntry;
  auto* list = new RecordingPopupMenuControl;
  ui().AttachTextEntryControl(field);
  ui().AttachPopupMenuControl(list);
  PromptProbe* typed = AttachProbe(kGain);
  PromptProbe* listed = AttachProbe(kMode, IRECT(0, 0, 20, 20));

  typed->PromptUserInput(0);
  // The in-engine field gets the same parameter, text, length and box that the platform entry
  // would have received.
  EXPECT_EQ(field->mParamIdx, kGain);
  EXPECT_EQ(field->mText, "3.0");
  EXPECT_EQ(field->mLength, 7);
  EXPECT_EQ(field->mBounds, IRECT(100, 112, 140, 128));
  // While it edits, every pointer goes to the field.
  EXPECT_EQ(ui().GetMouseControl(10, 10, false), field);
  ui().SetControlValueAfterTextEdit("-1.5");
  field->Hide(true);
  EXPECT_DOUBLE_EQ(dlg().GetParam(kGain)->Value(), -1.5);

  listed->PromptUserInput(0);
  // The in-engine list shows the same prompt menu that the platform would have been handed.
  EXPECT_EQ(list->mMenu, &ui().GetPromptMenu());
  EXPECT_EQ(ui().GetMouseControl(120, 120, false), list);
  list->mMenu->SetChosenItemIdx(0);
  ui().SetControlValueAfterPopupMenu(list->mMenu);
  EXPECT_EQ(dlg().GetParam(kMode)->Value(), 0.0);

  EXPECT_TRUE(ui().OpsNamed("CreatePlatformTextEntry").empty());
  EXPECT_TRUE(ui().OpsNamed("CreatePlatformPopupMenu").empty());

  // A target removed while the in-engine field edits hides the field.
  typed->PromptUserInput(0);
  ui().RemoveControl(typed);
  // Removing the target ends the in-engine edit, just as it dismisses the platform prompts.
  EXPECT_FALSE(field->IsEditing());
}
