// EventList: the host's IEventList of one block, with a fixed capacity so the audio thread never allocates.
#pragma once

#include <vector>

#include "pluginterfaces/vst/ivstevents.h"

namespace plug {
namespace host {

/** Events in the order added; addEvent is refused (kResultFalse) when the list is full. Owned by the host:
 *  reference counting is a formality. */
class EventList : public Steinberg::Vst::IEventList
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;

  explicit EventList(int32 capacity = 1024);

  void Clear() { mCount = 0; }

  int32 PLUGIN_API getEventCount() SMTG_OVERRIDE { return mCount; }
  tresult PLUGIN_API getEvent(int32 index, Steinberg::Vst::Event& e) SMTG_OVERRIDE;
  tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) SMTG_OVERRIDE;

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
  Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
  int32 mCount = 0;
  std::vector<Steinberg::Vst::Event> mEvents; // sized once; mCount of them are used
};

} // namespace host
} // namespace plug
