// The component state through the bundle: its exact bytes, round trips, the restored bypass flag, and every
// kind of bad stream refused with nothing changed.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/KvorHost.h"
#include "tools/host/TestStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;
using plug::host::TestStream;

namespace {

/** A state unlike the defaults in every value, with the bypass flag set. */
StateFields Changed()
{
  StateFields fields;
  const double values[kNumParams] = {6.0, -3.5, 12.0, 4.5, -2.0, 2.5, -7.5, 0.0, 0.0, 0.0, 1.0};
  std::copy(values, values + kNumParams, fields.mValues);
  fields.mBypass = 1;
  return fields;
}

/** What a refused state must leave as it was: the state bytes and every host parameter object. */
struct Snapshot
{
  std::vector<char> mState;
  std::vector<double> mHostValues;

  explicit Snapshot(KvorHost& host)
  : mState(host.State())
  , mHostValues(HostValues(host.Controller()))
  {
  }
  bool operator==(const Snapshot& other) const { return mState == other.mState && mHostValues == other.mHostValues; }
};

bool SetState(KvorHost& host, const std::vector<char>& data, const TestStream::Faults& faults = {})
{
  IPtr<TestStream> stream = owned(new TestStream(data));
  stream->SetFaults(faults);
  return host.Instance().SetState(static_cast<IBStream*>(stream));
}

} // namespace

TEST(State, DefaultStateIsTheDocumentedHundredAndFourBytes)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  IPtr<TestStream> stream = owned(new TestStream());
  ASSERT_TRUE(host.Instance().GetState(static_cast<IBStream*>(stream)));
  const std::vector<char>& data = stream->GetData();
  ASSERT_EQ(data.size(), static_cast<size_t>(kStateSize));
  const StateFields fields = ParseState(data);
  EXPECT_EQ(fields.mWidth, 0);
  EXPECT_EQ(fields.mHeight, 0);
  EXPECT_EQ(fields.mScale, 0.f);
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(fields.mValues[i], kPlainDefaults[i]) << "parameter " << i;
  EXPECT_EQ(fields.mBypass, 0);
  // Byte for byte what the layout says.
  StateFields defaults;
  std::copy(kPlainDefaults, kPlainDefaults + kNumParams, defaults.mValues);
  EXPECT_EQ(data, MakeState(defaults));
}

TEST(State, ValuesSentWithBlocksAreStoredAndRoundTripByteForByte)
{
  KvorHost source;
  ASSERT_TRUE(source.Ok());
  ASSERT_TRUE(source.Start());
  ASSERT_TRUE(source.Apply({{kInputTag, 0, GainDb(6.0)}, {kMidFrequencyTag, 0, 1.0}, {kOversamplingTag, 0, 1.0}, {kBypassTag, 0, 1.0}}));
  const std::vector<char> saved = source.State();
  const StateFields fields = ParseState(saved);
  EXPECT_DOUBLE_EQ(fields.mValues[kInputTag], 6.0);
  EXPECT_DOUBLE_EQ(fields.mValues[kMidFrequencyTag], 7.0);
  EXPECT_DOUBLE_EQ(fields.mValues[kOversamplingTag], 1.0);
  EXPECT_EQ(fields.mBypass, 1);

  for (const std::vector<char>& data : {saved, MakeState(Changed())})
  {
    KvorHost target;
    ASSERT_TRUE(target.Ok());
    ASSERT_TRUE(SetState(target, data));
    EXPECT_EQ(target.State().size(), data.size());
    // The restored values reach the host's parameter objects ...
    const StateFields restored = ParseState(data);
    for (ParamID tag = 0; tag < static_cast<ParamID>(kNumParams); ++tag)
      EXPECT_DOUBLE_EQ(target.Controller()->normalizedParamToPlain(tag, target.Controller()->getParamNormalized(tag)),
                       restored.mValues[tag])
        << "parameter " << tag;
    EXPECT_DOUBLE_EQ(target.Controller()->getParamNormalized(kBypassTag), restored.mBypass ? 1.0 : 0.0);
    // ... and written again they are the same bytes, once the processing bypass follows the flag.
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Apply({{kBypassTag, 0, static_cast<double>(restored.mBypass)}}));
    EXPECT_EQ(target.State(), data);
  }
}

TEST(State, RestoredBypassFlagReachesTheProcessingAndSurvivesTheNextSave)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start(true, 4 * kBlock));
  StateFields fields;
  std::copy(kPlainDefaults, kPlainDefaults + kNumParams, fields.mValues);
  fields.mValues[kOutputTag] = -24.0;
  fields.mBypass = 1;
  ASSERT_TRUE(SetState(host, MakeState(fields)));
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kBypassTag), 1.0);
  EXPECT_EQ(ParseState(host.State()).mBypass, 1);

  // Bypassed at once, without a bypass change from the host: the output is the input delayed by the latency.
  const auto in = Signal<double>(4 * kBlock, 0.5, 1000.0);
  std::vector<double> outL, outR;
  ASSERT_TRUE(host.Process(in, in, outL, outR));
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_EQ(outL[i], i < 16 ? 0.0 : in[i - 16]) << "sample " << i;
  EXPECT_EQ(ParseState(host.State()).mBypass, 1);

  // A state with the flag 0 processes again (the restored -24 dB applies).
  fields.mBypass = 0;
  ASSERT_TRUE(SetState(host, MakeState(fields)));
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kBypassTag), 0.0);
  ASSERT_TRUE(host.Process(in, in, outL, outR));
  EXPECT_LT(Rms(outL, kBlock), 0.1 * Rms(in));
  EXPECT_EQ(ParseState(host.State()).mBypass, 0);
}

TEST(State, TruncatedEmptyAndNonNumberStatesAreRefusedWithNothingChanged)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  ASSERT_TRUE(host.Start());
  ASSERT_TRUE(host.Apply({{kLowGainTag, 0, 0.9}, {kCompOnTag, 0, 0.0}}));
  const Snapshot before(host);
  const std::vector<char> full = MakeState(Changed());

  for (size_t length = 0; length < full.size(); ++length)
  {
    SCOPED_TRACE("state cut to " + std::to_string(length) + " bytes");
    EXPECT_FALSE(SetState(host, std::vector<char>(full.begin(), full.begin() + static_cast<long>(length))));
    ASSERT_TRUE(Snapshot(host) == before);
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int param = 0; param < kNumParams; ++param)
  {
    for (double bad : {nan, inf, -inf})
    {
      SCOPED_TRACE("parameter " + std::to_string(param) + " = " + std::to_string(bad));
      StateFields fields = Changed();
      fields.mValues[param] = bad;
      EXPECT_FALSE(SetState(host, MakeState(fields)));
      ASSERT_TRUE(Snapshot(host) == before);
    }
  }
  // All bytes set: every value is a NaN.
  EXPECT_FALSE(SetState(host, std::vector<char>(kStateSize, static_cast<char>(0xFF))));
  EXPECT_TRUE(Snapshot(host) == before);

  // And the sound is still the one from before the refused states.
  KvorHost reference;
  ASSERT_TRUE(reference.Ok());
  ASSERT_TRUE(reference.Start());
  ASSERT_TRUE(reference.Apply({{kLowGainTag, 0, 0.9}, {kCompOnTag, 0, 0.0}}));
  const auto in = Signal<double>(kBlock, 0.5, 80.0, 0.1);
  std::vector<double> outL, outR, refL, refR;
  ASSERT_TRUE(host.Process(in, in, outL, outR));
  ASSERT_TRUE(reference.Process(in, in, refL, refR));
  EXPECT_EQ(outL, refL);
}

TEST(State, StreamsThatMisbehave)
{
  const std::vector<char> full = MakeState(Changed());
  KvorHost plain;
  ASSERT_TRUE(plain.Ok());
  ASSERT_TRUE(SetState(plain, full));
  const Snapshot restored(plain);

  // However the reads come, a state is restored whole (as from a plain stream) or refused with nothing changed.
  struct Case
  {
    const char* mName;
    const char* mHostName;
    int32 mMaxReadChunk;
    bool mErrorOnEveryRead;
    int64 mReadErrorAt;
    bool mAccepted;
  };
  const Case cases[] = {
    {"short reads that answer ok still deliver the whole state", "KVOR Integration Host", 7, false, -1, true},
    {"every read answers an error: refused for an ordinary host", "KVOR Integration Host", 0, true, -1, false},
    {"... but WaveLab answers that way with good data", "WaveLab", 0, true, -1, true},
    {"a read error inside the state leaves less than a whole state", "KVOR Integration Host", 0, false, 60, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mName);
    KvorHost host(nullptr, nullptr, c.mHostName);
    ASSERT_TRUE(host.Ok());
    const Snapshot before(host);
    TestStream::Faults faults;
    faults.mMaxReadChunk = c.mMaxReadChunk;
    faults.mErrorOnEveryRead = c.mErrorOnEveryRead;
    faults.mReadErrorAt = c.mReadErrorAt;
    EXPECT_EQ(SetState(host, full, faults), c.mAccepted);
    EXPECT_TRUE(Snapshot(host) == (c.mAccepted ? restored : before));
    EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kOversamplingTag), c.mAccepted ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kBypassTag), c.mAccepted ? 1.0 : 0.0);
  }
  // The host's own data after the state is left for it: the stream is positioned right after the state.
  {
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    std::vector<char> withTrailer = full;
    withTrailer.insert(withTrailer.end(), {'H', 'O', 'S', 'T'});
    IPtr<TestStream> stream = owned(new TestStream(withTrailer));
    EXPECT_TRUE(host.Instance().SetState(static_cast<IBStream*>(stream)));
    EXPECT_EQ(stream->GetPosition(), kStateSize);
  }
  // Writing: a stream that refuses writes, or cannot take the whole state, makes getState answer false.
  for (int limit : {-1, 0, 50, 100})
  {
    SCOPED_TRACE("write limit " + std::to_string(limit));
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    IPtr<TestStream> stream = owned(new TestStream());
    TestStream::Faults faults;
    faults.mRefuseWrites = limit < 0;
    faults.mWriteLimit = limit;
    stream->SetFaults(faults);
    EXPECT_FALSE(host.Instance().GetState(static_cast<IBStream*>(stream)));
  }
  // A null stream either way.
  {
    KvorHost host;
    ASSERT_TRUE(host.Ok());
    EXPECT_NE(host.Component()->getState(nullptr), kResultOk);
    EXPECT_NE(host.Component()->setState(nullptr), kResultOk);
  }
}
