// PlatformMenu: an open popup menu as the platform layer shows it: levels, places, highlight, scrolling and input.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Graphics/Platforms/PlatformEvents.h"
#include "Plug/PlugKeyPress.h"

#include <functional>
#include <string>
#include <vector>

namespace plug {
namespace graphics {

class IPopupMenu;
class SurfacePainter;

/** A rectangle of whole device pixels on the screen. */
struct ScreenRect
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
};

/** One popup menu while it is open: the root level and the submenus opened from it, each with its place on the
 * screen, its highlighted item and its scrolling, and what keys and the pointer do to them. The platform gives
 * every level a window of its own, hands it the input and draws the levels that are dirty.
 *
 * Each level keeps its own copy of what it shows (texts with their numbering, flags), taken from the model when
 * the level opens, so a model changed while the menu is open is never read half-changed; the chosen item is
 * looked up in the model again, checked, when the choice is reported.
 *
 * Keys (Windows virtual keys): Up and Down move the highlight over the items that can be chosen, Home and End to
 * the first and last; Right (or Return) opens the highlighted submenu, Left closes the deepest one; Return, Enter
 * or Space choose; Escape cancels. Pointer: hovering highlights an item and opens its submenu; a click on an item
 * chooses it (a release after a press in the menu, or after a drag into it from the press that opened it); a
 * press outside the menu cancels; the wheel and the arrows at the ends of a level taller than the screen scroll.
 *
 * Separators, disabled items and items whose submenu is empty cannot be chosen. Positions are device pixels on
 * the screen; a level's own layout is in points (device pixels / scale). Main thread. */
class PlatformMenu
{
public:
  /** The width in points of a text in the menu's font. */
  using MeasureFunc = std::function<float(const char* text)>;

  /** A pointer event anywhere on the screen (the menu holds the pointer). */
  using PointerEvent = PlatformGrabbedPointerEvent;

  enum class EOutcome
  {
    Open,      // the menu stays open
    Chosen,    // an item was chosen: FindChoice tells which
    Cancelled  // closed without a choice
  };

  struct Entry
  {
    std::string text; // with its numbering
    int flags = 0;    // IPopupMenu::Item flags
    bool hasSubmenu = false;
    float top = 0.f;  // points from the top of the level's content
    float height = 0.f;
  };

  struct Level
  {
    int serial = 0;         // tells a level from one that opened in its place
    std::vector<int> path;  // item indices from the root menu down to the item whose submenu this is
    std::vector<Entry> entries;
    ScreenRect place;       // the level's window, device pixels
    float width = 0.f;      // points
    float height = 0.f;
    float contentHeight = 0.f;
    float scroll = 0.f;     // points of the content scrolled out at the top
    bool scrollable = false; // taller than the screen: arrows at both ends
    bool hasSubmenus = false;
    int highlight = -1;
    bool dirty = true;
  };

  /** The text style of every menu: the editor's font at the menu's size, left aligned, centred vertically. */
  static IText Style();

  /** A menu for the model root, which the caller keeps alive while the menu is open. screen is where the menu may
   * show and scale the device pixels per point. */
  PlatformMenu(IPopupMenu& root, const ScreenRect& screen, float scale, MeasureFunc measure);

  /** Places the root level below anchor (device pixels on the screen: the control that opened it), above it when
   * there is no room below, always on the screen. False when the model has no items. */
  bool Open(const ScreenRect& anchor);

  EOutcome OnKey(const IKeyPress& key);
  EOutcome OnPointer(const PointerEvent& event);
  /** Scrolls a level whose arrow the pointer rests on, one item every kScrollIntervalMs; nowMs: a steady clock. */
  void OnTick(double nowMs);

  int NLevels() const { return static_cast<int>(mLevels.size()); }
  const Level& GetLevel(int idx) const { return mLevels[static_cast<size_t>(idx)]; }
  /** Draws a level over its whole window, framing a painter frame of its own; the level is clean after. */
  void Draw(int idx, SurfacePainter& painter);
  /** The model's menu that holds the chosen item, with idx the item's index in it: looked up again from the root;
   * null when the model no longer has that item, or it can no longer be chosen. */
  IPopupMenu* FindChoice(int& idx) const;

  static constexpr double kScrollIntervalMs = 50.0;

private:
  /** The model's menu at path, or null when the path leads nowhere now. */
  IPopupMenu* MenuAt(const std::vector<int>& path) const;
  /** A level for the model's menu at path, its entries laid out; false for a menu that is gone or empty. */
  bool MakeLevel(const std::vector<int>& path, Level& level) const;
  bool OpenSubmenu(int levelIdx, int entryIdx);
  void CloseLevelsAfter(int levelIdx);
  bool Choosable(const Entry& entry) const;
  bool Selectable(const Entry& entry) const;

  /** The deepest level at the screen point, -1 outside the menu. */
  int LevelAt(int x, int y) const;
  /** The entry at a point of the level (points in its window), -1 for none; zone: -1 the top arrow, +1 the
   * bottom one, 0 the items. */
  int EntryAt(const Level& level, float localY, int& zone) const;
  float ItemsTop(const Level& level) const;
  float ItemsHeight(const Level& level) const;
  /** The pointer at screen row y over a level: highlight, submenu, scroll arrow. */
  void Hover(int levelIdx, int y);
  void SetHighlight(int levelIdx, int entryIdx);
  void ScrollBy(int levelIdx, float points);
  void EnsureVisible(int levelIdx, int entryIdx);
  /** The level keys act on: the deepest one with a highlight, else the deepest. */
  int KeyLevel() const;
  /** The next item that can be highlighted from entryIdx in direction step (+1, -1); -1 when there is none. */
  int NextSelectable(const Level& level, int entryIdx, int step) const;
  EOutcome Activate(int levelIdx, bool openOnly);
  EOutcome Choose(int levelIdx, int entryIdx);

  IPopupMenu& mRoot;
  ScreenRect mScreen;
  float mScale = 1.f;
  MeasureFunc mMeasure;
  std::vector<Level> mLevels;
  int mNextSerial = 1;

  // Pointer state: the first pointer place seen, whether a click may choose, the arrow being hovered.
  bool mArmed = false;
  bool mHasStart = false;
  int mStartX = 0;
  int mStartY = 0;
  int mHoverLevel = -1;
  int mHoverZone = 0;
  double mLastScrollMs = 0.0;

  std::vector<int> mChosenPath;
  int mChosenIdx = -1;
};

} // namespace graphics
} // namespace plug
