// Channel I/O configurations: bus bookkeeping of one accepted layout.
#include "Plug/PlugIOConfig.h"

namespace plug {

namespace {

bool ValidRoute(ERoute direction)
{
  // Only these two routes may index mBuses; any other value of the int-based enum would fall
  // outside the two lists, so each accessor answers it with null, 0 or false.
  return direction == kInput || direction == kOutput;
}

} // namespace

IOConfig::~IOConfig()
{
  mBuses[kInput].Empty(true);
  mBuses[kOutput].Empty(true);
}

void IOConfig::AddBusInfo(ERoute direction, int nChans)
{
  if (ValidRoute(direction))
    mBuses[direction].Add(new IOBus(direction, nChans));
}

const IOBus* IOConfig::GetBusInfo(ERoute direction, int busIdx) const
{
  return ValidRoute(direction) ? mBuses[direction].Get(busIdx) : nullptr;
}

int IOConfig::NBuses(ERoute direction) const
{
  return ValidRoute(direction) ? mBuses[direction].GetSize() : 0;
}

int IOConfig::NChansOnBusSAFE(ERoute direction, int busIdx) const
{
  const IOBus* bus = GetBusInfo(direction, busIdx);
  return bus ? bus->mNChans : 0;
}

int IOConfig::GetTotalNChannels(ERoute direction) const
{
  if (!ValidRoute(direction))
    return 0;
  int total = 0;
  // A wildcard bus adds kWildcardBusChans, so buses of 2 and * total 2 + (-64) = -62;
  // ContainsWildcard tells such a sum from a real count.
  for (const IOBus* bus : mBuses[direction])
    total += bus->mNChans;
  return total;
}

bool IOConfig::ContainsWildcard(ERoute direction) const
{
  if (!ValidRoute(direction))
    return false;
  for (const IOBus* bus : mBuses[direction])
    if (bus->mNChans == kWildcardBusChans)
      return true;
  return false;
}

} // namespace plug
