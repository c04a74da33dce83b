// Tests of the graphics editor delegate: open and close, the remembered size, the editor record, values to controls.
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsEditorDelegate.h"
#include "Plug/PlugByteChunk.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;

namespace {

class TestDelegate : public testkit::RecordingDelegate
{
public:
  TestDelegate()
  {
    SetMakeGraphicsFunc([this] {
      auto* graphics = new testkit::RecordingGraphics(*this);
      graphics->mDestroyedFlag = &mDestroyed;
      ++mCreated;
      return graphics;
    });
  }
  void OnUIClose() override
  {
    ++mUICloses;
    CloseWindow(); // a close from inside the close must do nothing
  }
  testkit::RecordingGraphics* UI() const { return static_cast<testkit::RecordingGraphics*>(GetUI()); }

  int mCreated = 0;
  int mDestroyed = 0;
  int mUICloses = 0;
};

std::vector<uint8_t> Bytes(const IByteChunk& chunk)
{
  const uint8_t* data = static_cast<const uint8_t*>(chunk.GetData());
  return std::vector<uint8_t>(data, data + chunk.Size());
}

/** An editor record as the delegate writes it: width, height, scale. */
IByteChunk Record(int32_t width, int32_t height, float scale)
{
  IByteChunk chunk;
  chunk.Put(&width);
  chunk.Put(&height);
  chunk.Put(&scale);
  return chunk;
}

} // namespace

TEST(GraphicsEditorDelegate, WithoutMakeFunctionNoEditorOpens)
{
  TestDelegate dlg;
  dlg.SetMakeGraphicsFunc(nullptr);
  EXPECT_EQ(dlg.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(dlg.GetUI(), nullptr);
  IKeyPress key("a", 'A');
  EXPECT_FALSE(dlg.OnKeyDown(key));
}

TEST(GraphicsEditorDelegate, ReopenedEditorTakesTheRememberedSizeAndScale)
{
  TestDelegate dlg;
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  ASSERT_NE(dlg.GetUI(), nullptr);
  dlg.GetUI()->Resize(256, 700, 1.5f);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.mUICloses, 1);
  EXPECT_EQ(dlg.mDestroyed, 1);
  EXPECT_EQ(dlg.GetUI(), nullptr);
  EXPECT_EQ(dlg.GetRememberedWidth(), 256);
  EXPECT_EQ(dlg.GetRememberedHeight(), 700);
  EXPECT_FLOAT_EQ(dlg.GetRememberedScale(), 1.5f);

  // The new engine starts at the default size and is resized before its window opens.
  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.mCreated, 2);
  EXPECT_EQ(dlg.GetUI()->Width(), 256);
  EXPECT_EQ(dlg.GetUI()->Height(), 700);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 1.5f);
  const std::vector<std::string> names = dlg.UI()->OpNames();
  const auto resize = std::find(names.begin(), names.end(), "DrawResize");
  const auto open = std::find(names.begin(), names.end(), "OpenWindow");
  EXPECT_LT(resize - names.begin(), open - names.begin());
}

TEST(GraphicsEditorDelegate, EditorRecordBeforeAnyOpenIsZero)
{
  TestDelegate dlg;
  IByteChunk chunk;
  ASSERT_TRUE(dlg.SerializeEditorState(chunk));
  EXPECT_EQ(Bytes(chunk), std::vector<uint8_t>(12, 0));
}

TEST(GraphicsEditorDelegate, EditorRecordRoundTripsWhileClosed)
{
  TestDelegate writer;
  writer.OpenWindow(nullptr);
  writer.GetUI()->Resize(200, 500, 1.25f);
  IByteChunk open;
  ASSERT_TRUE(writer.SerializeEditorState(open)); // the open editor's size
  writer.CloseWindow();
  IByteChunk closed;
  ASSERT_TRUE(writer.SerializeEditorState(closed)); // the remembered size
  EXPECT_EQ(Bytes(open), Bytes(closed));

  TestDelegate reader;
  EXPECT_EQ(reader.UnserializeEditorState(closed, 0), 12);
  reader.OpenWindow(nullptr);
  EXPECT_EQ(reader.GetUI()->Width(), 200);
  EXPECT_EQ(reader.GetUI()->Height(), 500);
  EXPECT_FLOAT_EQ(reader.GetUI()->GetDrawScale(), 1.25f);
}

TEST(GraphicsEditorDelegate, ZeroRecordForgetsTheRememberedSizeAndRoundTripsAsZeros)
{
  TestDelegate dlg;
  dlg.OpenWindow(nullptr);
  dlg.GetUI()->Resize(200, 500, 1.25f);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.UnserializeEditorState(Record(0, 0, 0.f), 0), 12);
  IByteChunk written;
  ASSERT_TRUE(dlg.SerializeEditorState(written));
  EXPECT_EQ(Bytes(written), std::vector<uint8_t>(12, 0));

  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 171);
  EXPECT_EQ(dlg.GetUI()->Height(), 596);
}

TEST(GraphicsEditorDelegate, UnusableRecordIsRefusedAndLeavesTheRememberedSize)
{
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const IByteChunk records[] = {Record(300, 0, 1.f),   Record(-171, 596, 1.f), Record(171, 596, 0.f),
                                Record(171, 596, -2.f), Record(171, 596, nan),   Record(171, 596, inf)};
  for (const IByteChunk& record : records)
  {
    TestDelegate dlg;
    dlg.OpenWindow(nullptr);
    dlg.GetUI()->Resize(200, 500, 1.25f);
    dlg.CloseWindow();
    dlg.UnserializeEditorState(record, 0);
    EXPECT_EQ(dlg.GetRememberedWidth(), 200);
    EXPECT_EQ(dlg.GetRememberedHeight(), 500);
    EXPECT_FLOAT_EQ(dlg.GetRememberedScale(), 1.25f);

    // The same record while the editor is open changes nothing either.
    dlg.OpenWindow(nullptr);
    dlg.UnserializeEditorState(record, 0);
    EXPECT_EQ(dlg.GetUI()->Width(), 200);
    EXPECT_EQ(dlg.GetUI()->Height(), 500);
    EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 1.25f);
  }
}

TEST(GraphicsEditorDelegate, ShortRecordReadsWhatIsThereAndKeepsTheDefaultSize)
{
  TestDelegate dlg;
  IByteChunk chunk;
  const int32_t width = 300;
  const int32_t height = 0;
  chunk.Put(&width);
  chunk.Put(&height);
  EXPECT_EQ(dlg.UnserializeEditorState(chunk, 0), -1);
  // (300, 0, nothing) is no usable size: nothing is remembered.
  EXPECT_EQ(dlg.GetRememberedWidth(), 0);
  EXPECT_EQ(dlg.GetRememberedHeight(), 0);
  EXPECT_EQ(dlg.GetRememberedScale(), 0.f);

  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 171);
  EXPECT_EQ(dlg.GetUI()->Height(), 596);
  EXPECT_EQ(dlg.UI()->mDrawResizes, 0);
}

TEST(GraphicsEditorDelegate, RestoreWhileOpenResizesAtOnce)
{
  TestDelegate dlg;
  dlg.OpenWindow(nullptr);
  // A handle that sizes the editor: its size follows the record, within the limits.
  dlg.GetUI()->AttachCornerResizer(new testkit::ProbeControl(IRECT(151, 576, 171, 596)), EUIResizerMode::Size);
  EXPECT_EQ(dlg.UnserializeEditorState(Record(1000, 100, 5.f), 0), 12);
  // Limits of the delegate and the engine's scale range apply.
  EXPECT_EQ(dlg.GetUI()->Width(), 342);
  EXPECT_EQ(dlg.GetUI()->Height(), 298);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 2.f);
  EXPECT_EQ(dlg.mHostCalls, std::vector<std::string>{"resize 684 596 1"});
}

namespace {

/** A recording engine whose window counts in device pixels, as the Linux platform's does. */
class DevicePixelGraphics : public testkit::RecordingGraphics
{
public:
  using RecordingGraphics::RecordingGraphics;
  float GetPlatformWindowScale() const override { return GetScreenScale(); }
};

/** The window size of the delegate's last request to the host, or (0, 0). */
void LastHostResize(const TestDelegate& dlg, int& width, int& height)
{
  width = height = 0;
  for (const std::string& call : dlg.mHostCalls)
    std::sscanf(call.c_str(), "resize %d %d", &width, &height);
}

} // namespace

TEST(GraphicsEditorDelegate, ARecordOutsideTheLimitsIsTakenAsTheCornerHandleWouldLeaveIt)
{
  struct Case
  {
    int width;
    int height;
    float scale;
    float drawScale; // the editor keeps its size, 171 x 596, in every case but the last
  };
  const Case cases[] = {
    {42, 149, 1.f, 0.5f},               // below the limits: the smallest scale
    {684, 2384, 1.f, 2.f},              // device pixels at twice the size: the largest scale
    {1000, 100, 5.f, 500.f / 596.f},    // a window of 5000 x 500: the smaller ratio
    {171, 596, 7.f, 2.f},               // only the scale beyond its limit
    {171, 596, 1.5f, 1.5f},             // within the limits: as it is
  };
  for (const float contentScale : {1.f, 1.5f, 2.f})
    for (const Case& c : cases)
      for (const bool whileOpen : {true, false})
      {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.scale) +
                     ", content scale " + std::to_string(contentScale) + (whileOpen ? ", open" : ", closed"));
        TestDelegate dlg;
        dlg.SetMakeGraphicsFunc([&dlg] { return new DevicePixelGraphics(dlg); });
        dlg.SetScreenScale(contentScale); // the next open's
        if (!whileOpen)
        {
          EXPECT_EQ(dlg.UnserializeEditorState(Record(c.width, c.height, c.scale), 0), 12);
        }
        ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
        if (whileOpen)
        {
          EXPECT_EQ(dlg.UnserializeEditorState(Record(c.width, c.height, c.scale), 0), 12);
        }
        EXPECT_EQ(dlg.GetUI()->Width(), 171);
        EXPECT_EQ(dlg.GetUI()->Height(), 596);
        EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), c.drawScale);
        // The window the host is asked for lies within the limits at the content scale.
        int width = 0;
        int height = 0;
        LastHostResize(dlg, width, height);
        EXPECT_GE(width, static_cast<int>(85 * contentScale));
        EXPECT_LE(width, static_cast<int>(342 * contentScale));
        EXPECT_GE(height, static_cast<int>(298 * contentScale));
        EXPECT_LE(height, static_cast<int>(1192 * contentScale));
      }

  // A record of another size within the limits is used as it is (a layout may follow the size).
  TestDelegate dlg;
  dlg.UnserializeEditorState(Record(256, 700, 1.5f), 0);
  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 256);
  EXPECT_EQ(dlg.GetUI()->Height(), 700);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 1.5f);
}

TEST(GraphicsEditorDelegate, AScreenScaleGivenWhileClosedIsTheNextEnginesBeforeItsWindowOpens)
{
  TestDelegate dlg;
  dlg.SetScreenScale(std::numeric_limits<float>::quiet_NaN()); // refused
  dlg.SetScreenScale(0.f);
  dlg.SetScreenScale(2.f);
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetScreenScale(), 2.f);
  const std::vector<std::string> names = dlg.UI()->OpNames();
  const auto resize = std::find(names.begin(), names.end(), "DrawResize");
  const auto open = std::find(names.begin(), names.end(), "OpenWindow");
  ASSERT_NE(resize, names.end());
  EXPECT_LT(resize - names.begin(), open - names.begin()) << "the scale is there before the window";

  // It was for that open: the next one starts at the engine's own scale (the host's view gives it again).
  dlg.CloseWindow();
  dlg.OpenWindow(nullptr);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetScreenScale(), 1.f);
}

TEST(GraphicsEditorDelegate, CloseFromInsideTheCloseDoesNothing)
{
  TestDelegate dlg;
  dlg.OpenWindow(nullptr);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.mUICloses, 1);
  EXPECT_EQ(dlg.mDestroyed, 1);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.mDestroyed, 1);
}

// ---- Values and messages toward the controls ----

class DelegateWithControls : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dlg.GetParam(7)->InitDouble("Meter", 0.0, 0.0, 1.0, 0.001);
    dlg.GetParam(3)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.5, "dB", kFlagStepped);
    dlg.OpenWindow(nullptr);
    ui = dlg.UI();
    needle = static_cast<testkit::ProbeControl*>(ui->AttachControl(new testkit::ProbeControl(IRECT(0, 0, 10, 10), 7)));
    twoValues = static_cast<testkit::ProbeControl*>(
      ui->AttachControl(new testkit::ProbeControl(IRECT(10, 0, 20, 10), {3, 7, 7})));
    other = static_cast<testkit::ProbeControl*>(
      ui->AttachControl(new testkit::ProbeControl(IRECT(20, 0, 30, 10), 3), 5));
    dlg.mUICalls.clear();
  }

  TestDelegate dlg;
  testkit::RecordingGraphics* ui = nullptr;
  testkit::ProbeControl* needle = nullptr;
  testkit::ProbeControl* twoValues = nullptr;
  testkit::ProbeControl* other = nullptr;
};

TEST_F(DelegateWithControls, ParameterValueReachesEveryLinkedValueThenTheHook)
{
  dlg.SendParameterValueFromDelegate(7, 0.5, false);
  EXPECT_DOUBLE_EQ(needle->GetValue(0), 0.5);
  EXPECT_DOUBLE_EQ(twoValues->GetValue(1), 0.5);
  EXPECT_DOUBLE_EQ(twoValues->GetValue(2), 0.5);
  EXPECT_DOUBLE_EQ(twoValues->GetValue(0), 0.0);
  EXPECT_DOUBLE_EQ(other->GetValue(0), 0.0);
  EXPECT_EQ(dlg.mUICalls, std::vector<std::string>{"7 from 4"});
  EXPECT_TRUE(dlg.mHostCalls.empty()); // values from the plug-in never go back to the host
}

TEST_F(DelegateWithControls, ParameterValueNeverRunsTheControlsAction)
{
  int actions = 0;
  needle->SetActionFunction([&](IControl*) { ++actions; });
  dlg.SendParameterValueFromDelegate(7, 0.25, true);
  EXPECT_DOUBLE_EQ(needle->GetValue(0), 0.25);
  EXPECT_EQ(actions, 0);
}

TEST_F(DelegateWithControls, PlainValueIsSnappedClampedAndNormalised)
{
  dlg.SendParameterValueFromDelegate(3, 3.2, false); // step 0.5: 3.0 of -12..12
  EXPECT_DOUBLE_EQ(other->GetValue(0), 15.0 / 24.0);
  dlg.SendParameterValueFromDelegate(3, 40.0, false);
  EXPECT_DOUBLE_EQ(other->GetValue(0), 1.0);
}

TEST_F(DelegateWithControls, ValueForAParameterOutsideTheListReachesNoControl)
{
  dlg.SendParameterValueFromDelegate(99, 0.5, false);
  dlg.SendParameterValueFromDelegate(-1, 0.5, false);
  EXPECT_DOUBLE_EQ(needle->GetValue(0), 0.0);
  EXPECT_EQ(dlg.mUICalls, (std::vector<std::string>{"99 from 4", "-1 from 4"}));
}

TEST_F(DelegateWithControls, WithoutAnEditorOnlyTheHookRuns)
{
  dlg.CloseWindow();
  dlg.SendParameterValueFromDelegate(7, 0.5, false);
  EXPECT_EQ(dlg.mUICalls, std::vector<std::string>{"7 from 4"});
}

TEST_F(DelegateWithControls, ControlValueAndMessageGoByTag)
{
  dlg.SendControlValueFromDelegate(5, 0.25);
  EXPECT_DOUBLE_EQ(other->GetValue(0), 0.25);
  dlg.SendControlValueFromDelegate(6, 0.75); // no control has tag 6
  EXPECT_DOUBLE_EQ(other->GetValue(0), 0.25);
  dlg.SendControlMsgFromDelegate(5, 42, 0, nullptr);
  EXPECT_EQ(other->Count("OnMsg 42"), 1);
}

TEST_F(DelegateWithControls, MidiReachesOnlyControlsThatWantIt)
{
  other->SetWantsMidi(true);
  dlg.SendMidiMsgFromDelegate(IMidiMsg(0, 0x90, 60, 100));
  EXPECT_EQ(other->Count("OnMidi"), 1);
  EXPECT_EQ(needle->Count("OnMidi"), 0);
}

TEST_F(DelegateWithControls, KeysGoToTheControlUnderTheMouse)
{
  other->mHandledKey = 'K';
  ui->mMouseX = 25.f;
  ui->mMouseY = 5.f;
  EXPECT_TRUE(dlg.OnKeyDown(IKeyPress("k", 'K')));
  EXPECT_FALSE(dlg.OnKeyDown(IKeyPress("j", 'J')));
  EXPECT_EQ(other->Count("OnKeyDown"), 2);
}

TEST_F(DelegateWithControls, ScreenScaleReachesTheEngine)
{
  dlg.SetScreenScale(2.f);
  EXPECT_FLOAT_EQ(ui->GetScreenScale(), 2.f);
}

TEST(GraphicsEditorDelegate, ClosingDuringADragEndsTheHostEdit)
{
  TestDelegate dlg;
  dlg.OpenWindow(nullptr);
  dlg.UI()->AttachControl(new testkit::ProbeControl(IRECT(0, 0, 10, 10), 2));
  dlg.UI()->MouseDown(5, 5);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.Gestures(), (std::vector<std::string>{"begin 2", "end 2"}));
}

TEST(GraphicsEditorDelegate, PluginDeletedWithItsEditorOpenDuringADrag)
{
  // The delegate's own overrides are gone by the time it deletes the engine: nothing may call them.
  auto* dlg = new TestDelegate;
  dlg->OpenWindow(nullptr);
  dlg->UI()->AttachControl(new testkit::ProbeControl(IRECT(0, 0, 10, 10), 2));
  dlg->UI()->MouseDown(5, 5);
  delete dlg;
}
