// EditorSession: a host's side of a plug-in editor in a window: X server, parent window, run loop, frame, view.
#pragma once

#include "support/X11HostTest.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/TestPlugFrame.h"

namespace plug {
namespace test {

/** Opens an editor the way a Linux host does: createView("editor"), a plug frame that offers the run loop (as
 *  Ardour does) and resizes the parent window when the editor asks, attached to that parent window, the content
 *  scale right after. The run loop is driven by the test; input goes through XTest, pixels come back with
 *  XGetImage. The parent is large enough for the editor at twice its size. */
class EditorSession : public X11HostTest
{
protected:
  static constexpr int kParentWidth = 800;
  static constexpr int kParentHeight = 1300;

  void SetUp() override
  {
    StartHost(kParentWidth, kParentHeight);
    if (HasFatalFailure())
      return;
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

  /** With the button held on a control that hides and locks the cursor at (x, y) (parent coordinates), moves the
   *  pointer by (dx, dy) and waits until the editor has taken the move and put the cursor back. The press must have
   *  been taken first (the lock point is where the pointer is then), and so must each move before the next: made
   *  earlier, a move would start where the last one ended and move nothing. */
  bool DragLockedBy(int x, int y, int dx, int dy)
  {
    mHost->MoveTo(x + dx, y + dy);
    return RunUntil([&] {
      int px = 0;
      int py = 0;
      mHost->PointerInParent(px, py);
      return px == x && py == y;
    });
  }

  /** The editor's window: the parent's only child (0 when there is none or several). */
  Window EditorWindow() const
  {
    const std::vector<Window> children = mHost->Children();
    return children.size() == 1 ? children.front() : 0;
  }

  /** What the editor window shows now. */
  RgbImage Snapshot()
  {
    RgbImage image;
    EXPECT_TRUE(mHost->ReadPixels(EditorWindow(), image)) << "the editor window cannot be read back";
    return image;
  }

  TestPlugFrame mFrame{&mRunLoop};
  Steinberg::IPtr<Steinberg::IPlugView> mView;
  bool mAttached = false;
};

} // namespace test
} // namespace plug
