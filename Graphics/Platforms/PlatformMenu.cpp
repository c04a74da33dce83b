// PlatformMenu: the levels of an open popup menu, their layout on the screen, keyboard and pointer handling.
#include "Graphics/Platforms/PlatformMenu.h"

#include "Graphics/Drawing/SurfacePainter.h"
#include "Graphics/GraphicsConstants.h"
#include "Graphics/IPopupMenu.h"
#include "Graphics/Platforms/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plug {
namespace graphics {

namespace {

// Layout, points.
constexpr float kFontSize = 14.f;
constexpr float kItemHeight = 22.f;
constexpr float kSeparatorHeight = 9.f;
constexpr float kPadY = 4.f;          // above the first item and below the last
constexpr float kCheckColumn = 22.f;  // left of the texts, where check marks go
constexpr float kTitleIndent = 12.f;  // title items are indented one level
constexpr float kTextRight = 16.f;
constexpr float kArrowColumn = 14.f;  // right of the texts in a level with submenus
constexpr float kMinWidth = 100.f;
constexpr float kScrollZone = 16.f;   // the arrows at the ends of a scrolling level
constexpr float kAnchorGap = 4.f;     // between the control and the menu below it
constexpr float kWheelStep = 3.f * kItemHeight;
// MakeLevel refuses a path of this many indices or more, so at most 32 levels open.
constexpr int kMaxDepth = 32;         // levels deeper than this are not opened
// Measured in screen device pixels from the first non-wheel pointer event the menu sees.
constexpr int kDragSlopPx = 4;        // a drag from the opening press must travel this far to count

// The wheel arrives as pointer buttons: 4 up, 5 down, 6 and 7 sideways.
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;
// Presses of buttons 4 to 7 are wheel turns. 4 and 5 scroll, 6 and 7 are ignored, and none of them
// closes the menu.
constexpr int kLastWheelButton = 7;

// Colours.
constexpr IColor kBackground(255, 248, 248, 248);
constexpr IColor kBorder(255, 150, 150, 150);
constexpr IColor kInk(255, 25, 25, 25);
constexpr IColor kDisabledInk(255, 160, 160, 160);
constexpr IColor kHighlight(255, 45, 110, 200);
constexpr IColor kHighlightInk(255, 255, 255, 255);
constexpr IColor kSeparator(255, 210, 210, 210);

int ToPixels(float points, float scale)
{
  // The small subtraction keeps a product a hair over a whole number from adding a pixel; 100
  // points at 1.25 gives 125.
  return static_cast<int>(std::ceil(points * scale - 0.001f));
}

/** Moves a span of length size starting at start into [low, high), keeping its start when it cannot fit. */
int KeepInside(int start, int size, int low, int high)
{
  // Example: start 1900, size 300, high 1920 gives 1620. A span larger than the range ends at low:
  // size 1200 in [0, 1080) from 100 gives max(-120, 0) = 0.
  if (start + size > high)
    start = high - size;
  return std::max(start, low);
}

void DrawTriangle(SurfacePainter& painter, const IColor& color, float cx, float cy, float size, bool up, bool right)
{
  float xy[6];
  if (right)
  {
    const float points[6] = {cx - size * 0.5f, cy - size, cx + size * 0.5f, cy, cx - size * 0.5f, cy + size};
    std::copy(points, points + 6, xy);
  }
  else
  {
    const float dir = up ? -1.f : 1.f;
    const float points[6] = {cx - size, cy - dir * size * 0.5f, cx + size, cy - dir * size * 0.5f, cx,
                             cy + dir * size * 0.5f};
    std::copy(points, points + 6, xy);
  }
  painter.FillPolygon(color, xy, 3);
}

} // namespace

IText PlatformMenu::Style()
{
  // LinuxPrompts measures with this style too, so laid-out widths match what Draw writes.
  IText style = DEFAULT_TEXT;
  style.mSize = kFontSize;
  style.mAlign = ETextAlign::Left;
  style.mVAlign = ETextVAlign::Middle;
  return style;
}

// A scale that is not finite or not above 0 becomes 1, since every layout divides by it.
PlatformMenu::PlatformMenu(IPopupMenu& root, const ScreenRect& screen, float scale, MeasureFunc measure)
: mRoot(root)
, mScreen(screen)
, mScale(std::isfinite(scale) && scale > 0.f ? scale : 1.f)
, mMeasure(std::move(measure))
{
}

// ---- Levels ----

IPopupMenu* PlatformMenu::MenuAt(const std::vector<int>& path) const
{
  // Each index picks an item of the menu reached so far and steps into its submenu. An empty path
  // is the root; an index with no item or no submenu gives null.
  IPopupMenu* menu = &mRoot;
  for (int idx : path)
  {
    const IPopupMenu::Item* item = menu->GetItem(idx);
    menu = item ? item->GetSubmenu() : nullptr;
    if (!menu)
      return nullptr;
  }
  return menu;
}

bool PlatformMenu::MakeLevel(const std::vector<int>& path, Level& level) const
{
  const IPopupMenu* menu = MenuAt(path);
  // A missing or empty menu, or a path of kMaxDepth indices, makes no level.
  if (!menu || menu->NItems() == 0 || static_cast<int>(path.size()) >= kMaxDepth)
    return false;

  // The serial stays 0 here; Open and OpenSubmenu give each level a new one.
  level.serial = 0;
  level.path = path;
  level.entries.clear();
  float textWidth = 0.f;
  float y = kPadY;
  for (int i = 0; i < menu->NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu->GetItem(i);
    Entry entry;
    entry.flags = item->GetFlags();
    entry.hasSubmenu = item->GetSubmenu() != nullptr;
    entry.top = y;
    // Tops are content coordinates in points from the level's top, starting below kPadY. Example:
    // two items then a separator give tops 4, 26 and 48.
    entry.height = item->GetIsSeparator() ? kSeparatorHeight : kItemHeight;
    y += entry.height;
    if (!item->GetIsSeparator())
    {
      // The numbering counts every position, separators included, from 1 in each menu.
      char prefix[16] = {};
      switch (menu->GetPrefix())
      {
        // Example: the fifth position with prefix 3 reads "005: ".
        case 1: std::snprintf(prefix, sizeof(prefix), "%1d: ", i + 1); break;
        case 2: std::snprintf(prefix, sizeof(prefix), "%02d: ", i + 1); break;
        case 3: std::snprintf(prefix, sizeof(prefix), "%03d: ", i + 1); break;
        default: break;
      }
      entry.text = std::string(prefix) + item->GetText();
      const float indent = item->GetIsTitle() ? kTitleIndent : 0.f;
      // Without a measuring function texts count as 0 wide, and the level gets kMinWidth.
      textWidth = std::max(textWidth, indent + (mMeasure ? mMeasure(entry.text.c_str()) : 0.f));
    }
    level.hasSubmenus = level.hasSubmenus || entry.hasSubmenu;
    level.entries.push_back(std::move(entry));
  }
  level.contentHeight = y + kPadY;

  const float screenWidth = static_cast<float>(mScreen.width) / mScale;
  const float screenHeight = static_cast<float>(mScreen.height) / mScale;
  const float arrows = level.hasSubmenus ? kArrowColumn : 0.f;
  // Example: widest text 120.4 in a level with submenus gives 22 + 121 + 16 + 14 = 173 points,
  // capped at the screen's width in points.
  level.width = std::min(std::max(kMinWidth, kCheckColumn + std::ceil(textWidth) + kTextRight + arrows), screenWidth);
  level.scrollable = level.contentHeight > screenHeight;
  // A level taller than the screen fills the screen's height and scrolls; contentHeight keeps the
  // full height for the scroll limit.
  level.height = level.scrollable ? std::floor(screenHeight) : level.contentHeight;
  level.place.width = ToPixels(level.width, mScale);
  // ToPixels rounds up, so the pixel height is capped again at the screen's.
  level.place.height = std::min(ToPixels(level.height, mScale), mScreen.height);
  level.scroll = 0.f;
  level.highlight = -1;
  level.dirty = true;
  return true;
}

bool PlatformMenu::Open(const ScreenRect& anchor)
{
  // Opening starts over: any earlier levels go.
  mLevels.clear();
  Level level;
  if (!MakeLevel({}, level))
    return false;
  const int gap = ToPixels(kAnchorGap, mScale);
  int y = anchor.Bottom() + gap;
  // Example: anchor from y 980 to 1000 on a 1080-pixel screen, gap 4, level 200 tall. Below would
  // start at 1004 and end past 1080, so the level goes above at 980 − 4 − 200 = 776.
  if (y + level.place.height > mScreen.Bottom())
  {
    // No room below: above the control when it fits there, else as low as the screen allows.
    const int above = anchor.y - gap - level.place.height;
    y = above >= mScreen.y ? above : mScreen.Bottom() - level.place.height;
  }
  level.place.x = KeepInside(anchor.x, level.place.width, mScreen.x, mScreen.Right());
  level.place.y = KeepInside(y, level.place.height, mScreen.y, mScreen.Bottom());
  // Serials grow with each level opened, so SyncMenuWindows can tell a new level from the one it
  // replaced.
  level.serial = mNextSerial++;
  mLevels.push_back(std::move(level));
  return true;
}

bool PlatformMenu::OpenSubmenu(int levelIdx, int entryIdx)
{
  // levelIdx and entryIdx must name an open level and one of its entries.
  const Level& parent = mLevels[static_cast<size_t>(levelIdx)];
  std::vector<int> path = parent.path;
  path.push_back(entryIdx);
  Level level;
  if (!MakeLevel(path, level))
    return false;

  // Beside the item, its first item level with it; on the left of the parent when there is no room on the right.
  const Entry& opener = parent.entries[static_cast<size_t>(entryIdx)];
  const int overlap = ToPixels(2.f, mScale);
  // Parent and submenu overlap by 2 points' worth of pixels. LevelAt tries deeper levels first, so
  // the overlap belongs to the submenu.
  int x = parent.place.Right() - overlap;
  if (x + level.place.width > mScreen.Right())
    x = parent.place.x - level.place.width + overlap;
  const float openerTop = ItemsTop(parent) + opener.top - parent.scroll;
  // Example at scale 2, parent not scrollable, opener top 48: y is parent.y + (48 − 4) × 2 =
  // parent.y + 88. The submenu's first item, 4 points into it, lands at parent.y + 96, level with
  // the opener.
  const int y = parent.place.y + static_cast<int>(std::lround((openerTop - kPadY) * mScale));
  level.place.x = KeepInside(x, level.place.width, mScreen.x, mScreen.Right());
  level.place.y = KeepInside(y, level.place.height, mScreen.y, mScreen.Bottom());
  level.serial = mNextSerial++;
  mLevels.push_back(std::move(level));
  return true;
}

void PlatformMenu::CloseLevelsAfter(int levelIdx)
{
  // Keeps levels 0 to levelIdx; a hover scroll on a level that closed stops.
  if (static_cast<int>(mLevels.size()) > levelIdx + 1)
    mLevels.resize(static_cast<size_t>(levelIdx + 1));
  if (mHoverLevel > levelIdx)
    mHoverLevel = -1;
}

bool PlatformMenu::Selectable(const Entry& entry) const
{
  // Separators and disabled items cannot be highlighted. Choosable also excludes items that open a
  // submenu.
  return (entry.flags & (IPopupMenu::Item::kSeparator | IPopupMenu::Item::kDisabled)) == 0;
}

bool PlatformMenu::Choosable(const Entry& entry) const
{
  return Selectable(entry) && !entry.hasSubmenu;
}

// ---- Geometry ----

float PlatformMenu::ItemsTop(const Level& level) const
{
  return level.scrollable ? kScrollZone : 0.f;
}

float PlatformMenu::ItemsHeight(const Level& level) const
{
  return level.scrollable ? level.height - 2.f * kScrollZone : level.height;
}

int PlatformMenu::LevelAt(int x, int y) const
{
  // Deepest first, so where a submenu overlaps its parent the submenu wins.
  for (int i = NLevels() - 1; i >= 0; --i)
    if (mLevels[static_cast<size_t>(i)].place.Contains(x, y))
      return i;
  return -1;
}

int PlatformMenu::EntryAt(const Level& level, float localY, int& zone) const
{
  zone = 0;
  // Zone -1 or 1 is the top or bottom arrow strip of a scrolling level, where no entry is hit.
  if (level.scrollable)
  {
    if (localY < kScrollZone)
      zone = -1;
    else if (localY >= level.height - kScrollZone)
      zone = 1;
    if (zone != 0)
      return -1;
  }
  // Window-local points become content coordinates. Example: scrolling level, scroll 30, localY 50
  // gives 50 − 16 + 30 = 64, matched to the entry whose top ≤ 64 < top + height. Padding gives -1.
  const float y = localY - ItemsTop(level) + level.scroll;
  for (size_t i = 0; i < level.entries.size(); ++i)
    if (y >= level.entries[i].top && y < level.entries[i].top + level.entries[i].height)
      return static_cast<int>(i);
  return -1;
}

// ---- Highlight and scrolling ----

void PlatformMenu::SetHighlight(int levelIdx, int entryIdx)
{
  Level& level = mLevels[static_cast<size_t>(levelIdx)];
  // Only a real change marks the level for redrawing.
  if (level.highlight != entryIdx)
  {
    level.highlight = entryIdx;
    level.dirty = true;
  }
  // A submenu stays open only while its item is the highlighted one.
  const size_t next = static_cast<size_t>(levelIdx) + 1;
  // A highlight of -1 closes any open submenu of this level.
  if (next < mLevels.size() && mLevels[next].path.back() != entryIdx)
    CloseLevelsAfter(levelIdx);
}

void PlatformMenu::ScrollBy(int levelIdx, float points)
{
  Level& level = mLevels[static_cast<size_t>(levelIdx)];
  if (!level.scrollable)
    return;
  // Example: 1500 points of content in a level 1080 tall leaves 1048 for items, so scroll runs
  // from 0 to 452. A clamped scroll that does not change does nothing.
  const float limit = std::max(level.contentHeight - ItemsHeight(level), 0.f);
  const float scroll = std::clamp(level.scroll + points, 0.f, limit);
  if (scroll == level.scroll)
    return;
  level.scroll = scroll;
  level.dirty = true;
  // A submenu beside an item that moved would point at the wrong one.
  CloseLevelsAfter(levelIdx);
}

void PlatformMenu::EnsureVisible(int levelIdx, int entryIdx)
{
  const Level& level = mLevels[static_cast<size_t>(levelIdx)];
  if (!level.scrollable || entryIdx < 0)
    return;
  const Entry& entry = level.entries[static_cast<size_t>(entryIdx)];
  const float room = ItemsHeight(level);
  // Scrolls just enough to show the whole entry with kPadY to spare. Example: room 1048, scroll 0,
  // entry top 1100 and height 22 scroll by 1100 + 22 + 4 − 1048 = 78.
  if (entry.top < level.scroll)
    ScrollBy(levelIdx, entry.top - level.scroll - kPadY);
  else if (entry.top + entry.height > level.scroll + room)
    ScrollBy(levelIdx, entry.top + entry.height + kPadY - level.scroll - room);
}

void PlatformMenu::OnTick(double nowMs)
{
  // Acts only while the pointer rests on an arrow strip of an open level.
  if (mHoverLevel < 0 || mHoverZone == 0 || mHoverLevel >= NLevels())
    return;
  // One item per kScrollIntervalMs, however often the pump ticks.
  if (nowMs - mLastScrollMs < kScrollIntervalMs)
    return;
  mLastScrollMs = nowMs;
  ScrollBy(mHoverLevel, static_cast<float>(mHoverZone) * kItemHeight);
}

// ---- Pointer ----

void PlatformMenu::Hover(int levelIdx, int y)
{
  const Level& level = mLevels[static_cast<size_t>(levelIdx)];
  int zone = 0;
  // The pointer's screen y becomes points from the level window's top.
  const int entryIdx = EntryAt(level, static_cast<float>(y - level.place.y) / mScale, zone);
  // On an arrow strip the hover is kept for OnTick, and the highlight stays as it was.
  mHoverLevel = zone != 0 ? levelIdx : -1;
  mHoverZone = zone;
  if (zone != 0)
    return;
  const bool selectable = entryIdx >= 0 && Selectable(level.entries[static_cast<size_t>(entryIdx)]);
  SetHighlight(levelIdx, selectable ? entryIdx : -1);
  // SetHighlight has already closed a submenu of another item, so a submenu opens only when this
  // level is the deepest. A submenu opened by hovering has no highlight in it.
  if (selectable && level.entries[static_cast<size_t>(entryIdx)].hasSubmenu && NLevels() == levelIdx + 1)
    OpenSubmenu(levelIdx, entryIdx);
}

PlatformMenu::EOutcome PlatformMenu::OnPointer(const PointerEvent& event)
{
  const int levelIdx = LevelAt(event.x, event.y);
  if (event.type == EGrabbedPointer::Press && event.button >= kWheelUp && event.button <= kLastWheelButton)
  {
    // The wheel scrolls the level under the pointer and never closes the menu.
    if (levelIdx >= 0 && (event.button == kWheelUp || event.button == kWheelDown))
      ScrollBy(levelIdx, event.button == kWheelUp ? -kWheelStep : kWheelStep);
    return EOutcome::Open;
  }
  // A wheel button's release never counts as the release that chooses.
  if (event.type == EGrabbedPointer::Release && event.button >= kWheelUp)
    return EOutcome::Open;

  // The first non-wheel event fixes the start that kDragSlopPx is measured from.
  if (!mHasStart)
  {
    mHasStart = true;
    mStartX = event.x;
    mStartY = event.y;
  }

  switch (event.type)
  {
    case EGrabbedPointer::Press:
      // A press outside every level cancels.
      if (levelIdx < 0)
        return EOutcome::Cancelled;
      // Once armed, the next release may choose.
      mArmed = true;
      Hover(levelIdx, event.y);
      // A press on an arrow strip scrolls one item at once; OnTick goes on while the pointer stays
      // there.
      if (mHoverZone != 0)
        ScrollBy(levelIdx, static_cast<float>(mHoverZone) * kItemHeight);
      return EOutcome::Open;

    case EGrabbedPointer::Motion:
      if (levelIdx < 0)
      {
        // Leaving every level stops hover scrolling but keeps the highlights.
        mHoverLevel = -1;
        mHoverZone = 0;
        return EOutcome::Open;
      }
      // The press that opened the menu, dragged into it: its release may choose.
      if (event.buttonHeld && (std::abs(event.x - mStartX) > kDragSlopPx || std::abs(event.y - mStartY) > kDragSlopPx))
        mArmed = true;
      Hover(levelIdx, event.y);
      return EOutcome::Open;

    case EGrabbedPointer::Release:
    {
      if (!mArmed)
        return EOutcome::Open; // the release of the press that opened the menu
      if (levelIdx < 0)
        return EOutcome::Cancelled;
      const Level& level = mLevels[static_cast<size_t>(levelIdx)];
      int zone = 0;
      const int entryIdx = EntryAt(level, static_cast<float>(event.y - level.place.y) / mScale, zone);
      // Only a selectable item without a submenu chooses; a release on anything else inside the
      // menu leaves it open.
      if (entryIdx >= 0 && Choosable(level.entries[static_cast<size_t>(entryIdx)]))
        return Choose(levelIdx, entryIdx);
      return EOutcome::Open;
    }
  }
  return EOutcome::Open;
}

// ---- Keys ----

int PlatformMenu::KeyLevel() const
{
  // A submenu opened by hovering has no highlight yet, so keys act on the deepest highlighted
  // level, else on the deepest one.
  for (int i = NLevels() - 1; i >= 0; --i)
    if (mLevels[static_cast<size_t>(i)].highlight >= 0)
      return i;
  return NLevels() - 1;
}

int PlatformMenu::NextSelectable(const Level& level, int entryIdx, int step) const
{
  const int count = static_cast<int>(level.entries.size());
  // No wrapping: past either end there is nothing, and -1 leaves the highlight where it was.
  for (int i = entryIdx + step; i >= 0 && i < count; i += step)
    if (Selectable(level.entries[static_cast<size_t>(i)]))
      return i;
  return -1;
}

PlatformMenu::EOutcome PlatformMenu::Choose(int levelIdx, int entryIdx)
{
  // Only the place is recorded; FindChoice resolves it against the model when the menu closes.
  mChosenPath = mLevels[static_cast<size_t>(levelIdx)].path;
  mChosenIdx = entryIdx;
  return EOutcome::Chosen;
}

PlatformMenu::EOutcome PlatformMenu::Activate(int levelIdx, bool openOnly)
{
  const Level& level = mLevels[static_cast<size_t>(levelIdx)];
  if (level.highlight < 0)
    return EOutcome::Open;
  const Entry& entry = level.entries[static_cast<size_t>(level.highlight)];
  // Right (openOnly) never chooses an item without a submenu.
  if (!entry.hasSubmenu)
    return openOnly || !Choosable(entry) ? EOutcome::Open : Choose(levelIdx, level.highlight);

  // Into the submenu, opening it first when hovering has not.
  const int entryIdx = level.highlight;
  if (NLevels() == levelIdx + 1 && !OpenSubmenu(levelIdx, entryIdx))
    return EOutcome::Open;
  // The submenu's first selectable item gets the highlight, which makes that level KeyLevel. A
  // submenu with none stays open, with the keys still on this level.
  const Level& submenu = mLevels[static_cast<size_t>(levelIdx) + 1];
  const int first = NextSelectable(submenu, -1, 1);
  if (first >= 0)
  {
    SetHighlight(levelIdx + 1, first);
    EnsureVisible(levelIdx + 1, first);
  }
  return EOutcome::Open;
}

PlatformMenu::EOutcome PlatformMenu::OnKey(const IKeyPress& key)
{
  if (mLevels.empty())
    return EOutcome::Cancelled;
  const int levelIdx = KeyLevel();
  const Level& level = mLevels[static_cast<size_t>(levelIdx)];
  int target = -1;
  switch (key.VK)
  {
    case vk::kEscape: return EOutcome::Cancelled;
    case vk::kReturn:
    case vk::kEnter:
    case vk::kSpace: return Activate(levelIdx, false);
    case vk::kRight: return Activate(levelIdx, true);
    case vk::kLeft:
      // Left closes the key level's submenu when one is open, else steps back from the key level
      // to its parent. On the root with nothing open it does nothing.
      if (NLevels() > levelIdx + 1)
        CloseLevelsAfter(levelIdx);
      else if (levelIdx > 0)
        CloseLevelsAfter(levelIdx - 1);
      return EOutcome::Open;
    case vk::kDown: target = NextSelectable(level, level.highlight, 1); break;
    case vk::kUp:
      // Up with no highlight starts past the end and lands on the last selectable item.
      target = NextSelectable(level, level.highlight < 0 ? static_cast<int>(level.entries.size()) : level.highlight, -1);
      break;
    case vk::kHome: target = NextSelectable(level, -1, 1); break;
    case vk::kEnd: target = NextSelectable(level, static_cast<int>(level.entries.size()), -1); break;
    // Other keys are ignored and keep the menu open.
    default: return EOutcome::Open;
  }
  if (target >= 0)
  {
    SetHighlight(levelIdx, target);
    EnsureVisible(levelIdx, target);
  }
  return EOutcome::Open;
}

IPopupMenu* PlatformMenu::FindChoice(int& idx) const
{
  idx = -1;
  // The recorded item is checked again: a missing, disabled or separator item, or one that opens a
  // submenu, gives null with idx -1.
  IPopupMenu* menu = mChosenIdx >= 0 ? MenuAt(mChosenPath) : nullptr;
  const IPopupMenu::Item* item = menu ? menu->GetItem(mChosenIdx) : nullptr;
  if (!item || !item->GetEnabled() || item->GetIsSeparator() || item->GetSubmenu())
    return nullptr;
  idx = mChosenIdx;
  return menu;
}

// ---- Drawing ----

void PlatformMenu::Draw(int idx, SurfacePainter& painter)
{
  Level& level = mLevels[static_cast<size_t>(idx)];
  // Cleared first, so a failed Begin leaves the level undrawn until the next change or exposure.
  level.dirty = false;
  if (!painter.Begin(0, level.place.width, level.place.height, mScale, kBackground))
    return;

  // Drawing is in points: the window's pixels over the menu's scale.
  const float w = static_cast<float>(level.place.width) / mScale;
  const float h = static_cast<float>(level.place.height) / mScale;
  const float line = 1.f / mScale; // one device pixel
  const IRECT items(0.f, ItemsTop(level), w, ItemsTop(level) + ItemsHeight(level));
  const IText style = Style();
  painter.ClipTo(items);
  for (size_t i = 0; i < level.entries.size(); ++i)
  {
    const Entry& entry = level.entries[i];
    const float top = items.T + entry.top - level.scroll;
    // Rows wholly outside the items area, above or below the arrow strips, are skipped.
    if (top + entry.height < items.T || top > items.B)
      continue;
    const IRECT row(0.f, top, w, top + entry.height);
    if (entry.flags & IPopupMenu::Item::kSeparator)
    {
      painter.FillRect(kSeparator, IRECT(8.f, row.CentreY() - 0.5f, w - 8.f, row.CentreY() + 0.5f));
      continue;
    }
    const bool highlighted = static_cast<int>(i) == level.highlight;
    if (highlighted)
      painter.FillRect(kHighlight, row);
    const IColor& ink = !Selectable(entry) ? kDisabledInk : highlighted ? kHighlightInk : kInk;
    if (entry.flags & IPopupMenu::Item::kChecked)
    {
      const float cy = row.CentreY();
      const float tick[6] = {7.f, cy, 10.5f, cy + 4.f, 16.f, cy - 5.f};
      painter.Polyline(ink, tick, 3, 1.8f);
    }
    const float left = kCheckColumn + ((entry.flags & IPopupMenu::Item::kTitle) ? kTitleIndent : 0.f);
    // Texts end half of kTextRight before the edge, and also before the arrow column in a level
    // with submenus. The clip cuts a longer text there.
    const float right = w - 0.5f * kTextRight - (level.hasSubmenus ? kArrowColumn : 0.f);
    const IRECT text(left, row.T, std::max(right, left), row.B);
    painter.ClipTo(text.Intersection(items));
    painter.Text(style, ink, text, entry.text.c_str());
    painter.ClipTo(items);
    if (entry.hasSubmenu)
      DrawTriangle(painter, ink, w - 12.f, row.CentreY(), 4.f, false, true);
  }
  painter.ResetClip();

  if (level.scrollable)
  {
    // An arrow is grey when scrolling its way has reached the end.
    const float limit = level.contentHeight - ItemsHeight(level);
    DrawTriangle(painter, level.scroll > 0.f ? kInk : kDisabledInk, w * 0.5f, kScrollZone * 0.5f, 5.f, true, false);
    DrawTriangle(painter, level.scroll < limit ? kInk : kDisabledInk, w * 0.5f, h - kScrollZone * 0.5f, 5.f, false,
                 false);
  }
  // The frame, one device pixel wide on the window's edges.
  painter.FillRect(kBorder, IRECT(0.f, 0.f, w, line));
  painter.FillRect(kBorder, IRECT(0.f, h - line, w, h));
  painter.FillRect(kBorder, IRECT(0.f, 0.f, line, h));
  painter.FillRect(kBorder, IRECT(w - line, 0.f, w, h));
  painter.End();
}

} // namespace graphics
} // namespace plug
