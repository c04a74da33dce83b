// EventList: the host's IEventList of one block, with a fixed capacity so the audio thread never allocates.
#include "tools/host/EventList.h"

using namespace Steinberg;

namespace plug {
namespace host {

EventList::EventList(int32 capacity)
: mEvents(static_cast<size_t>(capacity > 0 ? capacity : 1))
{
}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
  if (index < 0 || index >= mCount)
    return kInvalidArgument;
  e = mEvents[static_cast<size_t>(index)];
  return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
  if (mCount >= static_cast<int32>(mEvents.size()))
    return kResultFalse;
  mEvents[static_cast<size_t>(mCount++)] = e;
  return kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IEventList)
  QUERY_INTERFACE(iid, obj, Vst::IEventList::iid, Vst::IEventList)
  *obj = nullptr;
  return kNoInterface;
}

} // namespace host
} // namespace plug
