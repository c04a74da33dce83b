// TestStream: a memory IBStream for component state that can also misbehave the ways real host streams do.
#pragma once

#include <vector>

#include "base/source/fobject.h"
#include "pluginterfaces/base/ibstream.h"

namespace plug {
namespace host {

/** A growable byte stream. Without faults it is a plain memory stream (the command-line host uses it for state);
 *  with faults it refuses or shortens operations so that a plug-in's state code can be tested against them. */
class TestStream : public Steinberg::FObject, public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;
  using int64 = Steinberg::int64;

  struct Faults
  {
    /** > 0: every read delivers at most this many bytes (a short read that still answers ok). */
    int32 mMaxReadChunk = 0;
    /** >= 0: a read reaching past this position delivers the bytes before it and answers kResultFalse. */
    int64 mReadErrorAt = -1;
    /** Every read delivers its bytes as usual but answers kResultFalse. */
    bool mErrorOnEveryRead = false;
    /** Every write stores nothing and answers kResultFalse. */
    bool mRefuseWrites = false;
    /** >= 0: the stream cannot grow past this size; a write stores what fits and answers kResultFalse if cut. */
    int64 mWriteLimit = -1;
    /** Every seek answers kResultFalse and leaves the position. */
    bool mRefuseSeek = false;
  };

  TestStream() = default;
  explicit TestStream(std::vector<char> data);

  void SetFaults(const Faults& faults) { mFaults = faults; }
  const std::vector<char>& GetData() const { return mData; }
  int64 GetPosition() const { return mPosition; }
  void Rewind() { mPosition = 0; }
  int GetReadCount() const { return mReads; }
  int GetWriteCount() const { return mWrites; }
  int GetSeekCount() const { return mSeeks; }

  //--- IBStream
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) SMTG_OVERRIDE;
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) SMTG_OVERRIDE;
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) SMTG_OVERRIDE;
  tresult PLUGIN_API tell(int64* pos) SMTG_OVERRIDE;

  //--- ISizeableStream
  tresult PLUGIN_API getStreamSize(int64& size) SMTG_OVERRIDE;
  tresult PLUGIN_API setStreamSize(int64 size) SMTG_OVERRIDE;

  OBJ_METHODS(TestStream, FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::IBStream)
    DEF_INTERFACE(Steinberg::ISizeableStream)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)

private:
  std::vector<char> mData;
  int64 mPosition = 0;
  Faults mFaults;
  int mReads = 0;
  int mWrites = 0;
  int mSeeks = 0;
};

} // namespace host
} // namespace plug
