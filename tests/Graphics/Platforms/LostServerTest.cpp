// Tests of an open editor whose X server goes away: the host's run loop stops watching the dead connection, its
// UI thread does not spin, and the editor still closes cleanly.
// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "Graphics/Platforms/GraphicsLinux.h"
#include "Graphics/Platforms/PlatformGraphics.h"
#include "Plug/VST3/PlugVST3.h"
#include "support/EditorTestConfig.h"
#include "support/TestPlugFrame.h"
#include "support/WaitUntil.h"
#include "support/XTestInput.h"
#include "support/XvfbServer.h"
#include "tools/host/HostApplication.h"
#include "tools/host/LinuxRunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;
using Steinberg::kResultOk;

namespace {

class PanelPlug : public PlugVST3
{
public:
  PanelPlug()
  : PlugVST3(InstanceInfo(), EditorTestConfig("Lost Server Test"))
  {
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.01);
    SetMakeGraphicsFunc([this] { return MakeGraphics(*this, 171, 596, 60, 1.f, "", "LostServerTest"); });
    SetLayoutFunc([](Graphics* g) { g->AttachPanelBackground(COLOR_GRAY); });
  }

  GraphicsLinux* UI() const { return dynamic_cast<GraphicsLinux*>(GetUI()); }
};

/** $DISPLAY names another server for the scope: the editor connects to the server that $DISPLAY names. */
class ScopedDisplay
{
public:
  explicit ScopedDisplay(const std::string& name)
  {
    if (const char* previous = std::getenv("DISPLAY"))
    {
      mHadPrevious = true;
      mPrevious = previous;
    }
    setenv("DISPLAY", name.c_str(), 1);
  }
  ~ScopedDisplay()
  {
    if (mHadPrevious)
      setenv("DISPLAY", mPrevious.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
  bool mHadPrevious = false;
  std::string mPrevious;
};

/** Runs the loop until done answers true (or the tests' patience is spent); counts the callbacks made meanwhile. */
bool RunUntil(host::LinuxRunLoop& runLoop, const std::function<bool()>& done, int& callbacks)
{
  return test::WaitUntil(done, [&] { callbacks += std::max(runLoop.RunOnce(std::chrono::milliseconds(20)), 0); });
}

TEST(LostServer, TheRunLoopStopsWatchingTheDeadConnectionAndTheEditorClosesCleanly)
{
  // A server of this test's own: the program's shared one must outlive it.
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  X11Host host(server.DisplayName(), 800, 1300);
  ASSERT_TRUE(host.Ok());
  host::LinuxRunLoop runLoop;
  TestPlugFrame frame(&runLoop);
  const Steinberg::IPtr<host::HostApplication> context = Steinberg::owned(new host::HostApplication());
  const Steinberg::IPtr<PanelPlug> plug = Steinberg::owned(new PanelPlug());
  ASSERT_EQ(plug->initialize(static_cast<Steinberg::Vst::IHostApplication*>(context.get())), kResultOk);
  Steinberg::IPtr<Steinberg::IPlugView> view =
    Steinberg::owned(plug->createView(Steinberg::Vst::ViewType::kEditor));
  ASSERT_TRUE(view);
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  {
    const ScopedDisplay display(server.DisplayName());
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(host.Parent()));
    ASSERT_EQ(view->attached(parent, Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
  }
  int callbacks = 0;
  ASSERT_TRUE(RunUntil(runLoop, [&] { return plug->UI() && plug->UI()->GetFrameStats().mDrawnFrames > 0; }, callbacks))
    << "no frame was drawn";
  ASSERT_EQ(runLoop.GetEventHandlerCount(), 1) << "the editor's connection is watched while the server lives";

  host.Abandon(); // closing the host's connection to a dead server would report the loss too
  server.Stop();
  callbacks = 0;
  EXPECT_TRUE(RunUntil(runLoop, [&] { return runLoop.GetEventHandlerCount() == 0; }, callbacks))
    << "the dead connection is still watched (" << callbacks << " callbacks meanwhile)";

  // Inert: only the frame timer ticks, some 60 times a second; a descriptor that is watched while the server is
  // gone would be ready on every pass, thousands of times in the same while.
  callbacks = 0;
  const auto start = std::chrono::steady_clock::now();
  RunUntil(runLoop, [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500); },
           callbacks);
  EXPECT_LE(callbacks, 100) << "the host's run loop spins";
  ASSERT_NE(plug->UI(), nullptr) << "the editor stays open, inert, until the host removes it";

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(plug->UI(), nullptr);
  EXPECT_EQ(runLoop.GetEventHandlerCount() + runLoop.GetTimerCount(), 0);
  view->setFrame(nullptr);
  view = nullptr;
  EXPECT_EQ(runLoop.GetRefCount(), 1u) << "a reference on the run loop was kept";
  plug->terminate();
}

} // namespace
