// LinuxPromptsFixture: a plug-in whose editor opens menus and text fields, with a host that records its edits.
#pragma once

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

namespace plug {
namespace test {
namespace prompts {

using namespace plug::graphics;
using ECall = host::ComponentHandler::ECall;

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

inline Config PromptConfig()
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

} // namespace prompts
} // namespace test
} // namespace plug
