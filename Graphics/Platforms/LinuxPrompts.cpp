// LinuxPrompts: menu windows with their grab and choice, the text field window with its keys, pointer and drawing.
#include "Graphics/Platforms/LinuxPrompts.h"

#include "Graphics/GraphicsEditorDelegate.h"
#include "Graphics/IPopupMenu.h"
#include "Graphics/Platforms/GraphicsLinux.h"
#include "Graphics/Platforms/X11EditorWindow.h"
#include "Plug/PlugParameter.h"

#include <chrono>
#include <cmath>
#include <string>

namespace plug {
namespace graphics {

namespace {

// Milliseconds on the steady clock, which never goes back. Only differences between two readings
// are used: the grab deadline and the menu's scrolling ticks.
double NowMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

LinuxPrompts::LinuxPrompts(GraphicsLinux& graphics, X11EditorWindow& window)
: mGraphics(graphics)
, mWindow(window)
, mPainter(graphics)
{
}

LinuxPrompts::~LinuxPrompts()
{
  CloseAll();
}

// Left and top are floored and right and bottom ceiled, so whole pixels cover the rectangle.
// Example at scale 2: L 10.3 and R 20.2 give x 20 and a right edge of 41, so width 21. An empty
// rectangle still gets width and height 1.
void LinuxPrompts::ToDevice(const IRECT& bounds, int& x, int& y, int& width, int& height) const
{
  const float s = mGraphics.GetBackingPixelScale();
  x = static_cast<int>(std::floor(bounds.L * s));
  y = static_cast<int>(std::floor(bounds.T * s));
  width = std::max(static_cast<int>(std::ceil(bounds.R * s)) - x, 1);
  height = std::max(static_cast<int>(std::ceil(bounds.B * s)) - y, 1);
}

void LinuxPrompts::WithGL(const std::function<void()>& fn)
{
  if (!mWindow.WithGLContext(fn))
    fn();
}

// Clearing the swallow flag keeps a release that comes after the window reopens from being eaten.
void LinuxPrompts::CloseAll()
{
  DismissMenu();
  CloseTextField();
  mSwallowPointer = false;
}

// Order matters: a changed text field is drawn first, and a waiting menu is shown with nothing
// else done this pump. Only an already open menu goes on to retry the grab, scroll on its tick and
// redraw the levels that changed.
void LinuxPrompts::OnEventsHandled()
{
  if (mTextField && mTextDirty)
    DrawTextField();
  if (mPendingMenu)
  {
    ShowPendingMenu();
    return; // it may have reported already
  }
  if (!mMenu)
    return;
  if (!mGrabbed)
  {
    // Each pump asks again until the deadline set when the menu was shown has passed.
    mGrabbed = mWindow.GrabInput(GetMenuWindow(0));
    if (!mGrabbed && NowMs() > mGrabDeadlineMs)
    {
      FinishMenu(false); // another client keeps the input: a menu without it could not be closed
      return;
    }
  }
  mMenu->OnTick(NowMs());
  SyncMenuWindows();
}

// ---- Menus ----

unsigned long LinuxPrompts::GetMenuWindow(int level) const
{
  // A level out of range answers 0, which callers read as no window.
  return level >= 0 && level < static_cast<int>(mMenuWindows.size()) ? mMenuWindows[static_cast<size_t>(level)].window
                                                                      : 0;
}

// Only remembered here: the menu is built on the next OnEventsHandled, so the model must stay
// alive until then or until DismissMenu.
void LinuxPrompts::RequestMenu(IPopupMenu& menu, const IRECT& bounds)
{
  DismissMenu();
  mPendingMenu = &menu;
  mPendingBounds = bounds;
}

void LinuxPrompts::DismissMenu()
{
  mPendingMenu = nullptr;
  CloseMenuWindows();
  mMenu.reset();
}

void LinuxPrompts::ShowPendingMenu()
{
  IPopupMenu& model = *mPendingMenu;
  // Cleared first so the model is shown only once; every failure below reports no choice through
  // FinishMenu.
  mPendingMenu = nullptr;

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  ToDevice(mPendingBounds, x, y, width, height);
  ScreenRect screen;
  ScreenRect anchor;
  anchor.width = width;
  anchor.height = height;
  // With no screen size or no screen position for the anchor, the menu closes as if nothing was
  // chosen.
  if (!mWindow.GetScreenSize(screen.width, screen.height) || !mWindow.ToScreen(x, y, anchor.x, anchor.y))
  {
    FinishMenu(false);
    return;
  }

  // Menus take the host's scale, not the editor's zoom, as the desktop's own menus do.
  const IText style = PlatformMenu::Style();
  // The menu measures through this callback while it lays out its levels, with the same style it
  // draws with, so widths match the drawn text.
  auto menu = std::make_unique<PlatformMenu>(model, screen, mGraphics.GetScreenScale(), [this, style](const char* text) {
    return mPainter.TextWidth(style, text);
  });
  bool opened = false;
  // Opening lays out the root level and measures its texts, so it runs with the GL context current
  // when one can be.
  WithGL([&] { opened = menu->Open(anchor); });
  if (!opened)
  {
    FinishMenu(false);
    return;
  }
  mMenu = std::move(menu);
  // A new menu starts ungrabbed. The sync below makes the root level's window; a 0 window means
  // OpenSurface gave none.
  mGrabbed = false;
  SyncMenuWindows();
  if (!GetMenuWindow(0))
  {
    FinishMenu(false);
    return;
  }
  // The patience counts from when the menu is shown: making and drawing its windows can take a while on a busy
  // machine, and that time is not the other client's holding on to the input.
  mGrabDeadlineMs = NowMs() + kGrabPatienceMs;
  // A failed first try is repeated by OnEventsHandled until mGrabDeadlineMs.
  mGrabbed = mWindow.GrabInput(GetMenuWindow(0));
}

void LinuxPrompts::SyncMenuWindows()
{
  if (!mMenu)
    return;
  // The levels that are still the ones shown keep their windows; the rest go, deepest first.
  size_t keep = 0;
  while (keep < mMenuWindows.size() && static_cast<int>(keep) < mMenu->NLevels() &&
         mMenuWindows[keep].serial == mMenu->GetLevel(static_cast<int>(keep)).serial)
    ++keep;
  while (mMenuWindows.size() > keep)
  {
    mWindow.CloseSurface(mMenuWindows.back().window);
    mMenuWindows.pop_back();
  }
  for (int i = static_cast<int>(keep); i < mMenu->NLevels(); ++i)
  {
    const ScreenRect& place = mMenu->GetLevel(i).place;
    MenuWindow window;
    window.serial = mMenu->GetLevel(i).serial;
    window.window = mWindow.OpenSurface(X11EditorWindow::ESurface::Screen, place.x, place.y, place.width, place.height);
    // A new window counts as exposed so it is drawn in this same call.
    window.exposed = true;
    mMenuWindows.push_back(window);
  }
  // After the loops above there is one window per level, so indexing by level stays in range. A
  // level whose window could not be opened (0) is skipped. The rest are drawn only when exposed or
  // when their level is dirty; Draw clears dirty.
  for (int i = 0; i < mMenu->NLevels(); ++i)
  {
    MenuWindow& window = mMenuWindows[static_cast<size_t>(i)];
    if (!window.window || (!window.exposed && !mMenu->GetLevel(i).dirty))
      continue;
    window.exposed = false;
    mWindow.DrawSurface(window.window, [&](int, int) { mMenu->Draw(i, mPainter); });
  }
}

void LinuxPrompts::CloseMenuWindows()
{
  // The root level's window holds the grab: it goes last, and with it the grab.
  while (!mMenuWindows.empty())
  {
    mWindow.CloseSurface(mMenuWindows.back().window);
    mMenuWindows.pop_back();
  }
  // Released even when the grab was never obtained.
  mWindow.ReleaseInput();
  mGrabbed = false;
}

void LinuxPrompts::OnGrabbedPointer(const PlatformGrabbedPointerEvent& event)
{
  if (!mMenu)
    return;
  PlatformMenu::EOutcome outcome = PlatformMenu::EOutcome::Open;
  WithGL([&] { outcome = mMenu->OnPointer(event); });
  HandleMenuOutcome(outcome);
}

void LinuxPrompts::OnGrabbedKey(const PlatformKeyEvent& event)
{
  // Only presses move through the menu; releases are dropped.
  if (!mMenu || event.isUp)
    return;
  PlatformMenu::EOutcome outcome = PlatformMenu::EOutcome::Open;
  WithGL([&] { outcome = mMenu->OnKey(event.key); });
  HandleMenuOutcome(outcome);
}

void LinuxPrompts::HandleMenuOutcome(PlatformMenu::EOutcome outcome)
{
  // Cancelled and Chosen both close the menu; only Chosen looks for a choice.
  if (outcome == PlatformMenu::EOutcome::Open)
    SyncMenuWindows();
  else
    FinishMenu(outcome == PlatformMenu::EOutcome::Chosen);
}

void LinuxPrompts::FinishMenu(bool chosen)
{
  int idx = -1;
  // FindChoice checks the chosen item against the model again, so a cancelled menu or an item no
  // longer usable gives null, with idx left at -1.
  IPopupMenu* result = chosen && mMenu ? mMenu->FindChoice(idx) : nullptr;
  // Windows and grab go before anyone hears of the choice: what the choice does may open the next menu.
  DismissMenu();
  if (result)
  {
    result->SetChosenItemIdx(idx);
    result->ExecFunction();
  }
  // Called with null too, so the engine hears of each menu that FinishMenu closes.
  mGraphics.SetControlValueAfterPopupMenu(result);
}

// ---- Text entry ----

bool LinuxPrompts::OpenTextEntry(int paramIdx, const IText& style, const IRECT& bounds, int length, const char* str)
{
  CloseTextField();
  if (!mWindow.IsOpen())
    return false;

  // A parameter's type limits the characters; paramIdx -1, or an index with no parameter, leaves
  // any text allowed.
  PlatformTextField::ECharacters characters = PlatformTextField::ECharacters::Any;
  if (paramIdx >= 0)
    if (const IParam* param = mGraphics.GetDelegate().GetParam(paramIdx))
      characters = PlatformTextField::CharactersForKind(param->Type());

  // Made small, then placed over the control.
  mTextWindow = mWindow.OpenSurface(X11EditorWindow::ESurface::Child, 0, 0, 1, 1, ECursor::IBeam);
  if (!mTextWindow)
    return false;
  // Made at 0 by 0; PlaceTextField gives it the window's size in UI units just after.
  mTextField = std::make_unique<PlatformTextField>(str, length, characters, style, 0.f, 0.f);
  mTextRequest = bounds;
  PlaceTextField();
  mSelecting = false;
  // The editor window keeps the keyboard focus and passes keys on through OnKey.
  mWindow.TakeFocus();
  DrawTextField();
  return true;
}

void LinuxPrompts::CloseTextField()
{
  if (mTextWindow)
    mWindow.CloseSurface(mTextWindow);
  mTextWindow = 0;
  mTextField.reset();
  // Closing reports nothing; CancelTextEntry and CommitTextEntry report after it.
  mTextDirty = false;
  mSelecting = false;
}

void LinuxPrompts::CancelTextEntry()
{
  if (!mTextField)
    return;
  CloseTextField();
  mGraphics.OnTextEntryCancelled();
}

void LinuxPrompts::CommitTextEntry()
{
  // Needs an open field, which every caller checks. The text is copied out before CloseTextField
  // destroys the field.
  const std::string text = mTextField->GetText();
  CloseTextField();
  mGraphics.SetControlValueAfterTextEdit(text.c_str());
  mGraphics.SetAllControlsDirty();
}

void LinuxPrompts::DrawTextField()
{
  // Cleared before drawing, so a failed Begin leaves the field undrawn until the next change or
  // exposure.
  mTextDirty = false;
  const float s = mGraphics.GetBackingPixelScale();
  mWindow.DrawSurface(mTextWindow, [&](int width, int height) {
    if (!mPainter.Begin(0, width, height, s, mTextField->GetStyle().mTextEntryBGColor))
      return;
    mTextField->Draw(mPainter);
    mPainter.End();
  });
}

int LinuxPrompts::TextOffsetAt(float x)
{
  int offset = 0;
  // The pointer's x becomes field-local by subtracting the window's left edge in UI units.
  WithGL([&] { offset = mTextField->OffsetAt(mPainter, x - mTextBounds.L); });
  return offset;
}

void LinuxPrompts::PlaceTextField()
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The request is rounded to whole device pixels and turned back into UI units, so the field lays
  // out in exactly the window it gets. Example at scale 2: L 10.3 becomes x 20 and mTextBounds.L
  // 10.
  ToDevice(mTextRequest, x, y, width, height);
  const float s = mGraphics.GetBackingPixelScale();
  mTextBounds = IRECT(static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(x + width) / s,
                      static_cast<float>(y + height) / s);
  if (mTextField)
    mTextField->Resize(mTextBounds.W(), mTextBounds.H());
  if (mTextWindow)
    mWindow.MoveSurface(mTextWindow, x, y, width, height);
  // Marked dirty so the next pump draws it at its new size.
  mTextDirty = true;
}

void LinuxPrompts::OnScaleChanged()
{
  // The field stays over its control.
  if (mTextField)
    PlaceTextField();
}

bool LinuxPrompts::OnMouse(const PlatformMouseEvent& event)
{
  const bool isUp = event.type == EPlatformMouseEvent::Up;
  // Only the drags and the release after a press that closed the field are swallowed, and that
  // release ends the swallowing. Moves and wheel turns pass through.
  if (mSwallowPointer && (isUp || event.type == EPlatformMouseEvent::Drag))
  {
    mSwallowPointer = !isUp;
    return true;
  }
  if (!mTextField)
    return false;

  const IMouseInfo& info = event.info;
  switch (event.type)
  {
    case EPlatformMouseEvent::Down:
    case EPlatformMouseEvent::DoubleClick:
      if (!mTextBounds.Contains(info.x, info.y))
      {
        // A press elsewhere applies what was typed and does nothing else.
        mSwallowPointer = true;
        CommitTextEntry();
        return true;
      }
      mSelecting = true;
      // A double click selects everything. A single press places the caret, extending the
      // selection while Shift is held.
      if (event.type == EPlatformMouseEvent::DoubleClick)
        mTextField->SelectAll();
      else
        mTextField->PlaceCaret(TextOffsetAt(info.x), info.ms.S);
      mTextDirty = true;
      return true;
    // While a field is open every drag is taken, though only one that began in the field moves the
    // selection.
    case EPlatformMouseEvent::Drag:
      if (mSelecting)
      {
        mTextField->PlaceCaret(TextOffsetAt(info.x), true);
        mTextDirty = true;
      }
      return true;
    case EPlatformMouseEvent::Up:
    {
      // A release is taken only when it ends a press in the field.
      const bool taken = mSelecting;
      mSelecting = false;
      return taken;
    }
    case EPlatformMouseEvent::Wheel:
      CancelTextEntry(); // and the wheel goes on to the control under it
      return false;
    default: return false;
  }
}

bool LinuxPrompts::OnKey(const PlatformKeyEvent& event)
{
  if (!mTextField)
    return false;
  // While a field is open every key, press or release, is taken; releases do nothing.
  if (event.isUp)
    return true;
  switch (mTextField->OnKey(event.key))
  {
    case PlatformTextField::EKeyResult::Commit: CommitTextEntry(); break;
    case PlatformTextField::EKeyResult::Cancel: CancelTextEntry(); break;
    case PlatformTextField::EKeyResult::Handled: mTextDirty = true; break;
  }
  return true;
}

void LinuxPrompts::OnFocusChanged(bool focused)
{
  // The user went elsewhere: what was typed counts, as when a native field loses the focus.
  if (!focused && mTextField)
    CommitTextEntry();
}

void LinuxPrompts::OnSurfaceExposed(unsigned long surface)
{
  // Exposure only marks what must be drawn: the field is drawn in OnEventsHandled, menu windows in
  // the next SyncMenuWindows.
  if (surface == mTextWindow && mTextField)
    mTextDirty = true;
  for (MenuWindow& window : mMenuWindows)
    if (window.window == surface)
      window.exposed = true;
}

} // namespace graphics
} // namespace plug
