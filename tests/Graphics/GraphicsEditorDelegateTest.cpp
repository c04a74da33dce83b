// Tests of the graphics editor delegate without a drawing engine: open/close, remembered size, editor record.
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsEditorDelegate.h"
#include "Plug/PlugByteChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace plug;
using namespace plug::graphics;

namespace {

struct Events
{
  int opened = 0;
  int closed = 0;
  int destroyed = 0;
  std::vector<int> resizeRequests;
};

class FakeGraphics : public Graphics
{
public:
  FakeGraphics(GraphicsEditorDelegate& dlg, Events& events) : Graphics(dlg, 171, 596, 60, 1.f), mEvents(events) {}
  ~FakeGraphics() override { ++mEvents.destroyed; }
  void* OpenWindow(void*) override
  {
    ++mEvents.opened;
    return this;
  }
  void CloseWindow() override { ++mEvents.closed; }
  void GetMouseLocation(float& x, float& y) const override { x = y = 0.f; }

private:
  Events& mEvents;
};

class TestDelegate : public GraphicsEditorDelegate
{
public:
  TestDelegate() : GraphicsEditorDelegate(1)
  {
    SetSizeConstraints(85, 342, 298, 1192);
    SetMakeGraphicsFunc([this] { return new FakeGraphics(*this, mEvents); });
  }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  bool EditorResizeFromUI(int w, int, bool) override
  {
    mEvents.resizeRequests.push_back(w);
    return true;
  }
  void OnUIClose() override
  {
    ++mUICloses;
    CloseWindow(); // a close from inside the close must do nothing
  }

  Events mEvents;
  int mUICloses = 0;
};

std::vector<uint8_t> Bytes(const IByteChunk& chunk)
{
  const uint8_t* data = static_cast<const uint8_t*>(chunk.GetData());
  return std::vector<uint8_t>(data, data + chunk.Size());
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
  EXPECT_EQ(dlg.mEvents.closed, 1);
  EXPECT_EQ(dlg.mEvents.destroyed, 1);
  EXPECT_EQ(dlg.GetUI(), nullptr);
  EXPECT_EQ(dlg.GetRememberedWidth(), 256);
  EXPECT_EQ(dlg.GetRememberedHeight(), 700);
  EXPECT_FLOAT_EQ(dlg.GetRememberedScale(), 1.5f);

  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 256);
  EXPECT_EQ(dlg.GetUI()->Height(), 700);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 1.5f);
  EXPECT_EQ(dlg.mEvents.opened, 2);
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

TEST(GraphicsEditorDelegate, ShortOrZeroRecordKeepsTheDefaultSize)
{
  TestDelegate dlg;
  IByteChunk chunk;
  const int32_t width = 300;
  const int32_t height = 0;
  chunk.Put(&width);
  chunk.Put(&height);
  EXPECT_EQ(dlg.UnserializeEditorState(chunk, 0), -1);
  EXPECT_EQ(dlg.GetRememberedWidth(), 300); // what was read before the shortfall is kept as read
  EXPECT_EQ(dlg.GetRememberedHeight(), 0);
  EXPECT_EQ(dlg.GetRememberedScale(), 0.f);

  dlg.OpenWindow(nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 171);
  EXPECT_EQ(dlg.GetUI()->Height(), 596);
  EXPECT_TRUE(dlg.mEvents.resizeRequests.empty());
}

TEST(GraphicsEditorDelegate, RestoreWhileOpenResizesAtOnce)
{
  TestDelegate dlg;
  dlg.OpenWindow(nullptr);
  IByteChunk chunk;
  const int32_t width = 1000;
  const int32_t height = 100;
  const float scale = 5.f;
  chunk.Put(&width);
  chunk.Put(&height);
  chunk.Put(&scale);
  EXPECT_EQ(dlg.UnserializeEditorState(chunk, 0), 12);
  // Limits of the delegate and the engine's scale range apply.
  EXPECT_EQ(dlg.GetUI()->Width(), 342);
  EXPECT_EQ(dlg.GetUI()->Height(), 298);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 2.f);
  EXPECT_EQ(dlg.mEvents.resizeRequests, std::vector<int>{684});
}
