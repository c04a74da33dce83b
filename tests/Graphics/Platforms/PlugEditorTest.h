// PlugEditorTest: a test plug-in initialised by a host with its editor view ready to attach, opened and drawn once.
#pragma once

#include "support/EditorSession.h"

#include "Graphics/Platforms/GraphicsLinux.h"
#include "tools/host/HostApplication.h"

namespace plug {
namespace test {

/** The plug-in (a PlugVST3 whose editor is the Linux graphics object, answering UI()) is initialised with a host
 *  context that offers no run loop (the editor finds it in the plug frame only) and gives its editor view. */
template <class PlugT>
class PlugEditorTest : public EditorSession
{
protected:
  void SetUp() override
  {
    EditorSession::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(mPlug->initialize(static_cast<Steinberg::Vst::IHostApplication*>(mContext.get())), Steinberg::kResultOk);
    ASSERT_TRUE(CreateView(static_cast<Steinberg::Vst::IEditController*>(mPlug.get())));
  }

  void TearDown() override
  {
    EditorSession::TearDown();
    mPlug->terminate();
    mPlug = nullptr;
  }

  /** Attached and drawn once. */
  void Open()
  {
    ASSERT_TRUE(Attach());
    ASSERT_NE(mPlug->UI(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return DrawnFrames() > 0; })) << "no frame was drawn";
  }

  uint64_t DrawnFrames() const { return mPlug->UI()->GetFrameStats().mDrawnFrames; }

  Steinberg::IPtr<host::HostApplication> mContext = Steinberg::owned(new host::HostApplication());
  Steinberg::IPtr<PlugT> mPlug = Steinberg::owned(new PlugT());
};

} // namespace test
} // namespace plug
