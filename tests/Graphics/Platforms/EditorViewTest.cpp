// Tests of the VST3 view driving a real X11 editor window in a host window, on the host's run loop.
#include "WindowTestFixture.h"

#include "Plug/VST3/PlugVST3.h"
#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "support/EditorTestConfig.h"
#include "support/TestPlugFrame.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

using namespace plug;
using namespace plug::test;
using namespace Steinberg;

namespace {

/** A plug-in whose editor is a bare X11 editor window on the broker's current run loop (the frame's). */
class X11Plug : public PlugVST3
{
public:
  // Declares parameter 0 as a gain running from 0 to 1 in steps of 0.01, starting at 0.
  X11Plug()
  : PlugVST3(InstanceInfo(), EditorTestConfig("X11 View Test"))
  {
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.01);
  }

  // Opens the X11 window as a child of the host's window id, at the editor's size, on the run loop
  // that the broker currently reports. It returns null when the open fails, so the view can refuse
  // the attach; otherwise it returns the new window's id in pointer form.
  void* OpenWindow(void* parent) override
  {
    graphics::X11EditorWindow::Options options;
    options.width = GetEditorWidth();
    options.height = GetEditorHeight();
    const IPtr<Linux::IRunLoop> runLoop = RunLoopBroker::Get().Current();
    if (!mWindow.Open(reinterpret_cast<uintptr_t>(parent), runLoop.get(), options))
      return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow.GetWindowId()));
  }
  void CloseWindow() override { mWindow.Close(); }
  // The host's scale goes in as the second of the window's two scales, with the first kept at 1.
  void SetScreenScale(float scale) override { mWindow.SetScales(1.f, scale); }

  // mClient is declared before mWindow, so it is constructed before the window that is given it at
  // construction.
  RecordingClient mClient;
  graphics::X11EditorWindow mWindow{mClient};
};

class EditorViewTest : public WindowTest
{
protected:
  // If the base fixture failed fatally there is no host window to use, so setup stops there. The
  // frame is set before any attach, so the view can reach the frame and its run loop when it
  // opens.
  void SetUp() override
  {
    WindowTest::SetUp();
    if (HasFatalFailure())
      return;
    mView = owned(mPlug->createView("editor"));
    ASSERT_TRUE(mView);
    mView->setFrame(&mFrame);
  }
  // The view, which the plug made, is released before the plug.
  void TearDown() override
  {
    mView = nullptr;
    mPlug = nullptr;
  }

  // attached() takes a pointer, so the host's X window id is cast through uintptr_t to fill it.
  void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mHost->Parent())); }

  TestPlugFrame mFrame{&mRunLoop};
  IPtr<X11Plug> mPlug = owned(new X11Plug());
  IPtr<IPlugView> mView;
};

TEST_F(EditorViewTest, AttachOpensTheEditorInTheHostsWindowOnItsRunLoop)
{
  ASSERT_EQ(mView->attached(Parent(), "X11EmbedWindowID"), kResultOk);
  EXPECT_EQ(mHost->Children(), std::vector<Window>{mPlug->mWindow.GetWindowId()});
  // Exactly one event handler, the editor window's, has been registered on the frame's run loop.
  EXPECT_EQ(mRunLoop.GetEventHandlerCount(), 1);
  ASSERT_TRUE(RunUntil([&] { return mPlug->mClient.mDraws > 0; })) << "the frame's run loop does not pump the editor";
  EXPECT_EQ(mPlug->mClient.mDrawWidth, 171);

  // The host's content scale divides pointer positions.
  FUnknownPtr<IPlugViewContentScaleSupport> scale(mView);
  // With a content scale of 2, the host moving the pointer to x = 40 must reach the editor as x =
  // 20.
  ASSERT_EQ(scale->setContentScaleFactor(2.f), kResultOk);
  mHost->MoveTo(40, 100);
  ASSERT_TRUE(RunUntil([&] { return !mPlug->mClient.Of(EPlatformMouseEvent::Move).empty(); }));
  EXPECT_FLOAT_EQ(mPlug->mClient.Of(EPlatformMouseEvent::Move).back().info.x, 20.f);

  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(mHost->Children().empty());
  // removed() must close the child window and unregister every handler and timer it added.
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);
}

TEST_F(EditorViewTest, TwentyAttachRemoveCyclesLeaveNothingBehind)
{
  // Any run loop the cycles create must be gone by the end, so the count before is compared with
  // the count after.
  const int runLoops = RunLoopBroker::Get().GetRunLoopCount();
  ExpectCyclesLeaveNothingBehind(mPlug->mClient, [this] {
    ASSERT_EQ(mView->attached(Parent(), "X11EmbedWindowID"), kResultOk);
    ASSERT_TRUE(RunUntil([&] { return mPlug->mClient.mDraws > 0; }));
    ASSERT_EQ(mView->removed(), kResultOk);
  });
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), runLoops);
}

TEST_F(EditorViewTest, ABadParentIsRefusedWithoutHarm)
{
  // This id names no window of the host's display: the attach fails and leaves nothing registered,
  // and the next attach to the real parent still works.
  EXPECT_EQ(mView->attached(reinterpret_cast<void*>(uintptr_t{0x3ffff01}), "X11EmbedWindowID"), kResultFalse);
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);
  ASSERT_EQ(mView->attached(Parent(), "X11EmbedWindowID"), kResultOk) << "the view is usable again";
  mView->removed();
}

} // namespace
