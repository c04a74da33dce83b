// Tests of the menus and text fields the Linux platform layer shows for a control's prompts, driven through XTest.
#include "PlugEditorTest.h"

#include "Graphics/IControl.h"
#include "Graphics/IPopupMenu.h"
#include "Graphics/Platforms/GraphicsLinux.h"
#include "Graphics/Platforms/PlatformGraphics.h"
#include "Plug/VST3/PlugVST3.h"
#include "support/EditorTestConfig.h"
#include "support/HostGLContext.h"
#include "tools/host/ComponentHandler.h"

#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;
using ECall = host::ComponentHandler::ECall;

namespace {

enum ParamIdx
{
  kMode = 0, // enum "Clean", "Warm", "Hot", "Off"
  kGain = 1, // -12..12, stepped by 0.5, at 0
  kNumParams
};

const std::string kRobotoRegular = std::string(KVOR_ROBOTO_DIR) + "/RobotoTTF/Roboto-Regular.ttf";

/** A box that opens its value prompt on a left press: a menu for a list, a text field for a number. */
class PromptBox final : public IControl
{
public:
  PromptBox(const IRECT& bounds, int paramIdx)
  : IControl(bounds, paramIdx)
  {
    DisablePrompt(false);
  }

  void Draw(Graphics& g) override { g.FillRect(IColor(255, 90, 120, 160), mRect); }
  void OnMouseDown(float, float, const IMouseMod& mod) override
  {
    ++mPresses;
    if (mod.L)
      PromptUserInput(0);
  }

  int mPresses = 0;
};

/** A button with a menu of its own: "Clean", "Warm" (checked), a separator, "Off" (disabled), "More" with "A" and
 *  "B" in a submenu. It notes each menu it hears back with the chosen index. */
class MenuButton final : public IControl
{
public:
  explicit MenuButton(const IRECT& bounds)
  : IControl(bounds)
  {
    mMenu.AddItem("Clean");
    mMenu.AddItem("Warm", IPopupMenu::kAppend, -1, IPopupMenu::Item::kChecked);
    mMenu.AddSeparator();
    mMenu.AddItem("Off", IPopupMenu::kAppend, -1, IPopupMenu::Item::kDisabled);
    mMenu.AddItem("More", new IPopupMenu("More", 0, false, {"A", "B"}));
  }

  void Draw(Graphics& g) override { g.FillRect(IColor(255, 160, 120, 90), mRect); }
  void OnMouseDown(float, float, const IMouseMod& mod) override
  {
    if (mod.L)
      GetUI()->CreatePopupMenu(*this, mMenu, mRect);
  }
  void OnPopupMenuSelection(IPopupMenu* menu, int) override
  {
    mResults.push_back({menu, menu ? menu->GetChosenItemIdx() : -1});
  }

  struct Result
  {
    IPopupMenu* menu;
    int idx;
  };
  IPopupMenu mMenu;
  std::vector<Result> mResults;
};

const IRECT kModeRect(20.f, 20.f, 150.f, 50.f);
// Far enough below the first for its menu to end above them.
const IRECT kGainRect(20.f, 200.f, 150.f, 230.f);
const IRECT kButtonRect(20.f, 260.f, 150.f, 290.f);

Config PromptConfig()
{
  Config config = EditorTestConfig("Prompt Test");
  config.paramCount = kNumParams;
  return config;
}

class PromptPlug : public PlugVST3
{
public:
  PromptPlug()
  : PlugVST3(InstanceInfo(), PromptConfig())
  {
    GetParam(kMode)->InitEnum("Mode", 0, {"Clean", "Warm", "Hot", "Off"});
    GetParam(kGain)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.5, "dB", kFlagStepped);
    SetMakeGraphicsFunc([this] { return MakeGraphics(*this, 171, 596, 60, 1.f, "", "PromptTest"); });
    SetLayoutFunc([this](Graphics* g) {
      g->LoadFont("Roboto-Regular", kRobotoRegular.c_str());
      g->AttachPanelBackground(COLOR_GRAY);
      mMode = new PromptBox(kModeRect, kMode);
      mGain = new PromptBox(kGainRect, kGain);
      mButton = new MenuButton(kButtonRect);
      g->AttachControl(mMode);
      g->AttachControl(mGain);
      g->AttachControl(mButton);
    });
  }

  GraphicsLinux* UI() const { return dynamic_cast<GraphicsLinux*>(GetUI()); }

  PromptBox* mMode = nullptr;
  PromptBox* mGain = nullptr;
  MenuButton* mButton = nullptr;
};

/** The prompt plug-in's editor with a host that records the edit gestures. */
class LinuxPromptsTest : public PlugEditorTest<PromptPlug>
{
protected:
  void SetUp() override
  {
    PlugEditorTest::SetUp();
    if (!HasFatalFailure())
      mPlug->setComponentHandler(mHandler);
  }

  void TearDown() override
  {
    mPlug->setComponentHandler(nullptr);
    PlugEditorTest::TearDown();
  }

  int ModeValue() const { return static_cast<int>(mPlug->GetParam(kMode)->Value()); }

  const LinuxPrompts& Prompts() const { return mPlug->UI()->GetPrompts(); }

  /** Moves the pointer to a point of the screen and lets the editor see it. */
  void PointAt(int x, int y)
  {
    XTestFakeMotionEvent(mHost->GetDisplay(), DefaultScreen(mHost->GetDisplay()), x, y, CurrentTime);
    XSync(mHost->GetDisplay(), False);
    Settle(std::chrono::milliseconds(30));
  }

  void ClickAt(int x, int y)
  {
    PointAt(x, y);
    mHost->Click();
    Settle(std::chrono::milliseconds(30));
  }

  /** A left click in the middle of a rectangle of the editor (the editor sits at the parent's origin, which is the
   *  screen's). */
  void ClickOn(const IRECT& r) { ClickAt(static_cast<int>(r.CentreX()), static_cast<int>(r.CentreY())); }

  /** Waits until a menu shows with `levels` levels drawn in their windows and holding the input. */
  void WaitForMenu(int levels = 1)
  {
    ASSERT_TRUE(RunUntil([&] {
      const PlatformMenu* menu = Prompts().GetMenu();
      return menu && menu->NLevels() == levels && Prompts().GetMenuWindow(levels - 1) != 0 && InputHeld();
    })) << "no menu of " << levels << " levels showed and took the input";
  }

  /** The middle of an item of an open level where it shows now, on the screen: in a level that scrolls, below the
   *  16-point arrow at its top and moved up by what has scrolled out. */
  void ItemCentre(int level, int entry, int& x, int& y) const
  {
    const PlatformMenu::Level& l = Prompts().GetMenu()->GetLevel(level);
    const PlatformMenu::Entry& e = l.entries[static_cast<size_t>(entry)];
    const float top = (l.scrollable ? 16.f : 0.f) + e.top - l.scroll;
    x = l.place.x + l.place.width / 2;
    y = l.place.y + static_cast<int>(top + e.height * 0.5f); // the screen scale is 1
  }

  void ClickItem(int level, int entry)
  {
    int x = 0;
    int y = 0;
    ItemCentre(level, entry, x, y);
    ClickAt(x, y);
  }

  /** Another client (the host) holds the pointer or the keyboard: it cannot take them itself. */
  bool InputHeld() const
  {
    Display* display = mHost->GetDisplay();
    const int pointer = XGrabPointer(display, mHost->Parent(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     0, 0, CurrentTime);
    const int keyboard = XGrabKeyboard(display, mHost->Parent(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return pointer != GrabSuccess || keyboard != GrabSuccess;
  }

  /** The windows at the top of the screen (menus live there). */
  int TopLevelWindows() const
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(mHost->GetDisplay(), DefaultRootWindow(mHost->GetDisplay()), &root, &parent, &children, &count);
    if (children)
      XFree(children);
    return static_cast<int>(count);
  }

  /** Each begin edit the host heard has its end, for every parameter; how many gestures carried a value (a press
   *  on a control is a gesture of its own, without one). */
  int BalancedEdits() const
  {
    int open[kNumParams] = {};
    int gestures = 0;
    bool performed = false;
    for (const host::ComponentHandler::Call& call : mHandler->GetCalls())
    {
      if (call.mTag >= kNumParams)
        continue;
      if (call.mCall == ECall::BeginEdit)
      {
        EXPECT_EQ(open[call.mTag]++, 0) << "a second begin edit inside a gesture";
        performed = false;
      }
      else if (call.mCall == ECall::EndEdit)
      {
        EXPECT_EQ(--open[call.mTag], 0) << "an end edit without its begin";
        gestures += performed ? 1 : 0;
      }
      else if (call.mCall == ECall::PerformEdit)
      {
        EXPECT_EQ(open[call.mTag], 1) << "a value reported outside a gesture";
        performed = true;
      }
    }
    for (int count : open)
      EXPECT_EQ(count, 0) << "a gesture left open";
    return gestures;
  }

  /** Everything a prompt showed is gone: no menu, no field, no grab, no windows on the screen. */
  void ExpectNothingShown(int topLevels)
  {
    EXPECT_FALSE(Prompts().IsMenuOpen());
    EXPECT_FALSE(Prompts().IsTextEntryOpen());
    EXPECT_FALSE(InputHeld()) << "the pointer or the keyboard is still held";
    EXPECT_EQ(TopLevelWindows(), topLevels) << "menu windows left on the screen";
  }

  void Type(std::initializer_list<KeySym> keys)
  {
    for (KeySym key : keys)
      mHost->Type(key);
    Settle(std::chrono::milliseconds(50));
  }

  Steinberg::IPtr<host::ComponentHandler> mHandler = Steinberg::owned(new host::ComponentHandler());
};

TEST_F(LinuxPromptsTest, AListPromptShowsAMenuBelowItsControlAndKeysChooseTheValue)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());

  const Window window = Prompts().GetMenuWindow(0);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(mHost->GetDisplay(), window, &attributes));
  EXPECT_TRUE(attributes.override_redirect) << "a menu window is placed without a window manager";
  EXPECT_EQ(attributes.map_state, IsViewable);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(mHost->GetDisplay(), window, DefaultRootWindow(mHost->GetDisplay()), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 20) << "at the control's left edge";
  EXPECT_EQ(y, 54) << "just below it";
  const PlatformMenu::Level& level = Prompts().GetMenu()->GetLevel(0);
  ASSERT_EQ(level.entries.size(), 4u);
  EXPECT_EQ(level.entries[0].text, "Clean");
  EXPECT_TRUE(level.entries[0].flags & IPopupMenu::Item::kChecked) << "the current value is checked";
  EXPECT_EQ(ModeValue(), 0);

  Type({XK_Down, XK_Down, XK_Down, XK_Up, XK_Down, XK_Return});
  ASSERT_TRUE(RunUntil([&] { return ModeValue() == 2; })) << "the third item was not chosen";
  EXPECT_EQ(BalancedEdits(), 1) << "the choice is one edit gesture";
  ExpectNothingShown(topLevels);

  // The menu shows the new value checked next time, and Escape leaves it.
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  EXPECT_TRUE(Prompts().GetMenu()->GetLevel(0).entries[2].flags & IPopupMenu::Item::kChecked);
  Type({XK_Down, XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); }));
  EXPECT_EQ(ModeValue(), 2);
  EXPECT_EQ(BalancedEdits(), 1) << "a cancelled menu tells the host nothing";
  ExpectNothingShown(topLevels);
}

TEST_F(LinuxPromptsTest, ThePointerHighlightsOpensASubmenuAndChoosesFromIt)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kButtonRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());

  // The disabled item and the separator keep the menu open.
  ClickItem(0, 3);
  ClickItem(0, 2);
  Settle();
  EXPECT_TRUE(Prompts().GetMenu() != nullptr) << "a click on what cannot be chosen closed the menu";
  EXPECT_TRUE(mPlug->mButton->mResults.empty());

  int x = 0;
  int y = 0;
  ItemCentre(0, 1, x, y);
  PointAt(x, y);
  ASSERT_TRUE(RunUntil([&] { return Prompts().GetMenu()->GetLevel(0).highlight == 1; })) << "hovering highlights";
  ItemCentre(0, 4, x, y);
  PointAt(x, y);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(2));
  ClickItem(1, 1);
  ASSERT_TRUE(RunUntil([&] { return !mPlug->mButton->mResults.empty(); })) << "no choice arrived";
  ASSERT_EQ(mPlug->mButton->mResults.size(), 1u);
  EXPECT_EQ(mPlug->mButton->mResults[0].menu, mPlug->mButton->mMenu.GetItem(4)->GetSubmenu());
  EXPECT_EQ(mPlug->mButton->mResults[0].idx, 1) << "B, the second item of the submenu";
  ExpectNothingShown(topLevels);
}

TEST_F(LinuxPromptsTest, APressOutsideTheMenuClosesItAndGoesNoFurther)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  const int presses = mPlug->mGain->mPresses;
  ClickOn(kGainRect); // outside the menu, on another control
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); })) << "the menu stayed open";
  Settle();
  EXPECT_EQ(mPlug->mGain->mPresses, presses) << "the press that closed the menu reached a control";
  EXPECT_FALSE(Prompts().IsTextEntryOpen());
  EXPECT_EQ(ModeValue(), 0);
  EXPECT_EQ(BalancedEdits(), 0);
  ExpectNothingShown(topLevels);

  // The editor takes presses again.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
}

TEST_F(LinuxPromptsTest, ATextFieldTakesWhatTheParameterAllowsAndReturnSetsTheRoundedValue)
{
  Open();
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  const PlatformTextField* field = Prompts().GetTextField();
  EXPECT_EQ(field->GetText(), "0.0");
  EXPECT_EQ(field->GetSelectionEnd() - field->GetSelectionStart(), 3) << "everything selected";
  EXPECT_EQ(field->GetCharacters(), PlatformTextField::ECharacters::Decimal);

  // The field is a child of the editor window, over the control's middle.
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(mHost->GetDisplay(), Prompts().GetTextEntryWindow(), &root, &parent, &children, &count);
  if (children)
    XFree(children);
  EXPECT_EQ(parent, EditorWindow());

  Type({XK_minus, XK_1, XK_period, XK_x, XK_3, XK_6, XK_BackSpace, XK_7});
  EXPECT_TRUE(RunUntil([&] { return Prompts().GetTextField()->GetText() == "-1.37"; }))
    << "the letter is refused; the field holds " << Prompts().GetTextField()->GetText();
  EXPECT_EQ(BalancedEdits(), 0) << "nothing reaches the host while typing";
  Type({XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), -1.5) << "rounded to the parameter's step";
  EXPECT_EQ(BalancedEdits(), 1) << "one gesture for the typed value (the opening press has its own, ended)";

  // Out of range comes in range.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
  Type({XK_9, XK_9, XK_KP_Enter});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 12.0);
}

TEST_F(LinuxPromptsTest, EscapeOrTheWheelDropTheTypedText)
{
  Open();
  struct Way
  {
    const char* name;
    std::function<void()> end;
  };
  const Way ways[] = {
    {"Escape", [&] { Type({XK_Escape}); }},
    {"the wheel", [&] { mHost->Wheel(true); }},
  };
  for (const Way& way : ways)
  {
    ClickOn(kGainRect);
    ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << way.name;
    Type({XK_3});
    way.end();
    ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); })) << way.name << " left the field open";
    Settle();
    EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 0.0) << way.name;
    EXPECT_FALSE(Prompts().IsMenuOpen()) << way.name << ": the press that ended the field went on";
  }
  EXPECT_EQ(BalancedEdits(), 0);
}

TEST_F(LinuxPromptsTest, APressOutsideOrTheFocusGoingElsewhereAppliesTheTypedText)
{
  Open();
  struct Way
  {
    const char* name;
    KeySym digit;
    double value;
    std::function<void()> end;
  };
  Display* display = mHost->GetDisplay();
  const Way ways[] = {
    {"a press outside", XK_3, 3.0, [&] { ClickOn(kButtonRect); }},
    {"the focus going to the host", XK_5, 5.0, [&] {
       XSetInputFocus(display, mHost->Parent(), RevertToParent, CurrentTime);
       XSync(display, False);
     }},
  };
  int gestures = 0;
  for (const Way& way : ways)
  {
    ClickOn(kGainRect);
    ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << way.name;
    Type({way.digit});
    way.end();
    ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); })) << way.name << " left the field open";
    EXPECT_EQ(mPlug->GetParam(kGain)->Value(), way.value) << way.name;
    EXPECT_EQ(BalancedEdits(), ++gestures) << way.name << ": one gesture for the typed value";
    Settle();
    EXPECT_FALSE(Prompts().IsMenuOpen()) << way.name << ": the press that ended the field went on";
  }
}

TEST_F(LinuxPromptsTest, KeysTheEditorDoesNotUseReachTheHostsWindowThatTakesKeysAndItsOwnKeysStayInTheEditor)
{
  // The host's tree as Ardour makes it: its window takes keys, the window the editor is embedded in takes none.
  mHost->AddEmbeddingWindow();
  Open();
  Display* display = mHost->GetDisplay();
  // Every key the host's connection has heard since the last call, as "+space" for a press and "-space" for a
  // release; each must have been sent on by the editor.
  const auto heard = [&] {
    std::vector<std::string> keys;
    XSync(display, False);
    XEvent event{};
    while (XCheckMaskEvent(display, KeyPressMask | KeyReleaseMask, &event))
    {
      EXPECT_TRUE(event.xkey.send_event);
      keys.push_back((event.type == KeyPress ? "+" : "-") + std::string(XKeysymToString(XLookupKeysym(&event.xkey, 0))));
    }
    return keys;
  };
  const auto hostHears = [&](const std::vector<std::string>& want) {
    std::vector<std::string> got;
    const bool arrived = RunUntil([&] {
      for (const std::string& key : heard())
        got.push_back(key);
      return got.size() >= want.size();
    });
    EXPECT_TRUE(arrived) << "the host heard only " << ::testing::PrintToString(got);
    EXPECT_EQ(got, want);
  };
  const std::vector<std::string> space = {"+space", "-space"};

  // A click on the panel gives the editor the focus; the space bar still reaches the host, press and release.
  ClickAt(100, 400);
  ASSERT_TRUE(RunUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == EditorWindow();
  })) << "the click did not give the editor the focus";
  heard();
  Type({XK_space});
  hostHears(space);

  // A text field's keys stay in the editor, the Return that closes it with its release too.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  Type({XK_space, XK_4, XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 4.0);
  // So do a menu's.
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  Type({XK_Down, XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); }));
  Settle();
  EXPECT_EQ(heard(), std::vector<std::string>{}) << "keys of the field or the menu reached the host";

  // With both closed, the host hears the space bar again.
  Type({XK_space});
  hostHears(space);
}

TEST_F(LinuxPromptsTest, ClosingTheEditorWithAMenuOrAFieldOpenClosesThemCleanly)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  Type({XK_Down});
  Remove();
  EXPECT_FALSE(InputHeld()) << "the menu's grab outlived the editor";
  EXPECT_EQ(TopLevelWindows(), topLevels);
  Settle();
  EXPECT_EQ(ModeValue(), 0);

  // Opened again, the editor shows menus and fields as before; a field open at the close goes with it.
  Open();
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
  Type({XK_5});
  Remove();
  Settle();
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(BalancedEdits(), 0) << "no gesture begun, none left open";
  EXPECT_TRUE(mHost->Children().empty());

  // Twenty more with a menu open at the close leave nothing behind.
  ExpectCyclesLeaveNothingBehind([&] {
    Open();
    ClickOn(kModeRect);
    WaitForMenu();
    Remove();
  });
  EXPECT_FALSE(InputHeld());
  EXPECT_EQ(TopLevelWindows(), topLevels);
}

TEST_F(LinuxPromptsTest, AMenuThatCannotTakeTheInputClosesWithNothingChosen)
{
  Open();
  const int topLevels = TopLevelWindows();
  // The host holds the pointer (a drag of its own, a menu of its own): a menu without it could never be closed.
  Display* display = mHost->GetDisplay();
  ASSERT_EQ(XGrabPointer(display, mHost->Parent(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                         CurrentTime),
            GrabSuccess);
  XSync(display, False);
  mPlug->mButton->GetUI()->CreatePopupMenu(*mPlug->mButton, mPlug->mButton->mMenu, kButtonRect);
  ASSERT_TRUE(RunUntil([&] { return !mPlug->mButton->mResults.empty(); })) << "the menu never gave up";
  EXPECT_EQ(mPlug->mButton->mResults[0].menu, nullptr);
  XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  ExpectNothingShown(topLevels);
}

TEST_F(LinuxPromptsTest, AMenuTallerThanTheScreenScrollsAndChoosesTheItemItShowsByPointerAndByKeys)
{
  Open();
  const int topLevels = TopLevelWindows();
  IPopupMenu tall; // a hundred items of 22 points: more than the 1400-pixel screen holds
  for (int i = 0; i < 100; ++i)
    tall.AddItem(("Item " + std::to_string(i)).c_str());

  struct Way
  {
    const char* name;
    std::function<void(int x, int y)> choose; // the item at (x, y) is highlighted
    int step;                                 // the item chosen, from the highlighted one
  };
  const Way ways[] = {
    {"a click", [&](int x, int y) { ClickAt(x, y); }, 0},
    {"Down, Down, Up, Return", [&](int, int) { Type({XK_Down, XK_Down, XK_Up, XK_Return}); }, 1},
  };
  for (const Way& way : ways)
  {
    SCOPED_TRACE(way.name);
    const size_t results = mPlug->mButton->mResults.size();
    mPlug->mButton->GetUI()->CreatePopupMenu(*mPlug->mButton, tall, kButtonRect);
    ASSERT_NO_FATAL_FAILURE(WaitForMenu());
    const PlatformMenu::Level& level = Prompts().GetMenu()->GetLevel(0);
    ASSERT_TRUE(level.scrollable);

    // Three wheel steps down over the menu scroll it by three items each.
    PointAt(level.place.x + level.place.width / 2, level.place.y + level.place.height / 2);
    for (int i = 0; i < 3; ++i)
      mHost->Wheel(false);
    ASSERT_TRUE(RunUntil([&] { return level.scroll >= 3 * 3 * 22.f; })) << "the wheel did not scroll the menu";

    // An item shown below the top arrow now, not where it was before the scroll.
    int item = 0;
    while (level.entries[static_cast<size_t>(item)].top < level.scroll)
      ++item;
    item += 4;
    int x = 0;
    int y = 0;
    ItemCentre(0, item, x, y);
    PointAt(x, y);
    ASSERT_TRUE(RunUntil([&] { return level.highlight == item; })) << "hovering highlights the item shown there";

    // The highlight is drawn under the pointer: the row there has the highlight colour, an item above and below not.
    const Window window = Prompts().GetMenuWindow(0);
    const int row = y - level.place.y;
    const auto highlighted = [&](const RgbImage& image, int at) {
      const unsigned char* p = image.At(4, at); // left of the texts, right of the frame
      return p[0] < 100 && p[2] > 150;
    };
    RgbImage image;
    EXPECT_TRUE(RunUntil([&] {
      return mHost->ReadPixels(window, image) && highlighted(image, row) && !highlighted(image, row - 22) &&
             !highlighted(image, row + 22);
    })) << "the highlighted item is not drawn where the pointer found it";

    way.choose(x, y);
    ASSERT_TRUE(RunUntil([&] { return mPlug->mButton->mResults.size() > results; })) << "no choice arrived";
    EXPECT_EQ(mPlug->mButton->mResults.back().menu, &tall);
    EXPECT_EQ(mPlug->mButton->mResults.back().idx, item + way.step);
    ExpectNothingShown(topLevels);
  }
}

TEST_F(LinuxPromptsTest, AControlRemovedWhileItsMenuIsOpenTakesTheMenuWithIt)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kButtonRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  int x = 0;
  int y = 0;
  ItemCentre(0, 4, x, y);
  PointAt(x, y);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(2));
  mPlug->UI()->RemoveControl(mPlug->mButton); // the menu's model goes with it
  mPlug->mButton = nullptr;
  ExpectNothingShown(topLevels);
  Type({XK_Return});
  ClickAt(x, y);
  Settle();
  EXPECT_EQ(ModeValue(), 0);
  EXPECT_EQ(BalancedEdits(), 0);
}

TEST_F(LinuxPromptsTest, TheHostsGLContextAndXErrorHandlerSurviveMenusAndFields)
{
  const HostState host(mHost->GetDisplay());
  ASSERT_TRUE(host.Context().IsCurrent()) << "the test cannot make a GL context of its own";

  Open();
  ClickOn(kButtonRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  host.ExpectKept("a menu opened");
  int x = 0;
  int y = 0;
  ItemCentre(0, 4, x, y);
  PointAt(x, y);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(2));
  host.ExpectKept("a submenu opened");
  Type({XK_Escape});
  // A click while the menu still holds the pointer would only close it.
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen() && !InputHeld(); })) << "Escape did not close the menu";
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
  Type({XK_1});
  ASSERT_TRUE(RunUntil([&] { return Prompts().GetTextField()->GetText() == "1"; })) << "the typing did not arrive";
  host.ExpectKept("typing into a field");
  Type({XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); })) << "Return did not close the field";
  host.ExpectKept("a field committed");
  EXPECT_FALSE(host.Context().HasForeignObjects()) << "the editor made GL objects in the host's context";
  EXPECT_EQ(HostXErrors(), 0);
  Remove();
}

} // namespace
