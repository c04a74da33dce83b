// Tests of the menus and text fields the Linux platform layer shows for a control's prompts, driven through XTest.
#include "LinuxPromptsFixture.h"

#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;
using namespace plug::test::prompts;

namespace {

TEST_F(LinuxPromptsTest, AListPromptShowsAMenuBelowItsControlAndKeysChooseTheValue)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());

  const Window window = Prompts().GetMenuWindow(0);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(mHost->GetDisplay(), window, &attributes));
  // The menu window must be mapped and set override-redirect, so the window manager does not move
  // it or add a frame.
  EXPECT_TRUE(attributes.override_redirect) << "a menu window is placed without a window manager";
  EXPECT_EQ(attributes.map_state, IsViewable);
  int x = 0;
  int y = 0;
  Window child = 0;
  // Maps the menu window's origin (0, 0) to root coordinates. The child window it returns is not
  // used.
  XTranslateCoordinates(mHost->GetDisplay(), window, DefaultRootWindow(mHost->GetDisplay()), 0, 0, &x, &y, &child);
  // kModeRect spans 20..150 across and 20..50 down, and the editor sits at the screen's origin. So
  // the menu starts at x 20 and at y 54, four pixels below the control's bottom edge at 50.
  EXPECT_EQ(x, 20) << "at the control's left edge";
  EXPECT_EQ(y, 54) << "just below it";
  const PlatformMenu::Level& level = Prompts().GetMenu()->GetLevel(0);
  // The Mode parameter's four enum values (Clean, Warm, Hot, Off) make the four entries.
  ASSERT_EQ(level.entries.size(), 4u);
  EXPECT_EQ(level.entries[0].text, "Clean");
  EXPECT_TRUE(level.entries[0].flags & IPopupMenu::Item::kChecked) << "the current value is checked";
  EXPECT_EQ(ModeValue(), 0);

  // The third item (index 2) can only be chosen if the first Down highlights item 0. The highlight
  // then runs 0, 1, 2, back to 1 with Up, then 2 before Return.
  Type({XK_Down, XK_Down, XK_Down, XK_Up, XK_Down, XK_Return});
  ASSERT_TRUE(RunUntil([&] { return ModeValue() == 2; })) << "the third item was not chosen";
  // The press that opened the menu is a gesture with no value, so BalancedEdits leaves it out of
  // its count.
  EXPECT_EQ(BalancedEdits(), 1) << "the choice is one edit gesture";
  ExpectNothingShown(topLevels);

  // The menu shows the new value checked next time, and Escape leaves it.
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  // Entry 2 is Hot, now checked because Mode holds 2.
  EXPECT_TRUE(Prompts().GetMenu()->GetLevel(0).entries[2].flags & IPopupMenu::Item::kChecked);
  Type({XK_Down, XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); }));
  EXPECT_EQ(ModeValue(), 2);
  // The count stays 1 because BalancedEdits rescans every call the handler recorded during the
  // test, and Escape added no gesture.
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
  // In MenuButton's menu, entry 3 (clicked just before) is the disabled Off and entry 2 is the
  // separator. Entry 4 is More, which has the submenu.
  ClickItem(0, 2);
  Settle();
  EXPECT_TRUE(Prompts().GetMenu() != nullptr) << "a click on what cannot be chosen closed the menu";
  EXPECT_TRUE(mPlug->mButton->mResults.empty());

  int x = 0;
  int y = 0;
  ItemCentre(0, 1, x, y);
  PointAt(x, y);
  // Entry 1 is Warm. Moving the pointer over it highlights it without a click.
  ASSERT_TRUE(RunUntil([&] { return Prompts().GetMenu()->GetLevel(0).highlight == 1; })) << "hovering highlights";
  ItemCentre(0, 4, x, y);
  PointAt(x, y);
  // Only the pointer resting on More opens the second level; WaitForMenu(2) waits for both levels
  // to hold the input.
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(2));
  ClickItem(1, 1);
  ASSERT_TRUE(RunUntil([&] { return !mPlug->mButton->mResults.empty(); })) << "no choice arrived";
  ASSERT_EQ(mPlug->mButton->mResults.size(), 1u);
  // The result names the submenu object itself, not mMenu, so the chosen index belongs to that
  // level.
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
  // Keeping mGain's press count tells a press the menu swallowed apart from one the control
  // received.
  const int presses = mPlug->mGain->mPresses;
  ClickOn(kGainRect); // outside the menu, on another control
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsMenuOpen(); })) << "the menu stayed open";
  Settle();
  EXPECT_EQ(mPlug->mGain->mPresses, presses) << "the press that closed the menu reached a control";
  EXPECT_FALSE(Prompts().IsTextEntryOpen());
  EXPECT_EQ(ModeValue(), 0);
  // The opening press is a gesture with no value, and closing the menu performed nothing, so zero
  // gestures carried a value.
  EXPECT_EQ(BalancedEdits(), 0);
  ExpectNothingShown(topLevels);

  // The editor takes presses again.
  ClickOn(kGainRect);
  // A second press now reaches mGain and opens its text field, which shows the grab that closed
  // the menu is gone.
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
}

TEST_F(LinuxPromptsTest, ATextFieldTakesWhatTheParameterAllowsAndReturnSetsTheRoundedValue)
{
  Open();
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << "no text field opened";
  const PlatformTextField* field = Prompts().GetTextField();
  EXPECT_EQ(field->GetText(), "0.0");
  // Three selected characters cover all of "0.0", so the first key typed replaces the whole text.
  EXPECT_EQ(field->GetSelectionEnd() - field->GetSelectionStart(), 3) << "everything selected";
  EXPECT_EQ(field->GetCharacters(), PlatformTextField::ECharacters::Decimal);

  // The field is a child of the editor window, over the control's middle.
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree returns the text entry window's parent. The children list it allocates must be
  // freed with XFree.
  XQueryTree(mHost->GetDisplay(), Prompts().GetTextEntryWindow(), &root, &parent, &children, &count);
  if (children)
    XFree(children);
  EXPECT_EQ(parent, EditorWindow());

  // Traced: "-", "1", "." are taken, x is refused, "3" and "6" are taken, BackSpace removes the 6,
  // and "7" gives "-1.37".
  Type({XK_minus, XK_1, XK_period, XK_x, XK_3, XK_6, XK_BackSpace, XK_7});
  EXPECT_TRUE(RunUntil([&] { return Prompts().GetTextField()->GetText() == "-1.37"; }))
    << "the letter is refused; the field holds " << Prompts().GetTextField()->GetText();
  EXPECT_EQ(BalancedEdits(), 0) << "nothing reaches the host while typing";
  Type({XK_Return});
  ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); }));
  // The step is 0.5. -1.37 lies 0.13 from -1.5 and 0.37 from -1.0, so it becomes -1.5.
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), -1.5) << "rounded to the parameter's step";
  EXPECT_EQ(BalancedEdits(), 1) << "one gesture for the typed value (the opening press has its own, ended)";

  // Out of range comes in range.
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
  // 99 is above the range -12..12 and is clamped to 12. The keypad Enter commits the field just as
  // Return does.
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
  // Each way closes a field that holds a typed 3. The value must stay at its default of 0.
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
  // Dropped text tells the host nothing, so no gesture carries a value over both ways.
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
       // Moving the keyboard focus to the host's parent window takes it away from the field's
       // window.
       XSetInputFocus(display, mHost->Parent(), RevertToParent, CurrentTime);
       XSync(display, False);
     }},
  };
  // The expected count grows by one for each way, because BalancedEdits counts from the first call
  // of the test.
  int gestures = 0;
  for (const Way& way : ways)
  {
    ClickOn(kGainRect);
    ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); })) << way.name;
    Type({way.digit});
    way.end();
    ASSERT_TRUE(RunUntil([&] { return !Prompts().IsTextEntryOpen(); })) << way.name << " left the field open";
    // 3 and 5 lie inside -12..12 and on the 0.5 step, so they are applied just as typed.
    EXPECT_EQ(mPlug->GetParam(kGain)->Value(), way.value) << way.name;
    EXPECT_EQ(BalancedEdits(), ++gestures) << way.name << ": one gesture for the typed value";
    Settle();
    // In the first way the press lands on MenuButton. If it went on to the button, its OnMouseDown
    // would open the button's own menu.
    EXPECT_FALSE(Prompts().IsMenuOpen()) << way.name << ": the press that ended the field went on";
  }
}

TEST_F(LinuxPromptsTest, ClosingTheEditorWithAMenuOrAFieldOpenClosesThemCleanly)
{
  Open();
  const int topLevels = TopLevelWindows();
  ClickOn(kModeRect);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  Type({XK_Down});
  // The editor is removed while the menu is open and Down has highlighted an item.
  Remove();
  EXPECT_FALSE(InputHeld()) << "the menu's grab outlived the editor";
  EXPECT_EQ(TopLevelWindows(), topLevels);
  Settle();
  // The highlight alone chose nothing, so Mode stays at 0.
  EXPECT_EQ(ModeValue(), 0);

  // Opened again, the editor shows menus and fields as before; a field open at the close goes with it.
  Open();
  ClickOn(kGainRect);
  ASSERT_TRUE(RunUntil([&] { return Prompts().IsTextEntryOpen(); }));
  Type({XK_5});
  Remove();
  Settle();
  // The typed 5 is neither applied nor reported, because the field closed with the editor.
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(BalancedEdits(), 0) << "no gesture begun, none left open";
  // The host's parent window has no child windows left once the editor is removed.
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
  // The host's connection grabs the pointer first, so the menu's own grab attempt fails.
  ASSERT_EQ(XGrabPointer(display, mHost->Parent(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                         CurrentTime),
            GrabSuccess);
  XSync(display, False);
  mPlug->mButton->GetUI()->CreatePopupMenu(*mPlug->mButton, mPlug->mButton->mMenu, kButtonRect);
  // The menu gives up on its own and reports back through OnPopupMenuSelection.
  ASSERT_TRUE(RunUntil([&] { return !mPlug->mButton->mResults.empty(); })) << "the menu never gave up";
  // A null menu is the "nothing chosen" case; MenuButton stores -1 as the index for it.
  EXPECT_EQ(mPlug->mButton->mResults[0].menu, nullptr);
  // The host's grab is released so that ExpectNothingShown's InputHeld check sees only what the
  // editor holds.
  XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  ExpectNothingShown(topLevels);
}

TEST_F(LinuxPromptsTest, AMenuTallerThanTheScreenScrollsAndChoosesTheItemItShowsByPointerAndByKeys)
{
  Open();
  const int topLevels = TopLevelWindows();
  // A hundred items of 22 points make 2200 points, which is taller than the 1400-pixel screen.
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
    // Three wheel steps of three items of 22 points each scroll by 3 × 3 × 22 = 198 points.
    ASSERT_TRUE(RunUntil([&] { return level.scroll >= 3 * 3 * 22.f; })) << "the wheel did not scroll the menu";

    // An item shown below the top arrow now, not where it was before the scroll.
    int item = 0;
    // Skips the items whose top has scrolled above the visible area. Adding 4 then picks an item
    // clear of the top arrow.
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
    // The row is in the menu window's coordinates, which is where ReadPixels reads from.
    const int row = y - level.place.y;
    const auto highlighted = [&](const RgbImage& image, int at) {
      const unsigned char* p = image.At(4, at); // left of the texts, right of the frame
      // Highlight pixels have red below 100 and blue above 150. The rows one item height (22)
      // above and below must fail this test.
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
    // The chosen index counts from the start of the whole menu, not from the first item shown.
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
  // Removing the button also deletes its menu model, so the open menu and its submenu must close
  // at once.
  mPlug->UI()->RemoveControl(mPlug->mButton); // the menu's model goes with it
  mPlug->mButton = nullptr;
  ExpectNothingShown(topLevels);
  Type({XK_Return});
  // Neither Return nor a click where More stood must reach anything once the menu has gone.
  ClickAt(x, y);
  Settle();
  EXPECT_EQ(ModeValue(), 0);
  EXPECT_EQ(BalancedEdits(), 0);
}

TEST_F(LinuxPromptsTest, TheHostsGLContextAndXErrorHandlerSurviveMenusAndFields)
{
  // HostState records the host's current GL context and X error handler, so they can be checked
  // after each prompt step.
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
  // The editor must not create GL objects in the host's context.
  EXPECT_FALSE(host.Context().HasForeignObjects()) << "the editor made GL objects in the host's context";
  // No X errors may reach the host's error handler during any of these steps.
  EXPECT_EQ(HostXErrors(), 0);
  Remove();
}

} // namespace
