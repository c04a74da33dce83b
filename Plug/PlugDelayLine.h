// NChanDelayLine: delays every channel by the same number of samples; the processing frame's bypass path.
#pragma once

#include "Plug/Common/TypedBuf.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace plug {

class NChanDelayLine
{
public:
  /** Room reserved per channel at construction, so that ordinary latency changes never allocate. */
  static constexpr int kDefaultReserve = 4096;

  /** Main thread: sized for no delay, with room for reserveDelay samples per channel. */
  NChanDelayLine(int nInputs, int nOutputs, int reserveDelay = kDefaultReserve)
  : mInputs(static_cast<uint32_t>(std::max(nInputs, 0))), mOutputs(static_cast<uint32_t>(std::max(nOutputs, 0)))
  {
    Reserve(reserveDelay);
  }

  /** Main thread, while the host does not process: makes room for delays up to maxDelay samples, so that
      SetDelayTime up to it does not allocate. The buffer may move. */
  void Reserve(int maxDelay)
  {
    maxDelay = ClampDelay(maxDelay);
    if (maxDelay <= mReserved)
      return;
    mBuffer.Reserve(static_cast<int>(mInputs) * maxDelay);
    mReserved = maxDelay;
  }

  /** The largest delay that SetDelayTime can take without allocating. */
  int GetReservedDelay() const { return mReserved; }

  /** Sets the delay, restarts at write index 0 and clears the buffer. Within the reserve this only re-points
      and zeroes; above it, it allocates (reserving ahead of time is the caller's job). Negative delays are 0. */
  void SetDelayTime(int delay)
  {
    delay = ClampDelay(delay);
    mDelay = static_cast<uint32_t>(delay);
    mWriteIndex = 0;
    double* data = mBuffer.Resize(static_cast<int>(mInputs) * delay);
    if (data)
      std::fill(data, data + mBuffer.GetSize(), 0.0);
    mReserved = std::max(mReserved, delay);
  }

  int GetDelayTime() const { return static_cast<int>(mDelay); }
  int NInputs() const { return static_cast<int>(mInputs); }
  int NOutputs() const { return static_cast<int>(mOutputs); }

  /** The delay memory (null while the delay is 0); lets callers check that it did not move. */
  const double* GetBuffer() const { return mBuffer.Get(); }

  /** Writes each input channel that has an output, delayed by the delay time, to that output. The input sample
      is read before the output is written, so inputs and outputs may be the same buffers. */
  void ProcessBlock(double** inputs, double** outputs, int nFrames) { Run(inputs, outputs, nFrames); }

  /** Pushes the inputs into the line without producing output, so that the line holds the most recent input
      whenever its output is needed. */
  void Write(double** inputs, int nFrames) { Run(inputs, nullptr, nFrames); }

private:
  /** The one loop behind ProcessBlock and Write; outputs may be null. */
  void Run(double** inputs, double** outputs, int nFrames)
  {
    if (nFrames <= 0)
      return;
    const uint32_t nChans = std::min(mInputs, mOutputs);
    if (mDelay == 0)
    {
      if (outputs)
        for (uint32_t c = 0; c < nChans; ++c)
          if (inputs[c] != outputs[c])
            std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
      return;
    }
    if (nChans == 0)
    {
      mWriteIndex = static_cast<uint32_t>((mWriteIndex + static_cast<uint64_t>(nFrames)) % mDelay);
      return;
    }
    double* buffer = mBuffer.Get();
    for (int s = 0; s < nFrames; ++s)
    {
      for (uint32_t c = 0; c < nChans; ++c)
      {
        double& cell = buffer[c * mDelay + mWriteIndex];
        const double in = inputs[c][s];
        if (outputs)
          outputs[c][s] = cell;
        cell = in;
      }
      if (++mWriteIndex >= mDelay)
        mWriteIndex = 0;
    }
  }

  /** Keeps inputs × delay within the buffer's int size. */
  int ClampDelay(int delay) const
  {
    if (delay <= 0)
      return 0;
    const int limit = mInputs > 0 ? INT_MAX / static_cast<int>(mInputs) : INT_MAX;
    return std::min(delay, limit);
  }

  TypedBuf<double> mBuffer; // channel c occupies [c × mDelay, (c + 1) × mDelay)
  uint32_t mInputs = 0;
  uint32_t mOutputs = 0;
  uint32_t mWriteIndex = 0;
  uint32_t mDelay = 0;
  int mReserved = 0;
};

} // namespace plug
