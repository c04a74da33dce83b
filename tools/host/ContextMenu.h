// ContextMenu: the host's context menu for a plug-in's parameter, keeping what the plug-in put in it.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <utility>
#include <vector>

namespace plug {
namespace host {

/** Holds the items and targets the plug-in adds and the places it pops the menu up at; a chosen item calls its
 *  target as a host does when the user picks it. The command-line host has no menu to show. */
class ContextMenu : public Steinberg::FObject, public Steinberg::Vst::IContextMenu
{
public:
  using tresult = Steinberg::tresult;

  struct Entry
  {
    Item mItem;
    Steinberg::IPtr<Steinberg::Vst::IContextMenuTarget> mTarget;
  };

  const std::vector<Entry>& GetEntries() const { return mEntries; }
  const std::vector<std::pair<Steinberg::UCoord, Steinberg::UCoord>>& GetPopups() const { return mPopups; }
  /** The user picks the entry at index: its target is told the entry's tag. False without such an entry or
   *  target. */
  bool Choose(int index);

  //--- IContextMenu
  Steinberg::int32 PLUGIN_API getItemCount() SMTG_OVERRIDE;
  tresult PLUGIN_API getItem(Steinberg::int32 index, Item& item,
                             Steinberg::Vst::IContextMenuTarget** target) SMTG_OVERRIDE;
  tresult PLUGIN_API addItem(const Item& item, Steinberg::Vst::IContextMenuTarget* target) SMTG_OVERRIDE;
  tresult PLUGIN_API removeItem(const Item& item, Steinberg::Vst::IContextMenuTarget* target) SMTG_OVERRIDE;
  tresult PLUGIN_API popup(Steinberg::UCoord x, Steinberg::UCoord y) SMTG_OVERRIDE;

  OBJ_METHODS(ContextMenu, FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IContextMenu)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)

private:
  std::vector<Entry> mEntries;
  std::vector<std::pair<Steinberg::UCoord, Steinberg::UCoord>> mPopups;
};

} // namespace host
} // namespace plug
