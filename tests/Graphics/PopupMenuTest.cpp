// Tests of the popup menu model: construction, sorted and positioned insertion, submenus, flags, lookups, bounds.
#include "Graphics/IPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plug::graphics;

namespace {

using Item = IPopupMenu::Item;

// Reads the texts back in menu order through NItems and GetItem, so each test can check a whole
// menu's contents and order with one vector comparison.
std::vector<std::string> Texts(const IPopupMenu& menu)
{
  std::vector<std::string> texts;
  for (int i = 0; i < menu.NItems(); ++i)
    texts.push_back(menu.GetItem(i)->GetText());
  return texts;
}

/** A menu whose function holds a token, so a test can see whether the menu still exists. */
IPopupMenu* TrackedMenu(const std::shared_ptr<int>& token, std::initializer_list<const char*> items = {})
{
  // The lambda ignores its argument and only keeps a copy of token alive; the tests count on each
  // live tracked menu adding exactly one to token.use_count(), which falls back once the menu is
  // deleted.
  return new IPopupMenu("", items, [token](IPopupMenu*) {});
}

} // namespace

// The four-argument form sets the prefix and multi-check; the form with a function leaves them at
// 0 and false.
TEST(PopupMenu, ConstructionFromTexts)
{
  IPopupMenu menu("Title", 2, true, {"one", "two"});
  ASSERT_EQ(menu.NItems(), 2);
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"one", "two"}));
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(menu.GetItem(i)->GetFlags(), Item::kNoFlags);
    EXPECT_EQ(menu.GetItem(i)->GetTag(), -1);
    EXPECT_EQ(menu.GetItem(i)->GetSubmenu(), nullptr);
  }
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  EXPECT_EQ(menu.GetPrefix(), 2);
  EXPECT_TRUE(menu.GetCanMultiCheck());
  EXPECT_STREQ(menu.GetRootTitle(), "Title");
  EXPECT_FALSE(menu.HasFunction());

  int calls = 0;
  // ExecFunction passes the menu itself, so calls grows by that menu's item count: 1 here.
  IPopupMenu withFunction("F", {"a"}, [&calls](IPopupMenu* m) { calls += m->NItems(); });
  EXPECT_EQ(withFunction.GetPrefix(), 0);
  EXPECT_FALSE(withFunction.GetCanMultiCheck());
  withFunction.ExecFunction();
  EXPECT_EQ(calls, 1);

  // A null title reads back as an empty string, not as a null pointer.
  IPopupMenu nullTitle(nullptr);
  EXPECT_STREQ(nullTitle.GetRootTitle(), "");
}

TEST(PopupMenu, SortedInsertionIgnoresLetterCase)
{
  IPopupMenu menu;
  for (const char* text : {"beta", "Alpha", "gamma", "alpha"})
    menu.AddItem(new Item(text), IPopupMenu::kSorted);
  // The last alpha meets the equal Alpha in the search and goes directly before it.
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"alpha", "Alpha", "beta", "gamma"}));

  // The comparison ignores case: raw byte order would put "ZULU" (0x5A) before "charlie" and
  // "Bravo" after "Delta" lowercase-first sorting; the empty text sorts first.
  IPopupMenu mixed;
  for (const char* text : {"Delta", "", "charlie", "Bravo", "ZULU", "echo"})
    mixed.AddItem(text, IPopupMenu::kSorted, -1);
  EXPECT_EQ(Texts(mixed), (std::vector<std::string>{"", "Bravo", "charlie", "Delta", "echo", "ZULU"}));
}

TEST(PopupMenu, PositionedInsertionClampsTheIndex)
{
  struct Case
  {
    int index;
    std::vector<std::string> expected;
  };
  // -1 appends like the end index 3, and so does 99, which is clamped; every other negative index,
  // such as -5, is clamped to the front.
  const Case cases[] = {
    {-1, {"a", "b", "c", "new"}}, {99, {"a", "b", "c", "new"}}, {3, {"a", "b", "c", "new"}},
    {-5, {"new", "a", "b", "c"}}, {0, {"new", "a", "b", "c"}},   {1, {"a", "new", "b", "c"}},
  };
  for (const Case& c : cases)
  {
    IPopupMenu menu("", 0, false, {"a", "b", "c"});
    Item* item = new Item("new");
    EXPECT_EQ(menu.AddItem(item, c.index), item);
    EXPECT_EQ(Texts(menu), c.expected) << "index " << c.index;
  }
  IPopupMenu menu;
  // A null item is refused: the call returns null and the menu stays empty.
  EXPECT_EQ(menu.AddItem(static_cast<Item*>(nullptr)), nullptr);
  EXPECT_EQ(menu.NItems(), 0);
}

TEST(PopupMenu, SubmenusShareTheParentsFunction)
{
  std::vector<std::string> chosen;
  // The root's function records the text of the chosen item of whichever menu it is called with.
  IPopupMenu root("", {}, [&chosen](IPopupMenu* m) { chosen.push_back(m->GetItemText(m->GetChosenItemIdx())); });

  bool ownCalled = false;
  auto* sub = new IPopupMenu("", {"x", "y"}, [&ownCalled](IPopupMenu*) { ownCalled = true; });
  // Because root has a function, the submenu's own function is replaced by it, so
  // sub->ExecFunction() below calls the root's lambda with sub and records "y" at index 1.
  Item* parent = root.AddItem("More", sub);
  ASSERT_EQ(parent->GetSubmenu(), sub);
  EXPECT_EQ(parent->GetFlags(), Item::kNoFlags);
  EXPECT_EQ(parent->GetTag(), -1);

  sub->SetChosenItemIdx(1);
  sub->ExecFunction();
  EXPECT_FALSE(ownCalled);
  EXPECT_EQ(chosen, std::vector<std::string>{"y"});

  // Without a function of its own the parent leaves the submenu's function alone; both argument orders work.
  IPopupMenu plain;
  auto* kept = new IPopupMenu("", {"z"}, [&ownCalled](IPopupMenu*) { ownCalled = true; });
  // The index 0 of the later "second" puts it in front of "first", giving "second", "first".
  plain.AddItem("first", 0, kept);
  plain.AddItem("second", static_cast<IPopupMenu*>(nullptr), 0);
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"second", "first"}));
  kept->ExecFunction();
  EXPECT_TRUE(ownCalled);
}

TEST(PopupMenu, RemoveEmptySubmenusFreesWhatItTakesOut)
{
  auto emptyToken = std::make_shared<int>(0);
  auto fullToken = std::make_shared<int>(0);
  IPopupMenu menu;
  menu.AddItem("zero", IPopupMenu::kAppend, 10);
  menu.AddItem("one", TrackedMenu(emptyToken));
  menu.AddItem("two", IPopupMenu::kAppend, 12);
  menu.AddItem("three", TrackedMenu(fullToken, {"inner"}));
  // Two owners: the test's token and the copy held by the empty submenu's function.
  ASSERT_EQ(emptyToken.use_count(), 2);

  menu.RemoveEmptySubmenus();
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"zero", "two", "three"}));
  EXPECT_EQ(emptyToken.use_count(), 1) << "the removed item's empty submenu is deleted";
  EXPECT_EQ(fullToken.use_count(), 2);
}

TEST(PopupMenu, DeletingAMenuDeletesTheTree)
{
  auto token = std::make_shared<int>(0);
  {
    IPopupMenu root;
    IPopupMenu* middle = new IPopupMenu;
    middle->AddItem("deep", TrackedMenu(token, {"leaf"}));
    root.AddItem("middle", middle);
    root.AddItem(new Item("owned at once", TrackedMenu(token)));
    // Three owners: the test plus the two tracked menus, the one under "deep" and the one given
    // with the Item.
    EXPECT_EQ(token.use_count(), 3);
  }
  // Destroying root reached through middle down to the tracked menu under "deep".
  EXPECT_EQ(token.use_count(), 1);

  // RemoveItem and Clear free items and submenus too.
  IPopupMenu menu("", 3, true, {"a"});
  menu.AddItem("sub", TrackedMenu(token));
  menu.AddItem("sub2", TrackedMenu(token));
  // The chosen index points at the item about to go; after Clear it must read -1.
  menu.SetChosenItemIdx(1);
  menu.RemoveItem(1);
  // RemoveItem(1) deleted "sub" and its tracked menu, leaving the test and "sub2".
  EXPECT_EQ(token.use_count(), 2);
  menu.Clear();
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(menu.NItems(), 0);
  // Clear also puts the prefix, multi-check and chosen index back to their defaults.
  EXPECT_EQ(menu.GetPrefix(), 0);
  EXPECT_FALSE(menu.GetCanMultiCheck());
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
}

TEST(PopupMenu, IndicesOutsideTheListAreRefused)
{
  IPopupMenu menu("", 0, false, {"a", "b"});
  for (int idx : {-2, -1, 2, 1000})
  {
    EXPECT_EQ(menu.GetItem(idx), nullptr) << idx;
    EXPECT_STREQ(menu.GetItemText(idx), "") << idx;
    EXPECT_FALSE(menu.CheckItem(idx, true)) << idx;
    EXPECT_FALSE(menu.EnableItem(idx, false)) << idx;
    menu.RemoveItem(idx);
    EXPECT_EQ(menu.NItems(), 2) << idx;
    menu.SetChosenItemIdx(idx);
    EXPECT_EQ(menu.GetChosenItemIdx(), -1) << idx;
    EXPECT_EQ(menu.GetChosenItem(), nullptr) << idx;
  }
  menu.SetChosenItemIdx(1);
  EXPECT_EQ(menu.GetChosenItem(), menu.GetItem(1));
  // Both items keep the default tag -1, and the first match, index 0, is returned; an unused tag
  // gives -1.
  EXPECT_EQ(menu.GetIndexOfTag(-1), 0);
  EXPECT_EQ(menu.GetIndexOfTag(7), -1);
}

TEST(PopupMenu, FlagsCheckMarksAndSeparators)
{
  IPopupMenu menu;
  menu.AddItem("plain", IPopupMenu::kAppend, 5);
  menu.AddSeparator();
  menu.AddItem("heading", IPopupMenu::kAppend, -1, Item::kTitle | Item::kDisabled);
  menu.AddItem("checked", IPopupMenu::kAppend, -1, Item::kChecked);

  EXPECT_EQ(menu.GetItem(0)->GetTag(), 5);
  EXPECT_TRUE(menu.GetItem(1)->GetIsSeparator());
  EXPECT_TRUE(menu.GetItem(2)->GetIsTitle());
  EXPECT_FALSE(menu.GetItem(2)->GetEnabled());
  EXPECT_TRUE(menu.GetItem(3)->GetChecked());

  EXPECT_TRUE(menu.CheckItem(0, true));
  // CheckItem adds kChecked to the plain item, and enabling the title drops only kDisabled,
  // leaving kTitle.
  EXPECT_TRUE(menu.EnableItem(2, true));
  EXPECT_EQ(menu.GetItem(0)->GetFlags(), Item::kChecked);
  EXPECT_EQ(menu.GetItem(2)->GetFlags(), Item::kTitle);
  menu.UncheckAll();
  EXPECT_FALSE(menu.GetItem(0)->GetChecked());
  EXPECT_FALSE(menu.GetItem(3)->GetChecked());
}

TEST(PopupMenu, ItemTextsAreBounded)
{
  const std::string huge(100000, 'x');
  Item item(huge.c_str());
  // A 100000-byte text is cut to exactly kMaxItemTextLen bytes.
  EXPECT_EQ(std::string(item.GetText()).size(), static_cast<size_t>(IPopupMenu::kMaxItemTextLen));

  // The cut never splits a character: two-byte "é" straddling the limit is dropped whole.
  const std::string accented = std::string(IPopupMenu::kMaxItemTextLen - 1, 'a') + "\xC3\xA9" + "tail";
  item.SetText(accented.c_str());
  // The 'a's fill limit - 1 bytes, so the two-byte character would end one byte past the limit and
  // is dropped with the tail.
  EXPECT_EQ(std::string(item.GetText()), std::string(IPopupMenu::kMaxItemTextLen - 1, 'a'));

  item.SetText(nullptr);
  EXPECT_STREQ(item.GetText(), "");
  IPopupMenu menu;
  // Texts given to AddItem are bounded the same way.
  menu.AddItem(huge.c_str(), IPopupMenu::kSorted, -1);
  EXPECT_EQ(std::string(menu.GetItemText(0)).size(), static_cast<size_t>(IPopupMenu::kMaxItemTextLen));
}
