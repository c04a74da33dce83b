// Tests of the host objects handed to plug-ins: parameter change queues, event lists, the fault-injecting stream,
// the host application with its message objects, the component handler record and the text conversions.
#include <cstring>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "tests/tools/host/HostTestSupport.h"
#include "tools/host/ComponentHandler.h"
#include "tools/host/EventList.h"
#include "tools/host/HostApplication.h"
#include "tools/host/HostStrings.h"
#include "tools/host/ParameterChanges.h"
#include "tools/host/TestStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace plug::host;

TEST(ParameterChanges, KeepsPointsSortedPerParameterWithinFixedCapacity)
{
  // The checks below bear out a limit of 2 parameter queues with at most 3 points in each.
  ParameterChanges changes(2, 3);
  EXPECT_TRUE(changes.AddChange(7, 20, 0.2));
  // Offset 5 arrives after offset 20 but is read back first, because points are kept sorted by
  // offset.
  EXPECT_TRUE(changes.AddChange(7, 5, 0.1));
  EXPECT_TRUE(changes.AddChange(9, 0, 0.9));
  // A point at an offset that is already present overwrites its value, so tag 7 still has two
  // points and the point at 30 fits as the third.
  EXPECT_TRUE(changes.AddChange(7, 5, 0.15)); // same offset: replaced, not added
  EXPECT_TRUE(changes.AddChange(7, 30, 0.3));
  // Tag 7 now holds the 3 points at 5, 20 and 30, which is its capacity, so a fourth point is
  // refused.
  EXPECT_FALSE(changes.AddChange(7, 40, 0.4)); // queue full
  // Tags 7 and 9 take both queues, so a third tag finds no queue left.
  EXPECT_FALSE(changes.AddChange(11, 0, 0.5)); // no queue left
  ASSERT_EQ(changes.getParameterCount(), 2);

  int32 index = -1;
  // For a tag that is already present, addParameterData returns the existing queue and its index
  // instead of adding another.
  EXPECT_EQ(changes.addParameterData(9, index), changes.getParameterData(1));
  EXPECT_EQ(index, 1);
  IParamValueQueue* queue = changes.getParameterData(0);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->getParameterId(), 7u);
  ASSERT_EQ(queue->getPointCount(), 3);
  const int32 offsets[] = {5, 20, 30};
  const double values[] = {0.15, 0.2, 0.3};
  for (int32 i = 0; i < 3; ++i)
  {
    int32 offset = -1;
    ParamValue value = -1.0;
    ASSERT_EQ(queue->getPoint(i, offset, value), kResultOk);
    EXPECT_EQ(offset, offsets[i]);
    EXPECT_DOUBLE_EQ(value, values[i]);
  }
  int32 offset = 0;
  ParamValue value = 0.0;
  // Index 3 is one past the last point. Separately, addPoint rejects a negative sample offset.
  EXPECT_EQ(queue->getPoint(3, offset, value), kInvalidArgument);
  EXPECT_EQ(queue->addPoint(-1, 0.0, index), kInvalidArgument);
  // Index 2 lies past both the count in use and the capacity of 2.
  EXPECT_EQ(changes.getParameterData(2), nullptr);

  // Cleared for the next block: the same storage serves new parameters.
  changes.Clear();
  EXPECT_EQ(changes.getParameterCount(), 0);
  EXPECT_TRUE(changes.AddChange(11, 1, 1.0));
  // Clear keeps the storage: the first queue object is reused under the new tag with a single
  // point.
  EXPECT_EQ(changes.getParameterData(0), queue);
  EXPECT_EQ(queue->getParameterId(), 11u);
  EXPECT_EQ(queue->getPointCount(), 1);
}

TEST(EventList, HoldsEventsInOrderUpToItsCapacity)
{
  EventList events(2);
  Event e{};
  e.type = Event::kNoteOnEvent;
  e.sampleOffset = 3;
  // Events keep the order they were added in, not sorted by sampleOffset: offset 3 stays first
  // although offset 1 came after it.
  EXPECT_EQ(events.addEvent(e), kResultOk);
  e.sampleOffset = 1;
  EXPECT_EQ(events.addEvent(e), kResultOk);
  // The list has a capacity of 2, so a third event is refused with kResultFalse.
  EXPECT_EQ(events.addEvent(e), kResultFalse);
  ASSERT_EQ(events.getEventCount(), 2);
  Event out{};
  ASSERT_EQ(events.getEvent(0, out), kResultOk);
  EXPECT_EQ(out.sampleOffset, 3);
  EXPECT_EQ(events.getEvent(2, out), kInvalidArgument);
  events.Clear();
  EXPECT_EQ(events.getEventCount(), 0);
}

TEST(TestStream, MisbehavesExactlyAsConfigured)
{
  const std::vector<char> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case
  {
    const char* mName;
    TestStream::Faults mFaults;
    int32 mAsk;
    tresult mAnswer;
    int32 mDelivered;
  };
  TestStream::Faults none, chunk, errorAt, always;
  chunk.mMaxReadChunk = 4;
  errorAt.mReadErrorAt = 6;
  always.mErrorOnEveryRead = true;
  // Reading these cases: a request past the end gets the 10 bytes there and still succeeds, and a
  // chunk limit of 4 caps a single read at 4. An error at 6 delivers the 6 bytes before it and
  // then fails, while asking for exactly 6 stays clear of it. An error on every read still
  // delivers the data but reports failure.
  const Case reads[] = {
    {"plain", none, 8, kResultOk, 8},         {"past the end", none, 20, kResultOk, 10},
    {"short read", chunk, 8, kResultOk, 4},   {"error at 6", errorAt, 8, kResultFalse, 6},
    {"before the error", errorAt, 6, kResultOk, 6}, {"error with data", always, 8, kResultFalse, 8},
  };
  for (const Case& c : reads)
  {
    IPtr<TestStream> stream = owned(new TestStream(bytes));
    stream->SetFaults(c.mFaults);
    char buffer[32] = {};
    int32 delivered = -1;
    EXPECT_EQ(stream->read(buffer, c.mAsk, &delivered), c.mAnswer) << c.mName;
    EXPECT_EQ(delivered, c.mDelivered) << c.mName;
    // Whatever was delivered must be the stream's leading bytes, and the position must advance by
    // exactly that count.
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), static_cast<size_t>(delivered)), 0) << c.mName;
    EXPECT_EQ(stream->GetPosition(), c.mDelivered) << c.mName;
  }

  IPtr<TestStream> stream = owned(new TestStream());
  TestStream::Faults limit;
  limit.mWriteLimit = 6;
  stream->SetFaults(limit);
  char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int32 written = -1;
  // mWriteLimit of 6 caps the total bytes stored: the first 4 fit, the second write stores only
  // 6-4=2, returns kResultFalse and reports written = 2.
  EXPECT_EQ(stream->write(data, 4, &written), kResultOk);
  EXPECT_EQ(stream->write(data, 4, &written), kResultFalse);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(stream->GetData().size(), 6u);

  TestStream::Faults refuse;
  refuse.mRefuseWrites = true;
  refuse.mRefuseSeek = true;
  stream->SetFaults(refuse);
  // A refused write stores nothing and sets written to 0.
  EXPECT_EQ(stream->write(data, 1, &written), kResultFalse);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(stream->seek(0, IBStream::kIBSeekSet, nullptr), kResultFalse);
  stream->SetFaults(TestStream::Faults());
  int64 position = -1;
  // With faults cleared, seeking -2 from the end of the 6 stored bytes lands at 4. A negative
  // absolute position is rejected as kInvalidArgument.
  EXPECT_EQ(stream->seek(-2, IBStream::kIBSeekEnd, &position), kResultOk);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(stream->seek(-1, IBStream::kIBSeekSet, &position), kInvalidArgument);
  // Refused and rejected calls are counted too: the writes of 4, 4 and 1 make 3, and the refused,
  // end-relative and negative seeks make 3.
  EXPECT_EQ(stream->GetWriteCount(), 3);
  EXPECT_EQ(stream->GetSeekCount(), 3);
}

TEST(HostApplication, NamesItselfMakesMessagesAndForwardsTheRunLoop)
{
  test::ManualRunLoop runLoop;
  // The name contains a two-byte UTF-8 sequence that must come back unchanged after passing
  // through the UTF-16 String128.
  IPtr<HostApplication> host = owned(new HostApplication(&runLoop, "Test Host \xC3\xA9"));
  String128 name{};
  ASSERT_EQ(host->getName(name), kResultOk);
  EXPECT_EQ(Utf16ToUtf8(name), "Test Host \xC3\xA9");

  void* obj = nullptr;
  // Passing IMessage's id as both class and interface gives a new message carrying a reference for
  // the caller, which owned() adopts.
  ASSERT_EQ(host->createInstance(const_cast<char*>(IMessage::iid.toTUID()), const_cast<char*>(IMessage::iid.toTUID()), &obj), kResultOk);
  IPtr<IMessage> message = owned(static_cast<IMessage*>(obj));
  message->setMessageID("ping");
  EXPECT_STREQ(message->getMessageID(), "ping");
  IAttributeList* attributes = message->getAttributes();
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->setInt("n", 42), kResultOk);
  EXPECT_EQ(attributes->setBinary("b", "xyz", 3), kResultOk);
  EXPECT_EQ(attributes->setString("s", STR16("text")), kResultOk);
  int64 n = 0;
  EXPECT_EQ(attributes->getInt("n", n), kResultOk);
  EXPECT_EQ(n, 42);
  double f = 0.0;
  // Attribute types are kept apart: a value stored with setInt is not returned by getFloat.
  EXPECT_EQ(attributes->getFloat("n", f), kResultFalse); // stored as an integer
  const void* blob = nullptr;
  uint32 size = 0;
  EXPECT_EQ(attributes->getBinary("b", blob, size), kResultOk);
  EXPECT_EQ(std::string(static_cast<const char*>(blob), size), "xyz");
  TChar shortText[3] = {};
  // The size is in bytes, as sizeof gives it: 6 bytes hold 3 UTF-16 units, which is room for 2
  // characters and the terminator.
  EXPECT_EQ(attributes->getString("s", shortText, sizeof(shortText)), kResultOk);
  EXPECT_EQ(Utf16ToUtf8(shortText), "te"); // cut to the buffer, terminated

  // obj is preset to a non-null value so that the failing call is shown to reset it to null.
  obj = reinterpret_cast<void*>(0x1);
  TUID other = {};
  EXPECT_EQ(host->createInstance(other, other, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  // The run loop face forwards to the loop it was given.
  FUnknownPtr<Linux::IRunLoop> face(static_cast<IHostApplication*>(host));
  ASSERT_TRUE(face);
  // addRef and release return 1 and do nothing, so the loop's reference counting never deletes
  // this stack object.
  class Timer : public Linux::ITimerHandler
  {
  public:
    int mTicks = 0;
    void PLUGIN_API onTimer() override { ++mTicks; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
  } timer;
  EXPECT_EQ(face->registerTimer(&timer, 10), kResultOk);
  // The manual loop dispatches only on FireTimers, so exactly one tick arrives whatever the 10 ms
  // interval is.
  runLoop.FireTimers();
  EXPECT_EQ(timer.mTicks, 1);
  EXPECT_EQ(face->unregisterTimer(&timer), kResultOk);
  // Unregistering through the host's interface removes the timer from the loop passed to the
  // constructor.
  EXPECT_EQ(runLoop.GetTimerCount(), 0u);
}

TEST(ComponentHandler, RecordsCallsInOrderAndReportsRestarts)
{
  IPtr<ComponentHandler> handler = owned(new ComponentHandler());
  int32 seenFlags = 0;
  handler->SetRestartCallback([&seenFlags](int32 flags) { seenFlags = flags; });
  handler->startGroupEdit();
  handler->beginEdit(3);
  handler->performEdit(3, 0.75);
  handler->endEdit(3);
  handler->finishGroupEdit();
  handler->restartComponent(kLatencyChanged | kParamTitlesChanged);
  EXPECT_EQ(seenFlags, kLatencyChanged | kParamTitlesChanged);

  const std::vector<ComponentHandler::Call> calls = handler->GetCalls();
  using C = ComponentHandler::ECall;
  const C order[] = {C::StartGroupEdit, C::BeginEdit, C::PerformEdit, C::EndEdit, C::FinishGroupEdit, C::RestartComponent};
  // Group edits and the restart are recorded alongside the edits, in the order they were called.
  ASSERT_EQ(calls.size(), std::size(order));
  for (size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(calls[i].mCall, order[i]) << i;
  // calls[2] is the performEdit, which keeps both its tag and its value.
  EXPECT_EQ(calls[2].mTag, 3u);
  EXPECT_DOUBLE_EQ(calls[2].mValue, 0.75);
  EXPECT_EQ(handler->Count(C::PerformEdit), 1);
  void* obj = nullptr;
  // queryInterface adds a reference for the caller, so that reference is released right away.
  EXPECT_EQ(handler->queryInterface(IComponentHandler2::iid, &obj), kResultOk);
  static_cast<IComponentHandler2*>(obj)->release();
  handler->Clear();
  EXPECT_TRUE(handler->GetCalls().empty());
}

TEST(HostStrings, ConvertsBetweenUtf8AndUtf16AndCutsAtWholeCharacters)
{
  char16 wide[8];
  // The 8 units have room for 'a', the two-byte character (1 unit), the four-byte sequence (a
  // surrogate pair, 2 units), 'b' and the terminator.
  Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x8E\x9A" "b", wide, 8);
  EXPECT_EQ(Utf16ToUtf8(wide), "a\xC3\xA9\xF0\x9F\x8E\x9A" "b");
  // A size of 4 leaves 3 units before the terminator. 'a' and the two-byte character use 2 of
  // them, and the pair needs 2 more, so it is dropped whole rather than split.
  Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x8E\x9A", wide, 4); // room for 3 units: the surrogate pair does not fit
  EXPECT_EQ(Utf16ToUtf8(wide), "a\xC3\xA9");
  // The malformed byte 0xFF becomes U+FFFD, which is written back as the UTF-8 bytes EF BF BD.
  Utf8ToUtf16("x\xFFy", wide, 8);
  EXPECT_EQ(Utf16ToUtf8(wide), "x\xEF\xBF\xBDy");
  // A high surrogate followed by 'z' has no partner, so it is replaced as well.
  const char16 lone[] = {0xD800, 'z', 0};
  EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDz");
  const TUID cid = {0x0A, static_cast<char>(0xFF), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  // Each of the 16 bytes becomes two upper-case hex digits, so 0xFF held in a signed char still
  // prints as FF.
  EXPECT_EQ(FormatClassID(cid), "0AFF0000000000000000000000000001");
}
