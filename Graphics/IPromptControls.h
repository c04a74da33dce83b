// The bases of an in-engine text entry and popup menu, which the engine uses in place of the platform's own.
#pragma once

#include "Graphics/IControl.h"

namespace plug {
namespace graphics {

class IPopupMenu;

/** A text field drawn by the engine. Hidden while it is not editing: the engine routes every pointer to it while
 * it is shown. It reports its end through the engine's SetControlValueAfterTextEdit (text applied) or
 * OnTextEntryCancelled (text dropped), and hides itself. */
class ITextEntryControl : public IControl
{
public:
  ITextEntryControl() : IControl(IRECT()) { mHidden = true; }

  /** Thread: main. Called when the engine opens a text entry for paramIdx (-1: none) over bounds with str, at
   * most length characters. Default: none (pure). */
  virtual void CreateTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                               const char* str) = 0;
  bool IsEditing() const { return !mHidden; }
};

/** A popup menu drawn by the engine. Hidden while no menu shows: the engine routes every pointer to it while it
 * is shown. When the menu closes it notes the choice in the menu that holds it, calls that menu's function and
 * reports it through the engine's SetControlValueAfterPopupMenu (null when nothing was chosen). */
class IPopupMenuControl : public IControl
{
public:
  IPopupMenuControl() : IControl(IRECT()) { mHidden = true; }

  /** Thread: main. Called when the engine shows a menu over bounds; the result is the chosen menu when the
   * control answers at once, else null. Default: none (pure). */
  virtual IPopupMenu* CreatePopupMenu(IPopupMenu& menu, const IRECT& bounds) = 0;
  bool IsShowing() const { return !mHidden; }
};

} // namespace graphics
} // namespace plug
