// Tests of an open popup menu without a screen: level layout and placing, keys, the pointer, submenus, scrolling.
#include "Graphics/Platforms/PlatformMenu.h"

#include "Graphics/IPopupMenu.h"
#include "Graphics/Platforms/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using Outcome = PlatformMenu::EOutcome;
using Flags = IPopupMenu::Item;
using namespace plug::graphics::vk;

namespace {

// The layout the menu promises: 22-point items, 9-point separators, 4 points above the first item.
constexpr float kItem = 22.f;
constexpr float kSeparator = 9.f;
constexpr float kPad = 4.f;

/** Every character 7 points wide. */
float Measure(const char* text)
{
  return 7.f * static_cast<float>(std::strlen(text));
}

const ScreenRect kScreen{0, 0, 1024, 768};

ScreenRect Anchor(int x, int y, int width = 60, int height = 20)
{
  return ScreenRect{x, y, width, height};
}

IKeyPress Key(int vk)
{
  return IKeyPress("", vk);
}

PlatformGrabbedPointerEvent Pointer(EGrabbedPointer type, int x, int y, int button = 1, bool held = false)
{
  PlatformGrabbedPointerEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.button = button;
  event.buttonHeld = held;
  return event;
}

/** "Clean", "Warm" (checked), a separator, "Off" (disabled), "More" with "A", "B" in a submenu, "Hot". */
class PlatformMenuTest : public ::testing::Test
{
protected:
  PlatformMenuTest()
  {
    mRoot.AddItem("Clean");
    mRoot.AddItem("Warm", IPopupMenu::kAppend, -1, Flags::kChecked);
    mRoot.AddSeparator();
    mRoot.AddItem("Off", IPopupMenu::kAppend, -1, Flags::kDisabled);
    auto* more = new IPopupMenu("More", 0, false, {"A", "B"});
    mRoot.AddItem("More", more);
    mRoot.AddItem("Hot");
  }

  /** The screen row at the middle of an item of a level. */
  int RowOf(const PlatformMenu& menu, int level, int entry, float scale = 1.f) const
  {
    const PlatformMenu::Level& l = menu.GetLevel(level);
    const PlatformMenu::Entry& e = l.entries[static_cast<size_t>(entry)];
    return l.place.y + static_cast<int>((e.top + e.height * 0.5f) * scale);
  }

  int ColumnOf(const PlatformMenu& menu, int level) const
  {
    const PlatformMenu::Level& l = menu.GetLevel(level);
    return l.place.x + l.place.width / 2;
  }

  IPopupMenu mRoot;
};

TEST_F(PlatformMenuTest, LaysOutItemsAndSeparatorsAndPlacesTheMenuBelowItsControl)
{
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(100, 200)));
  ASSERT_EQ(menu.NLevels(), 1);
  const PlatformMenu::Level& level = menu.GetLevel(0);
  ASSERT_EQ(level.entries.size(), 6u);
  EXPECT_EQ(level.entries[0].top, kPad);
  EXPECT_EQ(level.entries[3].top, kPad + 2 * kItem + kSeparator) << "a separator is thinner than an item";
  EXPECT_EQ(level.contentHeight, kPad + 5 * kItem + kSeparator + kPad);
  EXPECT_TRUE(level.hasSubmenus);
  EXPECT_FALSE(level.scrollable);
  EXPECT_EQ(level.highlight, -1);

  EXPECT_EQ(level.place.x, 100) << "at the control's left edge";
  EXPECT_EQ(level.place.y, 224) << "4 points below its bottom";
  EXPECT_EQ(level.place.height, static_cast<int>(level.contentHeight));
  EXPECT_GE(level.place.width, 100) << "never narrower than the least width";

  // At twice the scale the same menu takes twice the pixels.
  PlatformMenu doubled(mRoot, kScreen, 2.f, Measure);
  ASSERT_TRUE(doubled.Open(Anchor(100, 200)));
  EXPECT_EQ(doubled.GetLevel(0).place.height, 2 * level.place.height);
  EXPECT_EQ(doubled.GetLevel(0).place.y, 228);

  IPopupMenu empty;
  PlatformMenu nothing(empty, kScreen, 1.f, Measure);
  EXPECT_FALSE(nothing.Open(Anchor(0, 0))) << "an empty menu does not open";
}

TEST_F(PlatformMenuTest, NumberingCountsSeparatorsAndStartsAgainInSubmenus)
{
  mRoot.SetPrefix(2);
  mRoot.GetItem(4)->GetSubmenu()->SetPrefix(1);
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(0, 0)));
  const PlatformMenu::Level& level = menu.GetLevel(0);
  EXPECT_EQ(level.entries[0].text, "01: Clean");
  EXPECT_EQ(level.entries[3].text, "04: Off") << "the separator is the third position";
  EXPECT_EQ(level.entries[2].text, "");
  menu.OnKey(Key(kEnd));
  menu.OnKey(Key(kUp));
  menu.OnKey(Key(kRight));
  ASSERT_EQ(menu.NLevels(), 2);
  EXPECT_EQ(menu.GetLevel(1).entries[0].text, "1: A");
}

TEST_F(PlatformMenuTest, StaysOnTheScreenNearEveryEdge)
{
  struct Case
  {
    const char* where;
    ScreenRect anchor;
    bool above; // shown above the control
  };
  const Case cases[] = {
    {"top left", Anchor(0, 0), false},
    {"right edge", Anchor(1000, 100), false},
    {"bottom", Anchor(300, 740), true},
    {"off the screen to the left", Anchor(-50, 100), false},
  };
  for (const Case& c : cases)
  {
    PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
    ASSERT_TRUE(menu.Open(c.anchor)) << c.where;
    const ScreenRect& place = menu.GetLevel(0).place;
    EXPECT_GE(place.x, 0) << c.where;
    EXPECT_GE(place.y, 0) << c.where;
    EXPECT_LE(place.Right(), kScreen.width) << c.where;
    EXPECT_LE(place.Bottom(), kScreen.height) << c.where;
    EXPECT_EQ(place.Bottom() <= c.anchor.y, c.above) << c.where;
  }
}

TEST_F(PlatformMenuTest, ArrowKeysSkipWhatCannotBeChosenAndReturnChoosesThroughSubmenus)
{
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(0, 0)));
  const auto highlight = [&](int level) { return menu.GetLevel(level).highlight; };

  EXPECT_EQ(menu.OnKey(Key(kDown)), Outcome::Open);
  EXPECT_EQ(highlight(0), 0);
  menu.OnKey(Key(kDown));
  menu.OnKey(Key(kDown));
  EXPECT_EQ(highlight(0), 4) << "the separator and the disabled item are passed over";
  menu.OnKey(Key(kDown));
  menu.OnKey(Key(kDown));
  EXPECT_EQ(highlight(0), 5) << "the last item stays highlighted";
  menu.OnKey(Key(kUp));
  EXPECT_EQ(menu.OnKey(Key(kRight)), Outcome::Open);
  ASSERT_EQ(menu.NLevels(), 2) << "Right opens the submenu";
  EXPECT_EQ(highlight(1), 0) << "with its first item highlighted";
  menu.OnKey(Key(kLeft));
  EXPECT_EQ(menu.NLevels(), 1) << "Left closes it";
  EXPECT_EQ(highlight(0), 4);

  EXPECT_EQ(menu.OnKey(Key(kReturn)), Outcome::Open) << "Return on a submenu item opens it";
  menu.OnKey(Key(kDown));
  EXPECT_EQ(menu.OnKey(Key(kReturn)), Outcome::Chosen);
  int idx = -1;
  EXPECT_EQ(menu.FindChoice(idx), mRoot.GetItem(4)->GetSubmenu()) << "the submenu holds the choice";
  EXPECT_EQ(idx, 1);

  PlatformMenu cancelled(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(cancelled.Open(Anchor(0, 0)));
  cancelled.OnKey(Key(kDown));
  EXPECT_EQ(cancelled.OnKey(Key(kEscape)), Outcome::Cancelled);
  EXPECT_EQ(cancelled.FindChoice(idx), nullptr);
  EXPECT_EQ(idx, -1);
}

TEST_F(PlatformMenuTest, TheOpeningPressReleasedInPlaceChoosesNothingAndAClickChooses)
{
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(100, 100)));
  const int x = ColumnOf(menu, 0);
  const int warm = RowOf(menu, 0, 1);

  // The press that opened the menu happened on the control; its release lands on an item.
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Release, x, warm)), Outcome::Open);
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Motion, x, warm)), Outcome::Open);
  EXPECT_EQ(menu.GetLevel(0).highlight, 1) << "hovering highlights";
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Motion, x, RowOf(menu, 0, 3))), Outcome::Open);
  EXPECT_EQ(menu.GetLevel(0).highlight, -1) << "a disabled item is not highlighted";

  // Clicks on what cannot be chosen keep the menu open.
  for (int entry : {2, 3})
  {
    const int row = RowOf(menu, 0, entry);
    menu.OnPointer(Pointer(EGrabbedPointer::Press, x, row));
    EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Release, x, row)), Outcome::Open) << entry;
  }
  menu.OnPointer(Pointer(EGrabbedPointer::Press, x, warm));
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Release, x, warm)), Outcome::Chosen);
  int idx = -1;
  EXPECT_EQ(menu.FindChoice(idx), &mRoot);
  EXPECT_EQ(idx, 1);
}

TEST_F(PlatformMenuTest, HoveringOpensASubmenuBesideItsItemAndAPressOutsideCancels)
{
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(100, 100)));
  const int more = RowOf(menu, 0, 4);
  menu.OnPointer(Pointer(EGrabbedPointer::Motion, ColumnOf(menu, 0), more));
  ASSERT_EQ(menu.NLevels(), 2);
  const ScreenRect& parent = menu.GetLevel(0).place;
  const ScreenRect& sub = menu.GetLevel(1).place;
  EXPECT_GE(sub.x, parent.Right() - 2) << "on the right of its parent";
  EXPECT_NEAR(RowOf(menu, 1, 0), more, 1) << "its first item level with the item that opened it";

  // Dragging from the opening press into the submenu and letting go there chooses.
  menu.OnPointer(Pointer(EGrabbedPointer::Motion, ColumnOf(menu, 1), RowOf(menu, 1, 0), 1, true));
  EXPECT_EQ(menu.GetLevel(1).highlight, 0);
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Release, ColumnOf(menu, 1), RowOf(menu, 1, 0))),
            Outcome::Chosen);

  // Hovering another item of the parent closes the submenu; a press outside closes everything.
  PlatformMenu other(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(other.Open(Anchor(100, 100)));
  other.OnPointer(Pointer(EGrabbedPointer::Motion, ColumnOf(other, 0), more));
  ASSERT_EQ(other.NLevels(), 2);
  other.OnPointer(Pointer(EGrabbedPointer::Motion, ColumnOf(other, 0), RowOf(other, 0, 0)));
  EXPECT_EQ(other.NLevels(), 1);
  EXPECT_EQ(other.OnPointer(Pointer(EGrabbedPointer::Press, 900, 700)), Outcome::Cancelled);

  // A submenu with no room on the right opens on the left.
  PlatformMenu right(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(right.Open(Anchor(1000, 100)));
  right.OnPointer(Pointer(EGrabbedPointer::Motion, ColumnOf(right, 0), RowOf(right, 0, 4)));
  ASSERT_EQ(right.NLevels(), 2);
  EXPECT_LE(right.GetLevel(1).place.x, right.GetLevel(0).place.x);
}

TEST_F(PlatformMenuTest, AChoiceTheModelNoLongerHoldsIsNoChoice)
{
  PlatformMenu menu(mRoot, kScreen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(0, 0)));
  menu.OnKey(Key(kDown));
  menu.OnKey(Key(kDown));
  ASSERT_EQ(menu.OnKey(Key(kReturn)), Outcome::Chosen);
  int idx = -1;
  ASSERT_EQ(menu.FindChoice(idx), &mRoot);

  mRoot.EnableItem(1, false);
  EXPECT_EQ(menu.FindChoice(idx), nullptr) << "disabled since";
  mRoot.Clear();
  EXPECT_EQ(menu.FindChoice(idx), nullptr) << "gone since";
  EXPECT_EQ(idx, -1);
}

TEST(PlatformMenuScrolling, ALevelTallerThanTheScreenScrollsWithKeysWheelAndArrows)
{
  IPopupMenu root;
  for (int i = 0; i < 60; ++i)
    root.AddItem(("Item " + std::to_string(i)).c_str());
  const ScreenRect screen{0, 0, 800, 300};
  PlatformMenu menu(root, screen, 1.f, Measure);
  ASSERT_TRUE(menu.Open(Anchor(10, 10)));
  const PlatformMenu::Level& level = menu.GetLevel(0);
  ASSERT_TRUE(level.scrollable);
  EXPECT_EQ(level.place.y, 0);
  EXPECT_EQ(level.place.height, 300) << "as tall as the screen";

  // Keys keep the highlighted item in view.
  menu.OnKey(Key(kEnd));
  EXPECT_EQ(level.highlight, 59);
  EXPECT_GT(level.scroll, 0.f);
  EXPECT_LE(level.scroll, level.contentHeight - (300.f - 2 * 16.f));

  // The wheel scrolls and never closes the menu, not even outside it.
  const float bottom = level.scroll;
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Press, 50, 150, 4)), Outcome::Open);
  EXPECT_LT(level.scroll, bottom);
  EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Press, 700, 150, 5)), Outcome::Open);

  // Resting on the top arrow scrolls one item per interval, down to the first.
  menu.OnPointer(Pointer(EGrabbedPointer::Motion, 50, 5));
  double now = 1000.0;
  for (int i = 0; i < 200 && level.scroll > 0.f; ++i, now += PlatformMenu::kScrollIntervalMs)
    menu.OnTick(now);
  EXPECT_EQ(level.scroll, 0.f);
  const float top = level.scroll;
  menu.OnTick(now + 1.0);
  EXPECT_EQ(level.scroll, top) << "not before the interval, not past the top";
}

/** A level of 60 items on a screen 300 points tall, scrolled by the wheel away from its top: the pointer and the
 *  keys must both reach the items that are shown now, not the ones that were there before the scroll. */
class ScrolledMenu
{
public:
  explicit ScrolledMenu(float scale)
  : mScale(scale)
  {
    for (int i = 0; i < 60; ++i)
      mRoot.AddItem(("Item " + std::to_string(i)).c_str());
    mMenu = std::make_unique<PlatformMenu>(mRoot, ScreenRect{0, 0, static_cast<int>(800 * scale),
                                                             static_cast<int>(300 * scale)},
                                           scale, Measure);
  }

  /** Opens the menu and turns the wheel down over it `steps` times. */
  void OpenAndScroll(int steps)
  {
    ASSERT_TRUE(mMenu->Open(Anchor(10, 10)));
    ASSERT_TRUE(Level().scrollable);
    for (int i = 0; i < steps; ++i)
      ASSERT_EQ(mMenu->OnPointer(Pointer(EGrabbedPointer::Press, Column(), Level().place.y + Level().place.height / 2,
                                         5)),
                Outcome::Open);
    ASSERT_GT(Level().scroll, 0.f);
  }

  const PlatformMenu::Level& Level() const { return mMenu->GetLevel(0); }
  int Column() const { return Level().place.x + Level().place.width / 2; }

  /** The screen row at the middle of an item where it shows now: below the 16-point arrow at the top, moved up by
   *  what has scrolled out. */
  int RowOf(int entry) const
  {
    const PlatformMenu::Entry& e = Level().entries[static_cast<size_t>(entry)];
    return Level().place.y + static_cast<int>((16.f + e.top - Level().scroll + e.height * 0.5f) * mScale);
  }

  /** The first item shown whole below the top arrow. */
  int FirstShown() const
  {
    for (size_t i = 0; i < Level().entries.size(); ++i)
      if (Level().entries[i].top >= Level().scroll)
        return static_cast<int>(i);
    return -1;
  }

  /** The chosen index in the root menu, -1 for none. */
  int Chosen() const
  {
    int idx = -1;
    return mMenu->FindChoice(idx) == &mRoot ? idx : -1;
  }

  IPopupMenu mRoot;
  float mScale;
  std::unique_ptr<PlatformMenu> mMenu;
};

TEST(PlatformMenuScrolling, AScrolledLevelChoosesTheItemShownUnderThePointerAndTheOneTheKeysHighlight)
{
  for (float scale : {1.f, 2.f})
  {
    SCOPED_TRACE("scale " + std::to_string(scale));
    {
      // A click on an item of the scrolled level chooses that item.
      ScrolledMenu m(scale);
      ASSERT_NO_FATAL_FAILURE(m.OpenAndScroll(3));
      const int item = m.FirstShown() + 2;
      ASSERT_GT(item, 5) << "the wheel scrolled some items out";
      PlatformMenu& menu = *m.mMenu;
      EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Motion, m.Column(), m.RowOf(item))), Outcome::Open);
      EXPECT_EQ(m.Level().highlight, item) << "hovering highlights the item shown under the pointer";
      menu.OnPointer(Pointer(EGrabbedPointer::Press, m.Column(), m.RowOf(item)));
      EXPECT_EQ(menu.OnPointer(Pointer(EGrabbedPointer::Release, m.Column(), m.RowOf(item))), Outcome::Chosen);
      EXPECT_EQ(m.Chosen(), item);
    }
    {
      // The keys go on from the item hovered in the scrolled level.
      ScrolledMenu m(scale);
      ASSERT_NO_FATAL_FAILURE(m.OpenAndScroll(3));
      const int item = m.FirstShown() + 3;
      PlatformMenu& menu = *m.mMenu;
      menu.OnPointer(Pointer(EGrabbedPointer::Motion, m.Column(), m.RowOf(item)));
      menu.OnKey(Key(kDown));
      menu.OnKey(Key(kDown));
      menu.OnKey(Key(kUp));
      EXPECT_EQ(menu.OnKey(Key(kReturn)), Outcome::Chosen);
      EXPECT_EQ(m.Chosen(), item + 1);
    }
    {
      // Keys that scroll the level as they go highlight an item in view, where the pointer finds it too.
      ScrolledMenu m(scale);
      ASSERT_NO_FATAL_FAILURE(m.OpenAndScroll(1));
      PlatformMenu& menu = *m.mMenu;
      menu.OnKey(Key(kEnd));
      for (int i = 0; i < 3; ++i)
        menu.OnKey(Key(kUp));
      ASSERT_EQ(m.Level().highlight, 56);
      const PlatformMenu::Entry& entry = m.Level().entries[56];
      EXPECT_GE(entry.top, m.Level().scroll) << "the highlighted item is shown whole";
      EXPECT_LE(entry.top + entry.height, m.Level().scroll + m.Level().height - 2 * 16.f);
      menu.OnPointer(Pointer(EGrabbedPointer::Motion, m.Column(), m.RowOf(55)));
      menu.OnPointer(Pointer(EGrabbedPointer::Motion, m.Column(), m.RowOf(56)));
      EXPECT_EQ(m.Level().highlight, 56) << "the pointer finds the item the keys scrolled to";
      EXPECT_EQ(menu.OnKey(Key(kReturn)), Outcome::Chosen);
      EXPECT_EQ(m.Chosen(), 56);
    }
  }
}

} // namespace
