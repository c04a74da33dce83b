// ParameterChanges and ParamValueQueue: the per-block parameter change lists a host passes in the process data.
#pragma once

#include <vector>

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace plug {
namespace host {

/** One parameter's points of a block, sorted by sample offset. The capacity is fixed at construction so the
 *  audio thread never allocates; a point at an offset already present replaces that point's value. Owned by its
 *  ParameterChanges: reference counting is a formality (plug-ins never own process data). */
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;

  explicit ParamValueQueue(int32 maxPoints);

  void Reset(Steinberg::Vst::ParamID id);

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return mID; }
  int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return mCount; }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
  /** Refused (kResultFalse) when full or for a negative offset. */
  tresult PLUGIN_API addPoint(int32 sampleOffset, Steinberg::Vst::ParamValue value, int32& index) SMTG_OVERRIDE;

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
  Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
  struct Point
  {
    int32 mOffset;
    Steinberg::Vst::ParamValue mValue;
  };

  Steinberg::Vst::ParamID mID = 0;
  int32 mCount = 0;
  std::vector<Point> mPoints; // sized once; mCount of them are used
};

/** The block's queues, one per parameter, with fixed capacities; Clear() before each block reuses them. */
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;

  explicit ParameterChanges(int32 maxParameters = 64, int32 maxPointsPerParameter = 64);

  void Clear() { mCount = 0; }
  /** Adds one point to the queue of id, making the queue if needed; false when out of capacity. */
  bool AddChange(Steinberg::Vst::ParamID id, int32 sampleOffset, Steinberg::Vst::ParamValue value);

  int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return mCount; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE;
  /** The queue of id (existing or new, index receives its position); null when all queues are taken. */
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id, int32& index) SMTG_OVERRIDE;

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
  Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
  int32 mCount = 0;
  std::vector<ParamValueQueue> mQueues; // sized once; mCount of them are used
};

} // namespace host
} // namespace plug
