// The built bundle's editor opened as a Linux host opens it, driven with XTest and checked in its window's pixels.
#include "support/EditorSession.h"

#include "PanelPicture.h"
#include "support/HostGLContext.h"
#include "tests/integration/KvorHost.h"
#include "tests/integration/LevelsAroundAChange.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kvor_test;
using plug::test::RgbImage;
using Steinberg::kResultOk;
using Steinberg::ViewRect;

namespace {

constexpr int kInputKnob = 0;       // index in kEditorControls
constexpr int kLowGainKnob = 2;
constexpr int kEqualizerSwitch = 7; // "EQ IN"
constexpr int kNeedle = 9;

/** Normalised values that put every control away from its default, by control (kEditorControls order). */
struct ControlValue
{
  int control;
  double value;
};
constexpr ControlValue kShownValues[] = {
  {0, 0.25}, {1, 0.75}, {2, 0.1}, {3, 0.9}, {4, 0.5}, {5, 0.35}, {6, 1.0}, {7, 0.0}, {8, 1.0}, {10, 0.65},
};

class KvorEditorWindow : public plug::test::EditorSession
{
protected:
  void SetUp() override
  {
    EditorSession::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(mPanel.Ok()) << "the bundle's bitmaps cannot be read";
    // Like Ardour: no run loop in the host context, only in the editor's plug frame.
    mPlugin = std::make_unique<KvorHost>();
    ASSERT_TRUE(mPlugin->Ok());
    ASSERT_TRUE(CreateView(mPlugin->Controller()));
  }

  void TearDown() override
  {
    EditorSession::TearDown();
    mPlugin.reset();
  }

  static std::string Resources() { return BundlePath() + "/Contents/Resources"; }

  /** The host saw one edit gesture: one begin, at least minPerforms values, one end. */
  void ExpectOneGesture(int minPerforms)
  {
    using Call = plug::host::ComponentHandler::ECall;
    EXPECT_EQ(mPlugin->Handler().Count(Call::BeginEdit), 1);
    EXPECT_GE(mPlugin->Handler().Count(Call::PerformEdit), minPerforms);
    EXPECT_EQ(mPlugin->Handler().Count(Call::EndEdit), 1);
  }

  /** Runs the run loop until the window's pixels satisfy done (looked at every 50 ms); the last look in image. */
  bool WaitForPicture(const std::function<bool(const RgbImage&)>& done, RgbImage& image)
  {
    return plug::test::WaitUntil([&] { return mHost->ReadPixels(EditorWindow(), image) && done(image); },
                                 [&] { mRunLoop.RunFor(std::chrono::milliseconds(50)); });
  }

  /** Runs the run loop until the editor window has the size (device pixels). */
  bool WaitForEditorSize(int width, int height)
  {
    return RunUntil([&] {
      int w = 0;
      int h = 0;
      return mHost->WindowSize(EditorWindow(), w, h) && w == width && h == height;
    });
  }

  /** Waits until the control shows the frame of value; reports the best match when it does not. */
  void ExpectControlShows(const PanelPicture& panel, int control, double value)
  {
    const int frame = panel.FrameFor(control, value);
    RgbImage image;
    FrameMatch match;
    const bool shown = WaitForPicture(
      [&](const RgbImage& shot) {
        match = MatchFrame(panel, shot, control, frame);
        return match.bestFrame == frame && match.expectedDifference < 3.0;
      },
      image);
    EXPECT_TRUE(shown) << "control " << control << " (" << kvor::kEditorControls[control].bitmap << ") should show frame "
                       << frame << " for " << value << "; it looks most like frame " << match.bestFrame
                       << " (mean difference " << match.bestDifference << ", " << match.expectedDifference
                       << " to the expected one)";
  }

  void SetValue(int control, double value)
  {
    const Steinberg::Vst::ParamID tag = static_cast<Steinberg::Vst::ParamID>(kvor::kEditorControls[control].paramIdx);
    ASSERT_EQ(mPlugin->Controller()->setParamNormalized(tag, value), kResultOk);
  }

  double HostValue(int control)
  {
    return mPlugin->Controller()->getParamNormalized(
      static_cast<Steinberg::Vst::ParamID>(kvor::kEditorControls[control].paramIdx));
  }

  /** The centre of a control, in the window's device pixels at scale 1. */
  void CentreOf(const PanelPicture& panel, int control, int& x, int& y) const
  {
    const PixelRect r = panel.ControlRect(control);
    x = r.x + r.w / 2;
    y = r.y + r.h / 2;
  }

  std::unique_ptr<KvorHost> mPlugin;
  const PanelPicture mPanel{Resources(), 1}; // the panel at scale 1
};

TEST_F(KvorEditorWindow, EveryControlShowsTheArtworkFrameOfItsValueAtItsPlace)
{
  // Half of the values arrive before the editor opens, half while it is open: both roads end in the controls.
  const size_t half = std::size(kShownValues) / 2;
  for (size_t i = 0; i < half; ++i)
    SetValue(kShownValues[i].control, kShownValues[i].value);
  ASSERT_TRUE(Attach());
  ASSERT_NE(EditorWindow(), 0u);
  for (size_t i = half; i < std::size(kShownValues); ++i)
    SetValue(kShownValues[i].control, kShownValues[i].value);

  for (const ControlValue& shown : kShownValues)
    ExpectControlShows(mPanel, shown.control, shown.value);
  // Nothing processed: the needle rests where the meter starts (full reading).
  ExpectControlShows(mPanel, kNeedle, 1.0);
}

TEST_F(KvorEditorWindow, AClickStepsASwitchAndTellsTheHost)
{
  ASSERT_TRUE(Attach());
  ExpectControlShows(mPanel, kEqualizerSwitch, 1.0); // the equaliser is on by default
  int x = 0;
  int y = 0;
  CentreOf(mPanel, kEqualizerSwitch, x, y);
  mHost->MoveTo(x, y);
  mHost->Click();
  ExpectControlShows(mPanel, kEqualizerSwitch, 0.0);
  EXPECT_EQ(HostValue(kEqualizerSwitch), 0.0);
  ExpectOneGesture(1);
}

TEST_F(KvorEditorWindow, AWheelStepTurnsAKnobByOneHundredth)
{
  ASSERT_TRUE(Attach());
  int x = 0;
  int y = 0;
  CentreOf(mPanel, kLowGainKnob, x, y);
  mHost->MoveTo(x, y);
  for (int step = 0; step < 6; ++step)
    mHost->Wheel(true);
  ExpectControlShows(mPanel, kLowGainKnob, 0.56);
  EXPECT_NEAR(HostValue(kLowGainKnob), 0.56, 1e-9);
}

TEST_F(KvorEditorWindow, TheHostsGLContextAndErrorHandlerStayThroughOpenScaleDragResizeAndClose)
{
  const plug::test::HostState host(mHost->GetDisplay());
  ASSERT_TRUE(host.Context().IsCurrent()) << "the test cannot make a GL context of its own";

  ASSERT_TRUE(Attach());
  host.ExpectKept("attached");
  RgbImage image;
  ASSERT_TRUE(WaitForPicture([&](const RgbImage& shot) { return MatchFrame(mPanel, shot, kLowGainKnob, 31).bestFrame == 31; },
                             image))
    << "no first frame";
  // The bitmaps are decoded again for the new scale, outside any frame.
  ASSERT_TRUE(SetScale(2.f));
  host.ExpectKept("a new content scale");
  ASSERT_TRUE(WaitForEditorSize(342, 1192));
  mHost->MoveTo(170, 640); // the Low Gain knob at scale 2
  mHost->Button(1, true);
  using Call = plug::host::ComponentHandler::ECall;
  ASSERT_TRUE(RunUntil([&] { return mPlugin->Handler().Count(Call::BeginEdit) == 1; })) << "the knob took no press";
  EXPECT_TRUE(DragLockedBy(170, 640, 0, -20));
  EXPECT_GT(HostValue(kLowGainKnob), 0.5) << "the knob did not turn";
  mHost->Button(1, false);
  host.ExpectKept("a knob drag with its bubble");
  // A state restored with another editor size resizes the open editor at once.
  std::vector<char> state = mPlugin->State();
  StateFields fields = ParseState(state);
  fields.mWidth = 200;
  fields.mHeight = 700;
  fields.mScale = 1.f;
  ASSERT_TRUE(mPlugin->Instance().SetState(MakeState(fields)));
  host.ExpectKept("a restored editor size");
  EXPECT_TRUE(RunUntil([&] {
    int w = 0;
    int h = 0;
    return mHost->WindowSize(EditorWindow(), w, h) && w == 400 && h == 1400;
  })) << "the restored size did not reach the window";
  Remove();
  host.ExpectKept("removed");
  EXPECT_FALSE(host.Context().HasForeignObjects()) << "the editor made GL objects in the host's context";
  EXPECT_EQ(plug::test::HostXErrors(), 0);
}

TEST_F(KvorEditorWindow, ADraggedKnobTurnsShowsTheBubbleAboveItAndTheBubbleFadesAfterTheRelease)
{
  ASSERT_TRUE(Attach());
  ExpectControlShows(mPanel, kLowGainKnob, 0.5);
  // The bubble's body sits above the knob, centred on it, its bottom 10 units above the knob's top.
  const PixelRect knob = mPanel.ControlRect(kLowGainKnob);
  const PixelRect body{knob.x + knob.w / 2 - 25, knob.y - 28, 50, 16};
  const RgbImage panelThere = mPanel.Background(body);
  RgbImage image;
  ASSERT_TRUE(WaitForPicture([&](const RgbImage& shot) { return MeanDifference(Cut(shot, body), panelThere) < 3.0; },
                             image));

  int x = 0;
  int y = 0;
  CentreOf(mPanel, kLowGainKnob, x, y);
  mHost->MoveTo(x, y);
  mHost->Button(1, true);
  using Call = plug::host::ComponentHandler::ECall;
  ASSERT_TRUE(RunUntil([&] { return mPlugin->Handler().Count(Call::BeginEdit) == 1; })) << "the knob took no press";
  // The hidden cursor is held where the press was: every move is measured from there.
  for (int step = 0; step < 3; ++step)
    ASSERT_TRUE(DragLockedBy(x, y, 0, -10)) << "the cursor was not put back after step " << step;
  const auto isBubble = [&](const RgbImage& shot) {
    // The body is white at 95 %: bright everywhere but where its text is.
    const RgbImage there = Cut(shot, body);
    int bright = 0;
    for (size_t i = 0; i < there.rgb.size(); i += 3)
      bright += there.rgb[i] > 200 && there.rgb[i + 1] > 200 && there.rgb[i + 2] > 200;
    return bright > static_cast<int>(there.rgb.size() / 3) / 2;
  };
  EXPECT_TRUE(WaitForPicture(isBubble, image)) << "no bubble above the knob while it is dragged";
  const double turned = HostValue(kLowGainKnob);
  EXPECT_NEAR(turned, 0.5 + 3 * 10.0 / 71.0 / 4.0, 0.01) << "three steps of 10 pixels up, gearing 4";
  ExpectControlShows(mPanel, kLowGainKnob, turned);

  mHost->Button(1, false);
  // Held for up to 200 ms more, then 200 ms of fading.
  EXPECT_TRUE(WaitForPicture([&](const RgbImage& shot) { return MeanDifference(Cut(shot, body), panelThere) < 3.0; },
                             image))
    << "the bubble does not fade after the release";
  ExpectOneGesture(3);
}

TEST_F(KvorEditorWindow, TheCornerHandleScalesTheEditorAndADoubleClickOnItPutsItBack)
{
  ASSERT_TRUE(Attach());
  RgbImage image;
  ASSERT_TRUE(WaitForPicture([&](const RgbImage& shot) { return MatchFrame(mPanel, shot, kLowGainKnob, 31).bestFrame == 31; },
                             image));

  // The handle is the last 20 pixels of both sides; the drag scales by the smaller of the two ratios.
  mHost->MoveTo(165, 590);
  mHost->Button(1, true);
  Settle();
  mHost->MoveTo(248, 885);
  Settle();
  mHost->Button(1, false);
  ASSERT_TRUE(WaitForEditorSize(256, 894)) << "the editor window did not grow to 1.5 times its size";
  ASSERT_FALSE(mFrame.mResizes.empty());
  EXPECT_EQ(mFrame.mResizes.back().getWidth(), 256);
  EXPECT_EQ(mFrame.mResizes.back().getHeight(), 894);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 256);
  EXPECT_EQ(size.getHeight(), 894);

  // The whole mPanel is drawn at 1.5 times: sampled back at scale 1 it is the mPanel again.
  const auto looksLikePanel = [&](const RgbImage& shot) {
    if (shot.width != 256)
      return false;
    const PixelRect all{0, 0, kvor::kEditorWidth, kvor::kEditorHeight};
    const RgbImage expected = mPanel.Background(all);
    double sum = 0.0;
    int count = 0;
    for (int y = 5; y < all.h - 25; y += 7)
      for (int x = 5; x < all.w - 5; x += 7)
      {
        const unsigned char* got = shot.At(static_cast<int>(x * 1.5), static_cast<int>(y * 1.5));
        const unsigned char* want = expected.At(x, y);
        for (int c = 0; c < 3; ++c)
          sum += std::abs(got[c] - want[c]);
        count += 3;
      }
    return sum / count < 25.0; // the controls differ from the bare background, but not by much on average
  };
  EXPECT_TRUE(WaitForPicture(looksLikePanel, image)) << "the scaled editor does not show the mPanel";

  mHost->MoveTo(250, 888);
  mHost->Clicks(2);
  EXPECT_TRUE(WaitForEditorSize(171, 596)) << "a double click on the handle does not bring back the first size";
}

TEST_F(KvorEditorWindow, AtContentScaleTwoItDrawsTheDoubleResolutionArtwork)
{
  const PanelPicture panel(Resources(), 2);
  ASSERT_TRUE(panel.Ok());
  SetValue(3, 0.9); // Mid Gain
  ASSERT_TRUE(Attach(2.f));
  ASSERT_TRUE(WaitForEditorSize(342, 1192));
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 342) << "the host sizes its window in device pixels";
  ASSERT_FALSE(mFrame.mResizes.empty());
  EXPECT_EQ(mFrame.mResizes.back().getHeight(), 1192);
  for (int control = 0; control < static_cast<int>(std::size(kvor::kEditorControls)); ++control)
  {
    const double value = control == 3 ? 0.9 : control == kNeedle ? 1.0 : HostValue(control);
    ExpectControlShows(panel, control, value);
  }
}

TEST_F(KvorEditorWindow, AWindowStretchedBeyondThePanelShowsThePanelsToneBesideAndBelowIt)
{
  // Ardour makes its plug-in window at least as wide as its toolbar and stretches the editor's window to it.
  constexpr int kWider = 248;
  constexpr int kTaller = 90;
  for (const int scale : {1, 2})
  {
    SCOPED_TRACE("content scale " + std::to_string(scale));
    const PanelPicture panel(Resources(), scale);
    ASSERT_TRUE(panel.Ok());
    // The panel's tone: the median of the bare background's pixels, channel by channel.
    const PixelRect all{0, 0, kvor::kEditorWidth * scale, kvor::kEditorHeight * scale};
    const RgbImage background = panel.Background(all);
    int tone[3] = {};
    for (int c = 0; c < 3; ++c)
    {
      std::vector<unsigned char> channel;
      for (size_t i = static_cast<size_t>(c); i < background.rgb.size(); i += 3)
        channel.push_back(background.rgb[i]);
      std::nth_element(channel.begin(), channel.begin() + static_cast<long>(channel.size() / 2), channel.end());
      tone[c] = channel[channel.size() / 2];
    }
    ASSERT_GT(tone[0] + tone[1] + tone[2], 60) << "a panel that is not near black";

    ASSERT_TRUE(Attach(static_cast<float>(scale)));
    ASSERT_TRUE(WaitForEditorSize(all.w, all.h));
    // The host's window, and the editor's in it, larger than the panel.
    for (const Window window : {mHost->Parent(), EditorWindow()})
      XResizeWindow(mHost->GetDisplay(), window, static_cast<unsigned>(all.w + kWider),
                    static_cast<unsigned>(all.h + kTaller));
    XSync(mHost->GetDisplay(), False);

    // Beside the panel (all its height and below) and below it (all its width): the tone, within a step or two.
    int far = 0;
    const auto toned = [&](const RgbImage& shot) {
      if (shot.width != all.w + kWider || shot.height != all.h + kTaller)
        return false;
      far = 0;
      for (int y = 0; y < shot.height; y += 5)
        for (int x = 0; x < shot.width; x += 5)
        {
          if (x < all.w && y < all.h)
            continue;
          const unsigned char* px = shot.At(x, y);
          for (int c = 0; c < 3; ++c)
            far += std::abs(px[c] - tone[c]) > 3;
        }
      return far == 0;
    };
    RgbImage image;
    EXPECT_TRUE(WaitForPicture(toned, image)) << far << " channels of pixels beside or below the panel are not its tone";
    if (image.width > all.w)
    {
      const unsigned char* beside = image.At(all.w + kWider / 2, all.h / 2);
      EXPECT_GT(beside[0] + beside[1] + beside[2], 60) << "beside the panel: (" << int(beside[0]) << ", "
                                                        << int(beside[1]) << ", " << int(beside[2]) << ")";
    }
    // The panel keeps its size at the top left.
    EXPECT_TRUE(WaitForPicture(
      [&](const RgbImage& shot) {
        return MatchFrame(panel, shot, kLowGainKnob, panel.FrameFor(kLowGainKnob, 0.5)).expectedDifference < 3.0;
      },
      image));
    Remove();
  }
}

TEST_F(KvorEditorWindow, AScaleGivenWhileClosedIsUsedAtTheNextOpen)
{
  ASSERT_TRUE(SetScale(2.f));
  ASSERT_TRUE(Attach());
  EXPECT_TRUE(WaitForEditorSize(342, 1192));
  Remove();
  ASSERT_TRUE(Attach());
  EXPECT_TRUE(WaitForEditorSize(342, 1192)) << "the scale is kept for every open";
}

TEST_F(KvorEditorWindow, WithoutARunLoopOrADisplayNoEditorOpens)
{
  plug::test::TestPlugFrame noRunLoop(nullptr);
  ASSERT_EQ(mView->setFrame(&noRunLoop), kResultOk);
  EXPECT_FALSE(Attach()) << "nobody would pump the window";
  EXPECT_TRUE(mHost->Children().empty());

  ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":4095", 1);
  const int fds = plug::test::CountOpenFds();
  const bool attached = Attach();
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(attached) << "there is no X server on :4095";
  EXPECT_EQ(plug::test::CountOpenFds(), fds);
  EXPECT_EQ(mRunLoop.GetEventHandlerCount() + mRunLoop.GetTimerCount(), 0);

  EXPECT_TRUE(Attach()) << "the view opens once a display and a run loop are there";
}

TEST_F(KvorEditorWindow, TwentyOpenCloseCyclesLeaveNoWindowsDescriptorsTimersOrHandlers)
{
  ExpectCyclesLeaveNothingBehind([&] {
    ASSERT_TRUE(Attach(1.5f));
    RgbImage image;
    ASSERT_TRUE(WaitForPicture([](const RgbImage& shot) { return shot.width == 256; }, image));
    Remove();
  });
}

TEST_F(KvorEditorWindow, ADoubleClickOnInputWhileAudioPlaysMovesTheLevelWithoutABurst)
{
  // Input from +24 dB back to its default of 0 dB by a double click, an edit on the main thread between two blocks,
  // with oversampling and compression on: the compressor's level rises by about 18 dB, and nothing more than that.
  const size_t change = 19200 + 27; // at a crest of the tone
  const size_t length = change + 72000;
  const std::vector<double> in = Signal<double>(length, kToneAmp, kToneFreq);
  std::vector<double> out;
  auto play = [&](size_t end, std::vector<plug::host::ParamChange> changes) {
    while (out.size() < end)
    {
      const size_t start = out.size();
      const size_t n = std::min<size_t>(end - start, 256);
      std::vector<double> l(in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(start + n));
      std::vector<double> outL, outR;
      ASSERT_TRUE(mPlugin->Process(l, l, outL, outR, changes));
      changes.clear();
      out.insert(out.end(), outL.begin(), outL.end());
    }
  };
  ASSERT_TRUE(mPlugin->Start(true, 256));
  const std::vector<plug::host::ParamChange> settings = {
    {kOversamplingTag, 0, 1.0}, {kCompressionTag, 0, 0.4}, {kInputTag, 0, GainDb(24.0)}};
  // The host keeps its controller in step with what it automates, so the knob shows +24 dB.
  for (const plug::host::ParamChange& setting : settings)
    ASSERT_EQ(mPlugin->Controller()->setParamNormalized(setting.mTag, setting.mValue), kResultOk);
  play(change, settings);

  ASSERT_TRUE(Attach());
  int x = 0;
  int y = 0;
  CentreOf(mPanel, kInputKnob, x, y);
  mHost->MoveTo(x, y);
  mHost->Clicks(2);
  ASSERT_TRUE(RunUntil([&] { return HostValue(kInputKnob) == 0.5; })) << "the double click did not reach the host";
  play(length, {});

  const Levels l(out, change);
  EXPECT_GT(Db(l.mAfter / l.mBefore), 15.0) << "the edit did not reach the audio";
  EXPECT_LE(l.OverLouderDb(), 1.0) << "a burst: peak " << l.mPeak << " where the steady levels are " << l.mBefore
                                   << " and " << l.mAfter;
  EXPECT_LE(l.UnderQuieterDb(), 1.0) << "a dropout, envelope down to " << l.mLowestEnvelope;
}

} // namespace
