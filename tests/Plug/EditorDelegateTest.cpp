// Tests of the editor delegate's default routes: reset order, value pushes, message forwarding.
#include "Plug/PlugByteChunk.h"
#include "Plug/PlugEditorDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;

namespace {

class RecordingDelegate : public IEditorDelegate
{
public:
  explicit RecordingDelegate(int nParams) : IEditorDelegate(nParams) {}

  using IEditorDelegate::OnParamChange;

  void OnParamChange(int paramIdx) override { mCalls.push_back("change " + std::to_string(paramIdx)); }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mCalls.push_back("ui " + std::to_string(paramIdx) + " src " + std::to_string(source));
  }
  // Records each push and then forwards it, so the base's own handling still runs.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override
  {
    mSent.push_back({paramIdx, value, normalized});
    IEditorDelegate::SendParameterValueFromDelegate(paramIdx, value, normalized);
  }
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override
  {
    mMessages.push_back({msgTag, ctrlTag, dataSize, pData});
    return true;
  }
  // Empty, so a UI edit touches no host during a test.
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}

  struct Sent
  {
    int idx;
    double value;
    bool normalized;
  };
  struct Message
  {
    int msgTag, ctrlTag, dataSize;
    const void* data;
  };
  std::vector<std::string> mCalls;
  std::vector<Sent> mSent;
  std::vector<Message> mMessages;
};

class OffsetRecordingDelegate : public RecordingDelegate
{
public:
  using RecordingDelegate::RecordingDelegate;
  using RecordingDelegate::OnParamChange;
  // Records the offset and passes the call on, so a reset shows which sample offset it used and
  // still ends in the plain handler.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override
  {
    mOffsets.push_back(sampleOffset);
    RecordingDelegate::OnParamChange(paramIdx, source, sampleOffset);
    (void)source;
  }
  std::vector<int> mOffsets;
};

} // namespace

TEST(EditorDelegate, ResetAlternatesHandlerAndEditorHookPerParameter)
{
  OffsetRecordingDelegate dlg(11);
  // Expected order: for each parameter in turn, the plain handler, then the UI hook with source 0,
  // each from a sourced call at offset -1.
  dlg.OnParamReset(kReset);
  ASSERT_EQ(dlg.mCalls.size(), 22u);
  for (int i = 0; i < 11; ++i)
  {
    EXPECT_EQ(dlg.mCalls[2 * i], "change " + std::to_string(i));
    EXPECT_EQ(dlg.mCalls[2 * i + 1], "ui " + std::to_string(i) + " src 0");
  }
  EXPECT_EQ(dlg.mOffsets, std::vector<int>(11, -1));
}

TEST(EditorDelegate, SourcedChangeEndsInTheHandlerOnly)
{
  RecordingDelegate dlg(4);
  // The sourced form reaches only the one-argument handler, with no UI hook.
  dlg.OnParamChange(3, kHost, 17);
  EXPECT_EQ(dlg.mCalls, std::vector<std::string>{"change 3"});
}

TEST(EditorDelegate, OpeningPushesEveryConstrainedNormalisedValue)
{
  RecordingDelegate dlg(2);
  dlg.GetParam(0)->InitInt("Steps", 0, 0, 4);
  // Steps runs 0..4, so 2 normalises to 2 / 4 = 0.5; Gain runs -12..12, so 6 gives (6 + 12) / 24 =
  // 0.75.
  dlg.GetParam(0)->Set(2.0);
  dlg.GetParam(1)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.1);
  dlg.GetParam(1)->Set(6.0);

  dlg.OnUIOpen();
  ASSERT_EQ(dlg.mSent.size(), 2u);
  EXPECT_EQ(dlg.mSent[0].idx, 0);
  EXPECT_DOUBLE_EQ(dlg.mSent[0].value, 0.5);
  EXPECT_TRUE(dlg.mSent[0].normalized);
  EXPECT_DOUBLE_EQ(dlg.mSent[1].value, 0.75);

  dlg.mSent.clear();
  // Restoring state pushes every value again, just as opening does.
  dlg.OnRestoreState();
  EXPECT_EQ(dlg.mSent.size(), 2u);
}

TEST(EditorDelegate, MessagesReachOnMessageWithTheirTags)
{
  RecordingDelegate dlg(0);
  const char data[8] = {};
  // A message sent without a control gets the control tag -1.
  dlg.SendArbitraryMsgFromDelegate(5, 8, data);
  dlg.SendControlMsgFromDelegate(2, 5, 8, data);
  ASSERT_EQ(dlg.mMessages.size(), 2u);
  EXPECT_EQ(dlg.mMessages[0].msgTag, 5);
  EXPECT_EQ(dlg.mMessages[0].ctrlTag, -1);
  EXPECT_EQ(dlg.mMessages[0].dataSize, 8);
  // The pointer itself is passed through, not a copy of the eight bytes.
  EXPECT_EQ(dlg.mMessages[0].data, data);
  EXPECT_EQ(dlg.mMessages[1].msgTag, 5);
  EXPECT_EQ(dlg.mMessages[1].ctrlTag, 2);
}

TEST(EditorDelegate, ParameterAccessAndEditorStateDefaults)
{
  RecordingDelegate dlg(3);
  EXPECT_EQ(dlg.NParams(), 3);
  EXPECT_EQ(dlg.GetParam(-1), nullptr);
  EXPECT_EQ(dlg.GetParam(3), nullptr);
  EXPECT_NE(dlg.GetParam(2), nullptr);

  IByteChunk chunk;
  // The default editor state writes no bytes but reports success.
  EXPECT_TRUE(dlg.SerializeEditorState(chunk));
  EXPECT_EQ(chunk.Size(), 0);
  // Reading it consumes nothing and hands back the given position, even one that already failed.
  EXPECT_EQ(dlg.UnserializeEditorState(chunk, 7), 7);
  EXPECT_EQ(dlg.UnserializeEditorState(chunk, -1), -1);

  // An edit for an index that does not exist changes nothing and reports nothing.
  dlg.SendParameterValueFromUI(9, 0.5);
  EXPECT_TRUE(dlg.mCalls.empty());
}

TEST(EditorDelegate, SizeLimitsAreStoredInOrder)
{
  RecordingDelegate dlg(0);
  // Defaults before any call: a minimum width of 10 and a maximum height of 100000.
  EXPECT_EQ(dlg.GetMinWidth(), 10);
  EXPECT_EQ(dlg.GetMaxHeight(), 100000);
  // Expected: 200 and 400 as minimum and maximum width, 298 and 1192 as minimum and maximum
  // height.
  dlg.SetSizeConstraints(400, 200, 1192, 298);
  EXPECT_EQ(dlg.GetMinWidth(), 200);
  EXPECT_EQ(dlg.GetMaxWidth(), 400);
  EXPECT_EQ(dlg.GetMinHeight(), 298);
  EXPECT_EQ(dlg.GetMaxHeight(), 1192);
}
