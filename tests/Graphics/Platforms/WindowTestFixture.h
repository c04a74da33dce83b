// WindowTestFixture: an X server, a host window, a real run loop and a recording client for editor window tests.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "Graphics/Platforms/X11EditorWindow.h"
#include "support/X11HostTest.h"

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
class WindowTest : public X11HostTest
{
protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 300;

  void SetUp() override { StartHost(400, 700); }

  graphics::X11EditorWindow::Options Size(int width = kWidth, int height = kHeight) const
  {
    graphics::X11EditorWindow::Options options;
    options.width = width;
    options.height = height;
    options.displayName = mServer->DisplayName().c_str();
    return options;
  }

  bool OpenWindow() { return mWindow->Open(mHost->Parent(), &mRunLoop, Size()); }

  /** Twenty open-close cycles after a first leave nothing behind, and every GL context made was destroyed. */
  void ExpectCyclesLeaveNothingBehind(RecordingClient& client, const std::function<void()>& cycle)
  {
    X11HostTest::ExpectCyclesLeaveNothingBehind([&] {
      cycle();
      client.mDraws = 0;
    });
    EXPECT_EQ(client.mCreated, 21);
    EXPECT_EQ(client.mDestroying, 21);
  }

  RecordingClient mClient;
  std::unique_ptr<graphics::X11EditorWindow> mWindow = std::make_unique<graphics::X11EditorWindow>(mClient);
};

} // namespace test
} // namespace plug
