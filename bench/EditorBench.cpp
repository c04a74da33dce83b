// KVOR's editor running in a host's window on a private Xvfb server: opening, full and one-knob frames, idle cost.
#include "Examples/KVOR/EditorLayout.h"
#include "Examples/KVOR/KVOR.h"
#include "Examples/KVOR/KVORIdentity.h"
#include "Graphics/IControl.h"
#include "Graphics/Platforms/GraphicsLinux.h"
#include "Plug/PlugPaths.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "support/DirectProcessing.h"
#include "support/TestHandlers.h"
#include "support/TestPlugFrame.h"
#include "support/XvfbServer.h"
#include "tools/host/HostApplication.h"
#include "tools/host/LinuxRunLoop.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using namespace kvor;
using namespace plug;
using namespace plug::graphics;
using Steinberg::kResultOk;

namespace {

double CpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/** A host's audio thread playing silence through the plug-in in real time (blocks of 256 frames at 48 kHz), so
 * the meter reading that the idle hook hands to the needle keeps moving as its ballistics settle. Its own CPU
 * time is counted apart, so that what remains of the process's is the editor's. */
class SilencePlayer
{
public:
  static constexpr int kBlock = 256;

  explicit SilencePlayer(PlugVST3& plug)
  : mPlug(plug)
  {
    mThread = std::thread([this] { Play(); });
  }
  ~SilencePlayer()
  {
    mStop = true;
    mThread.join();
  }
  double CpuSeconds() const { return mCpu.load(); }

private:
  void Play()
  {
    test::StereoBlock block(kBlock);
    block.data.numSamples = kBlock;
    const auto period = std::chrono::microseconds(kBlock * 1000000 / 48000);
    auto next = std::chrono::steady_clock::now();
    const double start = ThreadCpuSeconds();
    while (!mStop)
    {
      mPlug.process(block.data);
      // All of the thread's time, its waking up included: none of it is the editor's.
      mCpu.store(ThreadCpuSeconds() - start);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }

  PlugVST3& mPlug;
  std::atomic<bool> mStop{false};
  std::atomic<double> mCpu{0.0};
  std::thread mThread;
};

/** The host: an X server, a parent window, a run loop offered by the plug frame (as Ardour does), and KVOR. */
class EditorHost
{
public:
  EditorHost()
  {
    std::string error;
    if (!test::SharedXvfb(error))
    {
      mError = "no X server: " + error;
      return;
    }
    mDisplay = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(mDisplay);
    mParent = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, 400, 1200, 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    mFrame.mOnResize = [this](const Steinberg::ViewRect& size) {
      XResizeWindow(mDisplay, mParent, static_cast<unsigned>(size.getWidth()), static_cast<unsigned>(size.getHeight()));
      XSync(mDisplay, False);
    };

    RegisterBundle(identity::kBundleID, (std::string(KVOR_BUNDLE_PATH) + "/Contents/Resources").c_str());
    mPlug = MakePlug(InstanceInfo());
    // Set up for processing as well, so that a case can play audio through it.
    test::StartPlugin(*mPlug, static_cast<Steinberg::Vst::IHostApplication*>(mContext.get()), SilencePlayer::kBlock);
    mView = Steinberg::owned(mPlug->createView("editor"));
    mView->setFrame(&mFrame);
  }

  ~EditorHost()
  {
    if (mView)
    {
      Close();
      mView->setFrame(nullptr);
      mView = nullptr;
    }
    if (mPlug)
      test::StopPlugin(*mPlug);
    if (mDisplay)
    {
      XDestroyWindow(mDisplay, mParent);
      XCloseDisplay(mDisplay);
    }
  }

  const std::string& Error() const { return mError; }

  /** attached and the content scale (before attached when scaleFirst, as some hosts give it), then the run loop
   * until the first frame is drawn; false when it is not. */
  bool Open(float scale, bool scaleFirst = false)
  {
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(mParent));
    Steinberg::FUnknownPtr<Steinberg::IPlugViewContentScaleSupport> scaling(mView);
    if (!scaling || (scaleFirst && scaling->setContentScaleFactor(scale) != kResultOk))
      return false;
    if (mView->attached(parent, Steinberg::kPlatformTypeX11EmbedWindowID) != kResultOk)
      return false;
    mOpen = true;
    if (!scaleFirst && scaling->setContentScaleFactor(scale) != kResultOk)
      return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (UI()->GetFrameStats().mDrawnFrames == 0)
    {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      mRunLoop.RunOnce(std::chrono::milliseconds(1));
    }
    return true;
  }

  void Close()
  {
    if (mOpen)
      mView->removed();
    mOpen = false;
  }

  GraphicsLinux* UI() const { return dynamic_cast<GraphicsLinux*>(mPlug->GetUI()); }
  host::LinuxRunLoop& RunLoop() { return mRunLoop; }
  PlugVST3& Plug() { return *mPlug; }

private:
  std::string mError;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  host::LinuxRunLoop mRunLoop;
  test::TestPlugFrame mFrame{&mRunLoop};
  Steinberg::IPtr<host::HostApplication> mContext = Steinberg::owned(new host::HostApplication());
  KVOR* mPlug = nullptr;
  Steinberg::IPtr<Steinberg::IPlugView> mView;
  bool mOpen = false;
};

EditorHost& Host()
{
  static EditorHost host;
  return host;
}

/** Opening at content scale 2 until the first frame is on screen: window, GL context, layout, bitmaps at 2x. The
 * argument 1 gives the scale before attached (as some hosts do), 0 right after it. */
void BM_OpenAtScale2(benchmark::State& state)
{
  EditorHost& host = Host();
  if (!host.Error().empty())
    return state.SkipWithError(host.Error().c_str());
  const bool scaleFirst = state.range(0) != 0;
  for (auto _ : state)
  {
    if (!host.Open(2.f, scaleFirst))
      return state.SkipWithError("the editor did not open");
    state.PauseTiming();
    host.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAtScale2)->ArgName("scale_first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

/** One pump of the open editor that redraws what prepare made dirty and shows it (the swap included). */
template <class Prepare>
void PumpFrames(benchmark::State& state, float scale, Prepare prepare)
{
  EditorHost& host = Host();
  if (!host.Error().empty())
    return state.SkipWithError(host.Error().c_str());
  if (!host.Open(scale))
    return state.SkipWithError("the editor did not open");
  GraphicsLinux& ui = *host.UI();
  double drawMs = 0.0;
  for (auto _ : state)
  {
    prepare(ui);
    const uint64_t before = ui.GetFrameStats().mDrawnFrames;
    ui.Pump();
    if (ui.GetFrameStats().mDrawnFrames != before + 1)
      return state.SkipWithError("the pump drew no frame");
    drawMs += ui.GetFrameStats().mLastDrawMs;
  }
  state.counters["render_ms"] = benchmark::Counter(drawMs / static_cast<double>(state.iterations()));
  host.Close();
}

void BM_FullFrame(benchmark::State& state)
{
  const float scale = static_cast<float>(state.range(0));
  PumpFrames(state, scale, [](GraphicsLinux& ui) { ui.SetAllControlsDirty(); });
}
BENCHMARK(BM_FullFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneKnobFrame(benchmark::State& state)
{
  const float scale = static_cast<float>(state.range(0));
  bool up = false;
  PumpFrames(state, scale, [&up](GraphicsLinux& ui) {
    // The Low Gain knob (list index 3, after the background) turned as the host's automation would turn it.
    up = !up;
    ui.GetControl(3)->SetValueFromDelegate(up ? 0.75 : 0.25, 0);
  });
}
BENCHMARK(BM_OneKnobFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The floor under the idle editor's cost: a run loop alone with timers at the editor's two rates (the frame
 * timer at 60 per second, the core's idle timer every 20 ms) that do nothing. */
void BM_IdleRunLoopAlone(benchmark::State& state)
{
  host::LinuxRunLoop runLoop;
  test::CountingTimerHandler frames;
  test::CountingTimerHandler idle;
  runLoop.registerTimer(&frames, 16);
  runLoop.registerTimer(&idle, 20);
  double cpu = 0.0;
  constexpr double kSeconds = 10.0;
  for (auto _ : state)
  {
    const double cpuBefore = CpuSeconds();
    runLoop.RunFor(std::chrono::milliseconds(static_cast<int>(kSeconds * 1000)));
    cpu += CpuSeconds() - cpuBefore;
  }
  runLoop.unregisterTimer(&frames);
  runLoop.unregisterTimer(&idle);
  state.counters["cpu_percent"] = benchmark::Counter(100.0 * cpu / (kSeconds * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_IdleRunLoopAlone)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

/** Ten seconds of the host's run loop with the editor open and nothing changing: frames and process CPU. The
 * second argument 1 plays silence through the plug-in meanwhile (the audio thread's own CPU left out): the
 * meter's reading then reaches the needle every idle tick, though the needle rests. */
void BM_IdleTenSeconds(benchmark::State& state)
{
  EditorHost& host = Host();
  if (!host.Error().empty())
    return state.SkipWithError(host.Error().c_str());
  if (!host.Open(static_cast<float>(state.range(0))))
    return state.SkipWithError("the editor did not open");
  std::unique_ptr<SilencePlayer> audio;
  if (state.range(1) != 0)
    audio = std::make_unique<SilencePlayer>(host.Plug());
  host.RunLoop().RunFor(std::chrono::milliseconds(500)); // the opening's last frames
  const EditorFrameStats& stats = host.UI()->GetFrameStats();
  uint64_t drawn = 0;
  uint64_t presented = 0;
  double cpu = 0.0;
  constexpr double kSeconds = 10.0;
  for (auto _ : state)
  {
    const uint64_t drawnBefore = stats.mDrawnFrames;
    const uint64_t presentedBefore = stats.mPresentedFrames;
    const double cpuBefore = CpuSeconds();
    const double audioBefore = audio ? audio->CpuSeconds() : 0.0;
    host.RunLoop().RunFor(std::chrono::milliseconds(static_cast<int>(kSeconds * 1000)));
    cpu += CpuSeconds() - cpuBefore - ((audio ? audio->CpuSeconds() : 0.0) - audioBefore);
    drawn += stats.mDrawnFrames - drawnBefore;
    presented += stats.mPresentedFrames - presentedBefore;
  }
  const double seconds = kSeconds * static_cast<double>(state.iterations());
  state.counters["drawn_per_s"] = benchmark::Counter(static_cast<double>(drawn) / seconds);
  state.counters["presented_per_s"] = benchmark::Counter(static_cast<double>(presented) / seconds);
  state.counters["cpu_percent"] = benchmark::Counter(100.0 * cpu / seconds);
  audio.reset();
  host.Close();
}
BENCHMARK(BM_IdleTenSeconds)
  ->ArgNames({"scale", "silence"})
  ->Args({1, 0})
  ->Args({2, 0})
  ->Args({1, 1})
  ->Args({2, 1})
  ->Iterations(1)
  ->Unit(benchmark::kSecond)
  ->UseRealTime();

} // namespace
