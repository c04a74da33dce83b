// Channel I/O configurations: the bus layouts a plug-in accepts, as parsed from its channel I/O text.
#pragma once

#include "Plug/Common/PtrList.h"

#include <cstdint>

namespace plug {

/** The direction of a channel or bus. */
enum ERoute : int32_t
{
  kInput = 0,
  kOutput = 1
};

/** The channel count that marks a wildcard bus ("*"), which accepts any number of channels. */
constexpr int kWildcardBusChans = -64;

/** One bus of a configuration. */
struct IOBus
{
  int32_t mDirection = kInput;
  int32_t mNChans = 0;

  IOBus(ERoute direction, int nChans) : mDirection(direction), mNChans(nChans) {}
};

/** One accepted layout: the input buses, then the output buses, each in the order of the text. */
class IOConfig
{
public:
  IOConfig() = default;
  // The buses are owned, so a configuration is not copied.
  IOConfig(const IOConfig&) = delete;
  IOConfig& operator=(const IOConfig&) = delete;
  ~IOConfig();

  /** Appends a bus of nChans channels to the direction's buses. */
  void AddBusInfo(ERoute direction, int nChans);

  /** The bus at busIdx of a direction, or null outside the list. */
  const IOBus* GetBusInfo(ERoute direction, int busIdx) const;

  int NBuses(ERoute direction) const;

  /** The channel count of bus busIdx of a direction; 0 when there is no such bus. */
  int NChansOnBusSAFE(ERoute direction, int busIdx) const;

  /** The sum of the direction's bus channel counts, a wildcard bus counting kWildcardBusChans. */
  int GetTotalNChannels(ERoute direction) const;

  /** Whether any bus of the direction is a wildcard. */
  bool ContainsWildcard(ERoute direction) const;

private:
  PtrList<IOBus> mBuses[2];
};

} // namespace plug
