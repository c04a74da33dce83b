// Tests of the host's context menu for a parameter: a right press on a control asks the host's IComponentHandler3
// for its menu over the editor view, adds the control's items and pops it up; a chosen item reaches the control
// while it exists, and nothing happens where the host offers no menu.
#include "Plug/VST3/PlugVST3.h"
#include "support/EditorTestConfig.h"
#include "support/RecordingGraphics.h"
#include "tools/host/ComponentHandler.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using ECall = host::ComponentHandler::ECall;
using EContextMenus = host::ComponentHandler::EContextMenus;

/** A recording engine whose window counts in device pixels, as the Linux platform's does. */
class DevicePixelGraphics : public RecordingGraphics
{
public:
  using RecordingGraphics::RecordingGraphics;
  // Reporting the screen scale as the platform window scale makes window coordinates count device
  // pixels. That is why the popup points in the tests below grow with the content scale as well as
  // with the draw scale.
  float GetPlatformWindowScale() const override { return GetScreenScale(); }
};

class MenuPlug : public PlugVST3
{
public:
  MenuPlug() : PlugVST3(InstanceInfo(), test::EditorTestConfig("Menu Test"))
  {
    // MenuControl binds to parameter 0, so the tag the host receives for its menu is 0.
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.01);
    // Every editor this plug-in opens uses DevicePixelGraphics, which is what lets SetUp cast
    // GetUI() to RecordingGraphics.
    SetMakeGraphicsFunc([this] { return new DevicePixelGraphics(*this); });
  }
};

/** A control on parameter 0 with items of its own in the host's menu; it notes the items chosen. */
class MenuControl : public ProbeControl
{
public:
  MenuControl(const IRECT& bounds, std::vector<int>& chosen) : ProbeControl(bounds, 0), mChosen(chosen) {}

  // Items are added in order, so the host sees their tags as 0, 1 and 2. Only the item named
  // "Disabled" carries kDisabled; the host side turns that into IContextMenuItem::kIsDisabled and
  // gives the rest flags 0.
  void CreateContextMenu(IPopupMenu& menu) override
  {
    for (const std::string& name : mItems)
      menu.AddItem(name.c_str(), -1, -1, name == "Disabled" ? IPopupMenu::Item::kDisabled : 0);
  }
  // Records the index the host chose, which the tests compare with the index passed to Choose.
  void OnContextSelection(int item) override { mChosen.push_back(item); }

  // This is public so a test can clear or replace the items before the right press; the menu is
  // built at press time from whatever is here.
  std::vector<std::string> mItems = {"Learn", "Disabled", "Reset"};

private:
  // The vector lives in the fixture, so choices stay readable after the editor closes and deletes
  // this control.
  std::vector<int>& mChosen;
};

// name is a fixed char16 array; reading it as a char16_t string stops at the terminator, so a cut
// name compares at its cut length.
std::u16string NameOf(const IContextMenuItem& item)
{
  return std::u16string(reinterpret_cast<const char16_t*>(item.name));
}

class ContextMenuTest : public ::testing::Test
{
protected:
  // The handler and view are set before the window opens. A right press needs both a handler and a
  // live editor view, or no menu is asked for, as NothingWhereTheHostOffersNoMenu shows.
  void SetUp() override
  {
    mPlug->setComponentHandler(mHandler);
    mView = owned(mPlug->createView("editor"));
    ASSERT_NE(mPlug->OpenWindow(nullptr), nullptr);
    mUI = static_cast<RecordingGraphics*>(mPlug->GetUI());
    // The editor owns the control and deletes it when the window closes. After that, mControl
    // dangles.
    mControl = static_cast<MenuControl*>(mUI->AttachControl(new MenuControl(IRECT(10, 10, 60, 60), mChosen)));
  }

  // The window is closed first, which deletes the controls, then the view reference is dropped and
  // the handler unset.
  void TearDown() override
  {
    mPlug->CloseWindow();
    mView = nullptr;
    mPlug->setComponentHandler(nullptr);
  }

  // IMouseMod(false, true) makes this a right press. x and y are in the editor's own units, before
  // any scaling.
  void RightPress(float x, float y) { mUI->MouseDown(x, y, IMouseMod(false, true)); }

  IPtr<host::ComponentHandler> mHandler = owned(new host::ComponentHandler);
  IPtr<MenuPlug> mPlug = owned(new MenuPlug);
  IPtr<IPlugView> mView;
  RecordingGraphics* mUI = nullptr;
  MenuControl* mControl = nullptr;
  std::vector<int> mChosen;
};

} // namespace

TEST_F(ContextMenuTest, TheHostMenuGetsTheControlsItemsAndPopsUpInViewPixels)
{
  // With the content scale as constructed, the draw scale of 2 alone takes the press at (20, 30)
  // to the popup point (40, 60).
  mUI->Resize(171, 596, 2.f);
  RightPress(20, 30);

  ASSERT_EQ(mHandler->Count(ECall::CreateContextMenu), 1);
  EXPECT_EQ(mHandler->GetCalls().back().mTag, 0u) << "the parameter's tag";
  EXPECT_EQ(mHandler->GetLastContextMenuView(), mView.get());
  EXPECT_EQ(mHandler->Count(ECall::BeginEdit), 0) << "a right press is no edit";

  // The fake host keeps the last menu it created, so its entries and popup calls can be inspected
  // after the press.
  IPtr<host::ContextMenu> menu = mHandler->GetLastContextMenu();
  ASSERT_TRUE(menu);
  const std::vector<host::ContextMenu::Entry>& entries = menu->GetEntries();
  ASSERT_EQ(entries.size(), 3u);
  const std::u16string names[] = {u"Learn", u"Disabled", u"Reset"};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(NameOf(entries[static_cast<size_t>(i)].mItem), names[i]);
    EXPECT_EQ(entries[static_cast<size_t>(i)].mItem.tag, i);
    EXPECT_TRUE(entries[static_cast<size_t>(i)].mTarget);
  }
  EXPECT_EQ(entries[0].mItem.flags, 0);
  EXPECT_EQ(entries[1].mItem.flags, IContextMenuItem::kIsDisabled);
  ASSERT_EQ(menu->GetPopups().size(), 1u);
  EXPECT_EQ(menu->GetPopups()[0], std::make_pair(UCoord(40), UCoord(60)));

  // Choosing index 2 ("Reset") reaches OnContextSelection with 2. The press itself never reached
  // OnMouseDown.
  EXPECT_TRUE(menu->Choose(2));
  EXPECT_EQ(mChosen, (std::vector<int>{2}));
  EXPECT_EQ(mControl->Count("OnMouseDown"), 0);
}

TEST_F(ContextMenuTest, TheMenuPointIsInDevicePixelsAtTheContentScale)
{
  // This second control covers the press at (160, 580) near the editor's lower-right corner, so
  // every case hits a control.
  mUI->AttachControl(new MenuControl(IRECT(150, 570, 170, 590), mChosen));
  struct Case
  {
    float contentScale;
    float drawScale;
    UCoord x;
    UCoord y;
  };
  // The point is the press times the content scale times the draw scale: 160 × 1.5 × 1 = 240 and
  // 580 × 1.5 = 870. In the last case, 160 × 2 × 1.5 = 480 and 580 × 2 × 1.5 = 1740.
  const Case cases[] = {{1.f, 1.f, 160, 580}, {1.5f, 1.f, 240, 870}, {2.f, 1.f, 320, 1160}, {2.f, 1.5f, 480, 1740}};
  for (const Case& c : cases)
  {
    mPlug->SetScreenScale(c.contentScale);
    mUI->Resize(171, 596, c.drawScale);
    RightPress(160, 580);
    IPtr<host::ContextMenu> menu = mHandler->GetLastContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetPopups().size(), 1u);
    EXPECT_EQ(menu->GetPopups()[0], std::make_pair(c.x, c.y))
      << "content scale " << c.contentScale << ", draw scale " << c.drawScale;
  }
}

TEST_F(ContextMenuTest, AControlWithoutItemsStillGetsTheHostsMenu)
{
  // With no items, the host's menu is still created and popped up, only empty.
  mControl->mItems.clear();
  RightPress(20, 30);
  IPtr<host::ContextMenu> menu = mHandler->GetLastContextMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->GetEntries().empty());
  EXPECT_EQ(menu->GetPopups().size(), 1u);
}

TEST_F(ContextMenuTest, ItemNamesAreCutToTheHostsLength)
{
  // IContextMenuItem::name holds 128 UTF-16 units including the terminator, so a 300-character
  // name arrives as 127.
  mControl->mItems = {std::string(300, 'n')};
  RightPress(20, 30);
  IPtr<host::ContextMenu> menu = mHandler->GetLastContextMenu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->GetEntries().size(), 1u);
  EXPECT_EQ(NameOf(menu->GetEntries()[0].mItem), std::u16string(127, u'n'));
}

TEST_F(ContextMenuTest, NothingWhereTheHostOffersNoMenu)
{
  // NotSupported means no CreateContextMenu call at all. NoMenu means the call is made but returns
  // nothing, so nothing pops up.
  mHandler->SetContextMenus(EContextMenus::NotSupported);
  RightPress(20, 30);
  EXPECT_EQ(mHandler->Count(ECall::CreateContextMenu), 0);

  mHandler->SetContextMenus(EContextMenus::NoMenu);
  RightPress(20, 30);
  EXPECT_EQ(mHandler->Count(ECall::CreateContextMenu), 1);
  EXPECT_FALSE(mHandler->GetLastContextMenu());

  mHandler->SetContextMenus(EContextMenus::Menus);
  // Without a handler, the press asks nobody, so the count stays at the one NoMenu call.
  mPlug->setComponentHandler(nullptr);
  RightPress(20, 30);
  EXPECT_EQ(mHandler->Count(ECall::CreateContextMenu), 1) << "no handler, no menu";

  mPlug->setComponentHandler(mHandler);
  // Releasing the only view leaves GetEditorView null, so even with the handler back no menu is
  // requested.
  mView = nullptr;
  ASSERT_EQ(mPlug->GetEditorView(), nullptr);
  RightPress(20, 30);
  EXPECT_EQ(mHandler->Count(ECall::CreateContextMenu), 1) << "no view to show it over";
  EXPECT_TRUE(mChosen.empty());
}

TEST_F(ContextMenuTest, AnItemChosenAfterTheEditorClosedReachesNoControl)
{
  RightPress(20, 30);
  IPtr<host::ContextMenu> menu = mHandler->GetLastContextMenu();
  ASSERT_TRUE(menu);
  mPlug->CloseWindow(); // the control is deleted with the editor; the host still holds the menu and its targets
  // The host's Choose still succeeds, but the selection reaches no control and mChosen stays
  // empty.
  EXPECT_TRUE(menu->Choose(0));
  EXPECT_TRUE(mChosen.empty());

  // A new editor's menus work again.
  ASSERT_NE(mPlug->OpenWindow(nullptr), nullptr);
  mUI = static_cast<RecordingGraphics*>(mPlug->GetUI());
  // mControl still points at the deleted control, so only mChosen is checked for the new one.
  mUI->AttachControl(new MenuControl(IRECT(10, 10, 60, 60), mChosen));
  RightPress(20, 30);
  ASSERT_TRUE(mHandler->GetLastContextMenu()->Choose(1));
  EXPECT_EQ(mChosen, (std::vector<int>{1}));
}
