// KVOR's editor in a host's window on the real platform: what it draws while idle and what a knob drag redraws.
#include "support/DirectProcessing.h"
#include "support/EditorSession.h"

#include "Examples/KVOR/EditorLayout.h"
#include "Examples/KVOR/KVOR.h"
#include "Examples/KVOR/KVORIdentity.h"
#include "Graphics/IControl.h"
#include "Graphics/Platforms/GraphicsLinux.h"
#include "Plug/PlugPaths.h"
#include "tools/host/HostApplication.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace kvor;
using namespace plug;
using namespace plug::graphics;
using Steinberg::kResultOk;

namespace {

constexpr int kLowGainKnob = 2; // in kEditorControls; list index 3 after the background

class KvorEditorFrames : public test::EditorSession
{
protected:
  void SetUp() override
  {
    EditorSession::SetUp();
    if (HasFatalFailure())
      return;
    RegisterBundle(identity::kBundleID, (std::string(KVOR_BUNDLE_PATH) + "/Contents/Resources").c_str());
    mPlug = MakePlug(InstanceInfo());
    // Like Ardour: the run loop only in the plug frame. Set up for processing, so that audio can play.
    ASSERT_EQ(test::StartPlugin(*mPlug, static_cast<Steinberg::Vst::IHostApplication*>(mContext.get()), kBlock),
              kResultOk);
    ASSERT_TRUE(CreateView(static_cast<Steinberg::Vst::IEditController*>(mPlug)));
    ASSERT_TRUE(Attach());
    ASSERT_NE(UI(), nullptr);
    UI()->SetFrameObserver([this](const EditorFrameStats& stats) { mFrames.push_back(stats.mLastDrawnRects); });
    ASSERT_TRUE(RunUntil([&] { return !mFrames.empty(); })) << "the editor draws no first frame";
    Settle(std::chrono::milliseconds(200));
  }

  void TearDown() override
  {
    EditorSession::TearDown();
    if (mPlug)
      test::StopPlugin(*mPlug);
  }

  GraphicsLinux* UI() const { return dynamic_cast<GraphicsLinux*>(mPlug->GetUI()); }

  /** Drags the Low Gain knob up by steps of 10 pixels, then lets go and waits for the bubble to fade. */
  void DragLowGain(int steps)
  {
    const kvor::ControlPlacement& knob = kEditorControls[kLowGainKnob];
    const int x = static_cast<int>(knob.x) + 35;
    const int y = static_cast<int>(knob.y) + 35;
    mHost->MoveTo(x, y);
    mHost->Button(1, true);
    ASSERT_TRUE(RunUntil([&] { return UI()->GetCursorHidden(); })) << "the knob took no press";
    for (int step = 0; step < steps; ++step)
      ASSERT_TRUE(DragLockedBy(x, y, 0, -10)) << "the cursor was not put back after step " << step;
    mHost->Button(1, false);
    const IControl* bubble = UI()->GetBubbleControl();
    ASSERT_TRUE(RunUntil([&] { return bubble->IsHidden(); })) << "the bubble does not fade";
    Settle(std::chrono::milliseconds(100));
  }

  /** Plays a constant level (0: silence) through the plug-in for about duration in real time, slices of 20 ms of
   * audio with the host's run loop turning for 20 ms after each, as a host's audio thread and run loop would
   * share the time. Notes each value the needle takes. */
  void Play(float level, std::chrono::milliseconds duration)
  {
    test::StereoBlock block(kBlock, level, level);
    block.data.numSamples = kBlock;
    const IControl* needle = Needle();
    for (auto played = std::chrono::milliseconds(0); played < duration; played += std::chrono::milliseconds(20))
    {
      for (int i = 0; i < 48000 / 50 / kBlock + 1; ++i)
        mPlug->process(block.data);
      Settle(std::chrono::milliseconds(20));
      mNeedleValues.insert(needle->GetValue(0));
    }
  }

  const IControl* Needle() const
  {
    const IControl* needle = nullptr;
    UI()->ForControlWithParam(kMeter, [&needle](IControl* found) { needle = found; });
    return needle;
  }

  /** The frames since the last call that redrew anything outside the knob and its bubble. */
  int FramesBeyondKnobAndBubble()
  {
    const IRECT knob = UI()->GetControl(kLowGainKnob + 1)->GetRect();
    const IRECT bubble = UI()->GetBubbleControl()->GetRect();
    // Padded and aligned as the redraw pads and aligns them.
    const IRECT around = knob.Union(bubble).Padded(0.75f).PixelAligned(1.f);
    int beyond = 0;
    for (const std::vector<IRECT>& rects : mFrames)
      beyond += std::any_of(rects.begin(), rects.end(), [&](const IRECT& r) {
        return r.L < around.L || r.T < around.T || r.R > around.R || r.B > around.B;
      });
    mFrames.clear();
    return beyond;
  }

  static constexpr int kBlock = 256;

  Steinberg::IPtr<host::HostApplication> mContext = Steinberg::owned(new host::HostApplication());
  KVOR* mPlug = nullptr;
  std::vector<std::vector<IRECT>> mFrames; // what each frame redrew, in order
  std::set<double> mNeedleValues;
};

TEST_F(KvorEditorFrames, AnEditorWhereNothingChangesDrawsNoFrame)
{
  const EditorFrameStats& stats = UI()->GetFrameStats();
  const uint64_t drawn = stats.mDrawnFrames;
  const uint64_t presented = stats.mPresentedFrames;
  Settle(std::chrono::milliseconds(1500)); // some 90 ticks of the frame timer and 75 of the idle timer
  EXPECT_EQ(stats.mDrawnFrames, drawn);
  EXPECT_EQ(stats.mPresentedFrames, presented);
}

TEST_F(KvorEditorFrames, AKnobDragRedrawsOnlyTheKnobAndTheBubble)
{
  mFrames.clear();
  DragLowGain(4);
  // The first showing of the bubble for a knob repaints its old place anywhere in the editor: one frame.
  EXPECT_EQ(FramesBeyondKnobAndBubble(), 1);
  DragLowGain(4);
  EXPECT_EQ(FramesBeyondKnobAndBubble(), 0);
  EXPECT_GT(mPlug->GetParam(kLowGain)->GetNormalized(), 0.6) << "both drags turned the knob up";
}

} // namespace

TEST_F(KvorEditorFrames, SilencePlayingPastTheRestingNeedleDrawsNoFrame)
{
  // The reading falls from where the needle started to its rest; after that the ballistics keep changing its
  // last digits, every idle tick, without moving the needle by a frame.
  ASSERT_TRUE(RunUntil(
    [&] {
      mFrames.clear();
      Play(0.f, std::chrono::milliseconds(500));
      return mFrames.empty();
    }))
    << "the needle never comes to rest on silence";
  mNeedleValues.clear();
  const uint64_t drawn = UI()->GetFrameStats().mDrawnFrames;
  const uint64_t presented = UI()->GetFrameStats().mPresentedFrames;
  Play(0.f, std::chrono::milliseconds(1500));
  EXPECT_GT(mNeedleValues.size(), 1u) << "the reading reached the needle and kept changing";
  EXPECT_EQ(UI()->GetFrameStats().mDrawnFrames, drawn);
  EXPECT_EQ(UI()->GetFrameStats().mPresentedFrames, presented);
}

TEST_F(KvorEditorFrames, AMovingNeedleRedrawsOnlyItsOwnPlace)
{
  mPlug->GetParam(kCompression)->Set(30.0);
  mPlug->OnParamChange(kCompression);
  mFrames.clear();
  Play(0.9f, std::chrono::milliseconds(600)); // the gain reduction swings the needle up
  Play(0.f, std::chrono::milliseconds(600));  // and it falls back
  ASSERT_GT(mFrames.size(), 5u) << "the needle moves";
  const IRECT around = Needle()->GetRect().Padded(0.75f).PixelAligned(1.f);
  for (const std::vector<IRECT>& rects : mFrames)
    for (const IRECT& r : rects)
      EXPECT_TRUE(r.L >= around.L && r.T >= around.T && r.R <= around.R && r.B <= around.B)
        << "redrawn (" << r.L << ", " << r.T << ", " << r.R << ", " << r.B << ")";
}
