// WindowTestFixture: an X server, a host window, a real run loop and a recording client for editor window tests.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "Graphics/Platforms/X11EditorWindow.h"
#include "support/XTestInput.h"
#include "support/XvfbServer.h"
#include "tools/host/LinuxRunLoop.h"

#include <GL/gl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace plug {
namespace test {

using graphics::EPlatformMouseEvent;
using graphics::PlatformKeyEvent;
using graphics::PlatformMouseEvent;

/** Records what the window hands on; draws a clear colour. */
class RecordingClient : public graphics::IPlatformWindowClient
{
public:
  void OnGLContextCreated() override { ++mCreated; }
  void OnGLContextDestroying() override { ++mDestroying; }
  bool IsDirty() override { return mDirty; }
  void Draw(int widthPx, int heightPx) override
  {
    ++mDraws;
    mDrawWidth = widthPx;
    mDrawHeight = heightPx;
    glClearColor(mClear[0], mClear[1], mClear[2], 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void OnMouseEvent(const PlatformMouseEvent& event) override
  {
    mMouse.push_back(event);
    if (mOnMouse)
      mOnMouse(event);
  }
  bool OnKeyEvent(const PlatformKeyEvent& event) override
  {
    mKeys.push_back(event);
    return mHandleKeys;
  }
  void OnWindowResized(int widthPx, int heightPx) override { mResizes.push_back({widthPx, heightPx}); }
  void OnFocusChanged(bool focused) override { mFocused = focused; }

  /** The pointer events of one type. */
  std::vector<PlatformMouseEvent> Of(EPlatformMouseEvent type) const
  {
    std::vector<PlatformMouseEvent> result;
    for (const PlatformMouseEvent& event : mMouse)
      if (event.type == type)
        result.push_back(event);
    return result;
  }

  int mCreated = 0;
  int mDestroying = 0;
  int mDraws = 0;
  int mDrawWidth = 0;
  int mDrawHeight = 0;
  bool mDirty = false;
  bool mHandleKeys = true;
  bool mFocused = false;
  float mClear[3] = {1.f, 0.f, 0.f};
  std::vector<PlatformMouseEvent> mMouse;
  std::vector<PlatformKeyEvent> mKeys;
  std::vector<std::pair<int, int>> mResizes;
  std::function<void(const PlatformMouseEvent&)> mOnMouse;
};

/** The shared Xvfb, a host connection with its parent window, a real run loop, one client and one window. */
class WindowTest : public ::testing::Test
{
protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 300;

  void SetUp() override
  {
    std::string error;
    mServer = SharedXvfb(error);
    ASSERT_NE(mServer, nullptr) << "the editor window tests need an X server: " << error;
    mHost = std::make_unique<X11Host>(mServer->DisplayName());
    ASSERT_TRUE(mHost->Ok()) << "no connection to " << mServer->DisplayName();
  }

  graphics::X11EditorWindow::Options Size(int width = kWidth, int height = kHeight) const
  {
    graphics::X11EditorWindow::Options options;
    options.width = width;
    options.height = height;
    options.displayName = mServer->DisplayName().c_str();
    return options;
  }

  bool OpenWindow() { return mWindow->Open(mHost->Parent(), &mRunLoop, Size()); }

  /** Runs the run loop until done answers true or the time is up. */
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
  {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      mRunLoop.RunOnce(std::chrono::milliseconds(5));
    }
    return true;
  }

  /** Runs an open-close cycle once (the first loads the GL driver, which stays), then twenty times, and checks
   *  that they left no descriptors, windows, run-loop registrations or references, and that every GL context
   *  made was also destroyed. */
  void ExpectCyclesLeaveNothingBehind(RecordingClient& client, const std::function<void()>& cycle)
  {
    const auto once = [&] {
      cycle();
      client.mDraws = 0;
    };
    once();
    const int fds = CountOpenFds();
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
      once();
    EXPECT_EQ(CountOpenFds(), fds) << "descriptors left open";
    EXPECT_TRUE(mHost->Children().empty()) << "windows left behind";
    EXPECT_EQ(mRunLoop.GetEventHandlerCount(), 0) << "event handlers left registered";
    EXPECT_EQ(mRunLoop.GetTimerCount(), 0) << "timers left registered";
    EXPECT_EQ(mRunLoop.GetRefCount(), 1u) << "run-loop references kept";
    EXPECT_EQ(client.mCreated, 21);
    EXPECT_EQ(client.mDestroying, 21);
  }

  /** Runs the run loop for a while, so that every event sent so far has arrived. */
  void Settle(std::chrono::milliseconds duration = std::chrono::milliseconds(80)) { mRunLoop.RunFor(duration); }

  XvfbServer* mServer = nullptr;
  std::unique_ptr<X11Host> mHost;
  host::LinuxRunLoop mRunLoop;
  RecordingClient mClient;
  std::unique_ptr<graphics::X11EditorWindow> mWindow = std::make_unique<graphics::X11EditorWindow>(mClient);
};

} // namespace test
} // namespace plug
