// IChannelData: one channel of one direction of the processing frame, with its 64-bit scratch buffer.
#pragma once

#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"

namespace plug {

struct IChannelData
{
  /** Whether the host connects this channel in the current block. */
  bool mConnected = false;
  /** This channel's slot in its direction's channel-pointer array (what ProcessBlock receives). */
  double** mSlot = nullptr;
  /** The host's 32-bit output buffer of the current block; the 64-bit result is converted into it. */
  float* mHostBuffer = nullptr;
  /** Stands in for the host buffer when the channel is unconnected or the host speaks 32-bit. */
  TypedBuf<double> mScratch;
  StrBuf mLabel;
};

} // namespace plug
