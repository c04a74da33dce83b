// ParameterChanges and ParamValueQueue: the per-block parameter change lists a host passes in the process data.
#include "tools/host/ParameterChanges.h"

using namespace Steinberg;

namespace plug {
namespace host {

// Capacity is fixed here. A non-positive maxPoints still gets one slot, so every queue can hold at
// least one point.
ParamValueQueue::ParamValueQueue(int32 maxPoints)
: mPoints(static_cast<size_t>(maxPoints > 0 ? maxPoints : 1))
{
}

void ParamValueQueue::Reset(Vst::ParamID id)
{
  // ParameterChanges calls this when it hands a leftover queue to a new parameter. Dropping the
  // count empties the queue but keeps its point storage, so reuse never allocates.
  mID = id;
  mCount = 0;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
  if (index < 0 || index >= mCount)
    return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].mOffset;
  value = mPoints[static_cast<size_t>(index)].mValue;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
  if (sampleOffset < 0)
    return kInvalidArgument;
  int32 at = mCount;
  // Walks back from the end to find the position that keeps offsets ascending. With offsets 0, 64,
  // 128, adding 100 stops at 2 and shifts 128 up. Adding 64 also stops at 2, but the point before
  // it has an equal offset.
  while (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset > sampleOffset)
    --at;
  // An equal offset overwrites that point's value instead of adding one, so this succeeds even
  // when the queue is full.
  if (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset == sampleOffset)
  {
    mPoints[static_cast<size_t>(at - 1)].mValue = value;
    index = at - 1;
    return kResultOk;
  }
  if (mCount >= static_cast<int32>(mPoints.size()))
    return kResultFalse;
  // Moves later points up one slot to open position at; the capacity check above makes slot mCount
  // exist.
  for (int32 i = mCount; i > at; --i)
    mPoints[static_cast<size_t>(i)] = mPoints[static_cast<size_t>(i - 1)];
  mPoints[static_cast<size_t>(at)] = Point{sampleOffset, value};
  ++mCount;
  index = at;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // The macro returns on a match. FUnknown::iid is answered with the same interface pointer.
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParamValueQueue)
  QUERY_INTERFACE(iid, obj, Vst::IParamValueQueue::iid, Vst::IParamValueQueue)
  *obj = nullptr;
  return kNoInterface;
}

// Every queue is copied from one prototype with the per-parameter capacity. At least one queue
// exists even for a non-positive maxParameters.
ParameterChanges::ParameterChanges(int32 maxParameters, int32 maxPointsPerParameter)
: mQueues(static_cast<size_t>(maxParameters > 0 ? maxParameters : 1), ParamValueQueue(maxPointsPerParameter))
{
}

bool ParameterChanges::AddChange(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
  int32 index = 0;
  Vst::IParamValueQueue* queue = addParameterData(id, index);
  // Fails when no queue is free or the queue refuses the point. A queue newly taken for id stays
  // counted even if addPoint then fails.
  return queue && queue->addPoint(sampleOffset, value, index) == kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
  if (index < 0 || index >= mCount)
    return nullptr;
  return &mQueues[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
  // Linear search of the used queues, so each id gets at most one queue per block.
  for (int32 i = 0; i < mCount; ++i)
  {
    if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
    {
      index = i;
      return &mQueues[static_cast<size_t>(i)];
    }
  }
  if (mCount >= static_cast<int32>(mQueues.size()))
    return nullptr;
  // Queues past mCount are left from earlier blocks. Reset gives this one the id and empties its
  // points.
  ParamValueQueue& queue = mQueues[static_cast<size_t>(mCount)];
  queue.Reset(id);
  index = mCount++;
  return &queue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParameterChanges)
  QUERY_INTERFACE(iid, obj, Vst::IParameterChanges::iid, Vst::IParameterChanges)
  *obj = nullptr;
  return kNoInterface;
}

} // namespace host
} // namespace plug
