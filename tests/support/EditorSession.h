// EditorSession: a host's side of a plug-in editor in a window: X server, parent window, run loop, frame, view.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/TestPlugFrame.h"
#include "support/XTestInput.h"
#include "support/XvfbServer.h"
#include "tools/host/LinuxRunLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace plug {
namespace test {

/** Opens an editor the way a Linux host does: createView("editor"), a plug frame that offers the run loop (as
 *  Ardour does) and resizes the parent window when the editor asks, attached to that parent window, the content
 *  scale right after. The run loop is driven by the test; input goes through XTest, pixels come back with
 *  XGetImage. The parent is large enough for the editor at twice its size. */
class EditorSession : public ::testing::Test
{
protected:
  static constexpr int kParentWidth = 800;
  static constexpr int kParentHeight = 1300;

  void SetUp() override
  {
    std::string error;
    mServer = SharedXvfb(error);
    ASSERT_NE(mServer, nullptr) << "the editor tests need an X server: " << error;
    mHost = std::make_unique<X11Host>(mServer->DisplayName(), kParentWidth, kParentHeight);
    ASSERT_TRUE(mHost->Ok()) << "no connection to " << mServer->DisplayName();
    mFrame.mOnResize = [this](const Steinberg::ViewRect& size) {
      XResizeWindow(mHost->GetDisplay(), mHost->Parent(), static_cast<unsigned>(size.getWidth()),
                    static_cast<unsigned>(size.getHeight()));
      XSync(mHost->GetDisplay(), False);
    };
  }

  void TearDown() override
  {
    if (mView)
    {
      if (mAttached)
        mView->removed();
      mView->setFrame(nullptr);
    }
    mView = nullptr;
  }

  /** The controller's editor view with this session's frame; false when there is none. */
  bool CreateView(Steinberg::Vst::IEditController* controller)
  {
    mView = Steinberg::owned(controller->createView(Steinberg::Vst::ViewType::kEditor));
    return mView && mView->setFrame(&mFrame) == Steinberg::kResultOk;
  }

  /** attached to the parent window, then the content scale when one is given; true when the editor opened. */
  bool Attach(float scale = 0.f)
  {
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(mHost->Parent()));
    mAttached = mView->attached(parent, Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
    if (mAttached && scale > 0.f)
      return SetScale(scale);
    return mAttached;
  }

  bool SetScale(float scale)
  {
    Steinberg::FUnknownPtr<Steinberg::IPlugViewContentScaleSupport> scaling(mView);
    return scaling && scaling->setContentScaleFactor(scale) == Steinberg::kResultOk;
  }

  void Remove()
  {
    if (mAttached)
    {
      EXPECT_EQ(mView->removed(), Steinberg::kResultOk);
    }
    mAttached = false;
  }

  /** The editor's window: the parent's only child (0 when there is none or several). */
  Window EditorWindow() const
  {
    const std::vector<Window> children = mHost->Children();
    return children.size() == 1 ? children.front() : 0;
  }

  /** Runs the run loop until done answers true or the time is up. */
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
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

  /** Runs the run loop for a while, so that everything sent so far has arrived and been drawn. */
  void Settle(std::chrono::milliseconds duration = std::chrono::milliseconds(150)) { mRunLoop.RunFor(duration); }

  /** What the editor window shows now. */
  RgbImage Snapshot()
  {
    RgbImage image;
    EXPECT_TRUE(mHost->ReadPixels(EditorWindow(), image)) << "the editor window cannot be read back";
    return image;
  }

  XvfbServer* mServer = nullptr;
  std::unique_ptr<X11Host> mHost;
  host::LinuxRunLoop mRunLoop;
  TestPlugFrame mFrame{&mRunLoop};
  Steinberg::IPtr<Steinberg::IPlugView> mView;
  bool mAttached = false;
};

} // namespace test
} // namespace plug
