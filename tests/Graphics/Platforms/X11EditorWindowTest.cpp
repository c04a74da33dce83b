// Tests of the X11 editor window on a private X server: lifetime, GL context hygiene, drawing and error handling.
#include "WindowTestFixture.h"

#include "support/HostGLContext.h"

#include <array>
#include <thread>

using namespace plug::test;
using namespace plug::graphics;

namespace {

TEST_F(WindowTest, OpensAChildOfTheParentAndClosesWithoutATrace)
{
  ASSERT_TRUE(OpenWindow());
  EXPECT_NE(mWindow->GetWindowId(), 0u);
  EXPECT_EQ(mHost->Children(), std::vector<Window>{mWindow->GetWindowId()});
  // An open window registers one event handler and one timer with the run loop, and Close removes
  // both.
  EXPECT_EQ(mRunLoop.GetEventHandlerCount(), 1);
  EXPECT_EQ(mRunLoop.GetTimerCount(), 1);
  // One GL context is made for each open.
  EXPECT_EQ(mClient.mCreated, 1);
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; })) << "no frame after opening";
  // The first frame is drawn at the window's full size in pixels, 200 by 300.
  EXPECT_EQ(mClient.mDrawWidth, kWidth);
  EXPECT_EQ(mClient.mDrawHeight, kHeight);

  mWindow->Close();
  EXPECT_FALSE(mWindow->IsOpen());
  EXPECT_EQ(mClient.mDestroying, 1);
  EXPECT_TRUE(mHost->Children().empty());
  EXPECT_EQ(mRunLoop.GetEventHandlerCount(), 0);
  EXPECT_EQ(mRunLoop.GetTimerCount(), 0);
  // A count of 1 means the window has released every reference it took.
  EXPECT_EQ(mRunLoop.GetRefCount(), 1u) << "a reference on the run loop was kept";
  mWindow->Close(); // again: nothing
}

TEST_F(WindowTest, RefusesBadArgumentsLeavingNothingBehind)
{
  // The descriptor count is taken first so that failed opens can be shown to leave none open.
  const int fds = CountOpenFds();
  // Installs the host's handler and zeroes its count, so any X error that reached it would show.
  XSetErrorHandler(&HostXErrorHandler);
  HostXErrors() = 0;
  // A window id of nobody: the server answers with errors, which must not reach the host's handler.
  EXPECT_FALSE(mWindow->Open(0x3fffff1, &mRunLoop, Size()));
  // Window 0, a width of 0 and a display that does not exist are each refused as well.
  EXPECT_FALSE(mWindow->Open(0, &mRunLoop, Size()));
  EXPECT_FALSE(mWindow->Open(mHost->Parent(), &mRunLoop, Size(0, kHeight)));
  X11EditorWindow::Options nowhere = Size();
  nowhere.displayName = ":9999";
  EXPECT_FALSE(mWindow->Open(mHost->Parent(), &mRunLoop, nowhere));

  EXPECT_EQ(HostXErrors(), 0);
  // XSetErrorHandler returns the previous handler, so passing nullptr both reads it and removes
  // it.
  EXPECT_EQ(XSetErrorHandler(nullptr), &HostXErrorHandler) << "the host's error handler was replaced";
  EXPECT_FALSE(mWindow->IsOpen());
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);
  EXPECT_EQ(CountOpenFds(), fds);
  EXPECT_TRUE(mHost->Children().empty());
}

TEST_F(WindowTest, LeavesTheHostsErrorHandlerInPlace)
{
  XSetErrorHandler(&HostXErrorHandler);
  ASSERT_TRUE(OpenWindow());
  // Installing the same handler reads the current one without changing it.
  EXPECT_EQ(XSetErrorHandler(&HostXErrorHandler), &HostXErrorHandler);
  mWindow->SetCursor(ECursor::Cross);
  mWindow->Pump();
  EXPECT_EQ(XSetErrorHandler(&HostXErrorHandler), &HostXErrorHandler);
  mWindow->Close();
  EXPECT_EQ(XSetErrorHandler(nullptr), &HostXErrorHandler);
}

TEST_F(WindowTest, EveryGLEntryRestoresTheHostsContext)
{
  // Makes a context of the host's own current, which each step of the window must leave current.
  HostGLContext host(mHost->GetDisplay());
  ASSERT_TRUE(host.IsCurrent());

  ASSERT_TRUE(OpenWindow());
  EXPECT_TRUE(host.IsCurrent()) << "after opening";
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  EXPECT_TRUE(host.IsCurrent()) << "after drawing";
  mWindow->Resize(150, 120);
  mWindow->Pump();
  EXPECT_TRUE(host.IsCurrent()) << "after resizing";
  bool ranWithOurs = false;
  // The function runs with the window's context current and not the host's, and the host's is
  // current again afterwards.
  EXPECT_TRUE(mWindow->WithGLContext([&] { ranWithOurs = glXGetCurrentContext() != nullptr && !host.IsCurrent(); }));
  EXPECT_TRUE(ranWithOurs);
  EXPECT_TRUE(host.IsCurrent()) << "after a GL entry";
  mWindow->Close();
  EXPECT_TRUE(host.IsCurrent()) << "after closing";
  ASSERT_TRUE(OpenWindow());
  // Destroying an open window closes it, and that restores the host's context as well.
  mWindow.reset();
  EXPECT_TRUE(host.IsCurrent()) << "after destruction";
}

TEST_F(WindowTest, NoContextStaysCurrentWhenTheHostHadNone)
{
  // No GL context is current in this process before the window opens.
  ASSERT_EQ(glXGetCurrentContext(), nullptr);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  mWindow->Close();
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

/** The window's pixel at (x, y) as the X server shows it, as (red, green, blue). */
std::array<int, 3> ReadPixel(const X11Host& host, Window window, int x, int y)
{
  RgbImage image;
  if (!host.ReadPixels(window, image))
    return {-1, -1, -1};
  const unsigned char* rgb = image.At(x, y);
  return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(WindowTest, DrawnFramesReachTheScreen)
{
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  const Window window = mWindow->GetWindowId();
  // Red is the client's default clear colour.
  const std::array<int, 3> red{255, 0, 0};
  const std::array<int, 3> blue{0, 0, 255};
  // The frame reaches the server some time after it was drawn.
  EXPECT_TRUE(RunUntil([&] {
    // Checks a pixel near the origin and the last pixel, at (199, 299), so the whole 200 by 300
    // frame is covered.
    return ReadPixel(*mHost, window, 10, 10) == red && ReadPixel(*mHost, window, kWidth - 1, kHeight - 1) == red;
  })) << "the first frame never showed";

  // Nothing dirty: no frame; dirty: frames from the timer alone.
  Settle();
  // Once the window has settled, 100 ms with mDirty false must add no draws.
  const int idle = mClient.mDraws;
  Settle(std::chrono::milliseconds(100));
  EXPECT_EQ(mClient.mDraws, idle) << "frames drawn with nothing to draw";
  // Switching the clear colour to blue and marking the client dirty must yield four frames with no
  // input event, so the timer alone drives drawing.
  mClient.mClear[0] = 0.f;
  mClient.mClear[2] = 1.f;
  mClient.mDirty = true;
  EXPECT_TRUE(RunUntil([&] { return mClient.mDraws - idle >= 4; })) << "the frame timer does not pump";
  mClient.mDirty = false;
  // At least one of the blue frames must reach the server.
  EXPECT_TRUE(RunUntil([&] { return ReadPixel(*mHost, window, 10, 10) == blue; })) << "the new frames never showed";
}

TEST_F(WindowTest, ResizeChangesTheWindowAndTheViewport)
{
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  mWindow->Resize(120, 90);
  // The width changes at once, while the client's draw size follows on a later frame.
  EXPECT_EQ(mWindow->GetWidth(), 120);
  ASSERT_TRUE(RunUntil([&] { return mClient.mDrawWidth == 120 && mClient.mDrawHeight == 90; }));
  int width = 0;
  int height = 0;
  mHost->WindowSize(mWindow->GetWindowId(), width, height);
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 90);
  mWindow->Resize(0, 90); // refused
  // A zero width is refused and the size stays at 120.
  EXPECT_EQ(mWindow->GetWidth(), 120);
}

TEST_F(WindowTest, TwentyOpenCloseCyclesLeaveNothingBehind)
{
  // Each cycle opens, draws, sets a cursor and the clipboard, then closes; the helper expects 21
  // contexts made and destroyed, the first cycle plus twenty.
  ExpectCyclesLeaveNothingBehind(mClient, [this] {
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
    mWindow->SetCursor(ECursor::SizeNWSE);
    mWindow->SetClipboardText("cycle");
    mWindow->Close();
  });
}

TEST_F(WindowTest, ClosingFromACallbackEndsThePumpSafely)
{
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(RunUntil([&] { return mClient.mDraws > 0; }));
  // Closing from inside the window's own event handling means the pump must stop touching the
  // window once the handler returns.
  mClient.mOnMouse = [this](const PlatformMouseEvent&) { mWindow->Close(); };
  mHost->MoveTo(20, 20);
  mHost->Click();
  ASSERT_TRUE(RunUntil([&] { return !mWindow->IsOpen(); }));
  Settle();
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);
  EXPECT_TRUE(mHost->Children().empty());
}

TEST_F(WindowTest, WithoutARunLoopTheOwnerPumps)
{
  // With no run loop, no timer is registered and drawing happens only when the owner calls Pump.
  ASSERT_TRUE(mWindow->Open(mHost->Parent(), nullptr, Size()));
  EXPECT_EQ(mRunLoop.GetTimerCount(), 0);
  // WaitUntil runs the second function between checks: one pump, then a 5 ms sleep.
  EXPECT_TRUE(WaitUntil([&] { return mClient.mDraws > 0; },
                        [&] {
                          mWindow->Pump();
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        }))
    << "pumped by its owner, the window never drew";
}

TEST(X11EditorWindowServer, ALostServerLeavesTheHostRunning)
{
  // A server of its own, since this test stops it.
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  X11Host host(server.DisplayName());
  ASSERT_TRUE(host.Ok());
  plug::host::LinuxRunLoop runLoop;
  RecordingClient client;
  X11EditorWindow window(client);
  X11EditorWindow::Options options;
  options.width = 100;
  options.height = 100;
  options.displayName = server.DisplayName().c_str();
  ASSERT_TRUE(window.Open(host.Parent(), &runLoop, options));
  runLoop.RunFor(std::chrono::milliseconds(100));

  // The host's connection is given up before the server is stopped.
  host.Abandon();
  server.Stop();
  // The connection's descriptor reports the hang-up; Xlib would end the process here without the window's guard.
  runLoop.RunFor(std::chrono::milliseconds(100));
  // This pump finds the lost connection and marks the window with it.
  window.Pump();
  EXPECT_TRUE(window.IsConnectionLost());
  window.Pump(); // inert
  std::string text;
  // With the server gone, reading the clipboard fails.
  EXPECT_FALSE(window.GetClipboardText(text));
  // Close still unregisters the window from the run loop even though the server is gone.
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(runLoop.GetEventHandlerCount() + runLoop.GetTimerCount(), 0);
}

} // namespace
