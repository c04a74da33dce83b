// Tests of KVOR's editor on the recording engine, opened as the platform opens it: every control at its place
// with one frame's size, the drawing order, the switches' first frames, the needle from the idle tick, the knobs'
// bubble and the resize handle.
#include "Examples/KVOR/EditorLayout.h"
#include "Examples/KVOR/KVOR.h"
#include "Examples/KVOR/KVORIdentity.h"
#include "Graphics/Controls/IControls.h"
#include "support/DirectProcessing.h"
#include "support/RecordingGraphics.h"
#include "tests/tools/artwork/ExpectedBitmaps.h"
#include "tools/host/HostApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvor;
using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** The recording engine doing what the platform's window does when it opens: the layout, then every
 *  parameter's value pushed to the controls. It finds its files under the effect's bundle identifier. */
class OpenedLikeThePlatform : public RecordingGraphics
{
public:
  explicit OpenedLikeThePlatform(GraphicsEditorDelegate& dlg) : RecordingGraphics(dlg)
  {
    // The recording engine looks its files up under these two values, so they are set in the
    // constructor, before any window can open.
    mBundleID = identity::kBundleID;
    SetSharedResourcesSubPath(identity::kName);
  }
  void* OpenWindow(void* parent) override
  {
    void* view = RecordingGraphics::OpenWindow(parent);
    // LayoutUI has to run before OnUIOpen: the switches' first frames checked below come from the
    // parameter values OnUIOpen pushes, which need the controls to exist already.
    GetDelegate().LayoutUI(this);
    GetDelegate().OnUIOpen();
    return view;
  }
};

class EditorLayoutTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The bundle is registered before the plug is made and the window opened, so that the bitmaps
    // and font resolve from the built bundle's resources.
    RegisterBundle(identity::kBundleID, (std::string(KVOR_BUNDLE_PATH) + "/Contents/Resources").c_str());
    kvor = MakePlug(InstanceInfo());
    // The plug's OpenWindow then builds this engine instead of the platform's graphics, and every
    // test starts with the editor open.
    kvor->SetMakeGraphicsFunc([this] { return new OpenedLikeThePlatform(*kvor); });
    Open();
  }

  void TearDown() override
  {
    // The window closes while the plug still exists, and the bundle is unregistered last, so that
    // the next test registers it anew.
    kvor->CloseWindow();
    kvor->release();
    UnregisterBundle(identity::kBundleID);
  }

  void Open()
  {
    ASSERT_NE(kvor->OpenWindow(nullptr), nullptr);
    ui = static_cast<RecordingGraphics*>(kvor->GetUI());
  }

  /** The control of the table's row (the background is list index 0). */
  IControl* Row(int row) const { return ui->GetControl(row + 1); }

  KVOR* kvor = nullptr;
  RecordingGraphics* ui = nullptr;
};

} // namespace

TEST_F(EditorLayoutTest, EveryControlAtItsPlaceWithOneFramesSize)
{
  // Only attached controls are counted; the corner resizer and the bubble are held apart, as the
  // 14 of the next test shows.
  ASSERT_EQ(ui->NControls(), 12);
  IControl* background = ui->GetControl(0);
  EXPECT_NE(dynamic_cast<IBitmapControl*>(background), nullptr);
  EXPECT_EQ(background->GetRect(), IRECT(0, 0, 171, 596));
  EXPECT_EQ(background->GetParamIdx(), -1);

  int row = 0;
  for (const ControlPlacement& placement : kEditorControls)
  {
    IControl* control = Row(row++);
    // One frame's size, as the bitmap files are drawn.
    const kvor::test::ExpectedBitmap& frame = kvor::test::ExpectedBitmapOf(placement.bitmap);
    // The place comes from the table and the size from one frame of the strip: the first row's
    // knob starts at (12, 531), as checked at the end.
    EXPECT_EQ(control->GetRect(), IRECT(placement.x, placement.y, placement.x + frame.frameWidth,
                                        placement.y + frame.frameHeight))
      << placement.bitmap << " for parameter " << placement.paramIdx;
    EXPECT_EQ(control->GetParamIdx(), placement.paramIdx);
    const auto* bitmap = dynamic_cast<IBitmapBase*>(control);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(bitmap->GetBitmap().GetResourceName(), placement.bitmap);
    EXPECT_EQ(bitmap->GetBitmap().N(), placement.frames);
    // Only knobs carry an action function, the one that shows the value bubble; switches and the
    // needle display have none.
    switch (placement.kind)
    {
      case EControlKind::kKnob:
        EXPECT_NE(dynamic_cast<IBKnobControl*>(control), nullptr);
        EXPECT_TRUE(control->GetActionFunction() != nullptr) << "knobs show the bubble";
        break;
      case EControlKind::kSwitch:
        EXPECT_NE(dynamic_cast<IBSwitchControl*>(control), nullptr);
        EXPECT_TRUE(control->GetActionFunction() == nullptr);
        break;
      case EControlKind::kDisplay:
        EXPECT_NE(dynamic_cast<IBitmapControl*>(control), nullptr);
        EXPECT_TRUE(control->GetActionFunction() == nullptr);
        break;
    }
  }
  EXPECT_EQ(Row(0)->GetRect().L, 12);
  EXPECT_EQ(Row(0)->GetRect().T, 531);
}

TEST_F(EditorLayoutTest, BackgroundFirstResizerAndBubbleLast)
{
  std::vector<IControl*> order;
  ui->ForAllControlsFunc([&order](IControl* control) { order.push_back(control); });
  // The 12 attached controls come first, then the resizer at index 12 and the bubble at 13.
  ASSERT_EQ(order.size(), 14u);
  EXPECT_EQ(order[0], ui->GetControl(0));
  EXPECT_NE(dynamic_cast<ICornerResizerControl*>(order[12]), nullptr);
  EXPECT_NE(dynamic_cast<IBubbleControl*>(order[13]), nullptr);
  // A 20 by 20 handle in the bottom-right corner of the 171 by 596 editor: 171 - 20 = 151 and 596
  // - 20 = 576.
  EXPECT_EQ(order[12]->GetRect(), IRECT(151, 576, 171, 596));
  EXPECT_EQ(ui->GetResizerMode(), EUIResizerMode::Scale);
  EXPECT_TRUE(ui->MouseOverEnabled());
  EXPECT_FALSE(ui->MultiTouchEnabled());

  // The first frame draws the background first and the strips in attachment order; the hidden bubble not at all.
  ui->ClearOps();
  ASSERT_TRUE(ui->Tick());
  std::vector<std::string> drawn;
  for (const Op& op : ui->OpsNamed("DrawBitmap"))
    drawn.push_back(op.text);
  std::vector<std::string> expected = {kBackgroundBitmap};
  for (const ControlPlacement& placement : kEditorControls)
    expected.push_back(placement.bitmap);
  EXPECT_EQ(drawn, expected);
  EXPECT_TRUE(ui->OpsNamed("DoDrawText").empty());
}

TEST_F(EditorLayoutTest, TheFontIsRegisteredAndKept)
{
  bool registered = false;
  bool kept = false;
  for (const Op& op : ui->mOps)
  {
    // The ops are never cleared in this test, so the font's loading and caching during the opening
    // are still recorded.
    registered |= op.name == "LoadAPIFont" && op.text == kFontId;
    kept |= op.name == "CachePlatformFont" && op.text == kFontId;
  }
  EXPECT_TRUE(registered);
  EXPECT_TRUE(kept);
}

TEST_F(EditorLayoutTest, DefaultSwitchesShowTheirFrames)
{
  struct Case
  {
    int paramIdx;
    int frame;
  };
  // Both bypass switches default to 1 and oversampling to 0, as the class test shows; these are
  // the frames the switches must show for those values.
  const Case cases[] = {{kEqualizerBypass, 2}, {kCompressorBypass, 2}, {kOversampling, 1}};
  for (const Case& c : cases)
  {
    IControl* control = nullptr;
    ui->ForControlWithParam(c.paramIdx, [&control](IControl* found) { control = found; });
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(dynamic_cast<IBitmapBase*>(control)->FrameForValue(), c.frame) << "parameter " << c.paramIdx;
  }
}

TEST_F(EditorLayoutTest, TheNeedleFollowsTheIdleTicksMeterReading)
{
  IControl* needle = nullptr;
  ui->ForControlWithParam(kMeter, [&needle](IControl* found) { needle = found; });
  ASSERT_NE(needle, nullptr);

  host::HostApplication context;
  // Processing has to be started before process() is called, and its 512-sample blocks match the
  // blocks below.
  ASSERT_EQ(plug::test::StartPlugin(*kvor, static_cast<Steinberg::Vst::IHostApplication*>(&context), 512),
            Steinberg::kResultOk);
  kvor->GetParam(kCompression)->Set(30.0);
  // OnParamChange is needed after Set so the effect takes up the new compression.
  kvor->OnParamChange(kCompression);
  plug::test::StereoBlock quiet(512);
  quiet.data.numSamples = 512;
  kvor->process(quiet.data);
  kvor->OnIdle();
  // The quiet block and an idle tick put the needle at its resting reading, and the tick draws it,
  // so that the later frame holds only the change.
  const double atRest = needle->GetValue();
  ui->Tick();

  plug::test::StereoBlock loud(512, 0.9f, 0.9f);
  loud.data.numSamples = 512;
  // 40 blocks of 512 give 20480 samples of loud input for the gain reduction to build up.
  for (int block = 0; block < 40; ++block)
    kvor->process(loud.data);
  // Ops are cleared before the idle tick, so a needle bitmap found after the next Tick was drawn
  // for the new reading.
  ui->ClearOps();
  kvor->OnIdle();
  EXPECT_NE(needle->GetValue(), atRest) << "compression moves the needle";
  EXPECT_GE(needle->GetValue(), 0.0);
  EXPECT_LE(needle->GetValue(), 1.0);
  ASSERT_TRUE(ui->Tick());
  bool needleDrawn = false;
  for (const Op& op : ui->OpsNamed("DrawBitmap"))
    needleDrawn |= op.text == kNeedleBitmap;
  EXPECT_TRUE(needleDrawn);

  // Processing is stopped in the reverse order of StartPlugin's set-up.
  kvor->setProcessing(false);
  kvor->setActive(false);
  kvor->terminate();
}

TEST_F(EditorLayoutTest, TurningAKnobShowsItsValueInTheBubble)
{
  IControl* input = Row(0);
  const IRECT& r = input->GetRect();
  // One wheel step up from 0 gives 0.48, which the bubble shows rounded to one decimal as 0.5 dB.
  ui->OnMouseWheel(r.CentreX(), r.CentreY(), IMouseMod(), 1.f);
  EXPECT_NEAR(kvor->GetParam(kInputGain)->Value(), 0.48, 1e-9) << "one wheel step is 1 % of the range";
  const auto* bubble = static_cast<IBubbleControl*>(ui->GetBubbleControl(0));
  EXPECT_FALSE(bubble->IsHidden());
  EXPECT_STREQ(bubble->GetBubbleText(), "0.5 dB");
  EXPECT_EQ(bubble->GetCaller(), input);
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowBottom);
  // The bubble sits above the knob, with its arrow at the bottom and its lower edge on the knob's
  // top.
  EXPECT_EQ(bubble->GetBubbleBounds().B, r.T);

  // Switches and values from the host show none.
  auto* fresh = new OpenedLikeThePlatform(*kvor);
  kvor->CloseWindow();
  // The factory now hands back the engine made above, so the reopened editor starts with no bubble
  // shown.
  kvor->SetMakeGraphicsFunc([fresh] { return fresh; });
  Open();
  kvor->SendParameterValueFromDelegate(kOutputGain, 6.0, false);
  // Row 7 is the equaliser bypass switch; one click takes it from its default of 1 to 0.
  const IRECT& bypass = Row(7)->GetRect();
  ui->MouseDown(bypass.CentreX(), bypass.CentreY());
  ui->MouseUp(bypass.CentreX(), bypass.CentreY());
  EXPECT_TRUE(ui->GetBubbleControl(0)->IsHidden());
  EXPECT_DOUBLE_EQ(kvor->GetParam(kEqualizerBypass)->Value(), 0.0) << "the click reached the parameter";
}

TEST_F(EditorLayoutTest, EveryOpeningLaysTheEditorOutAnew)
{
  kvor->CloseWindow();
  Open();
  EXPECT_EQ(ui->NControls(), 12);
  // The new window decodes the bitmaps again and does not reuse the closed window's.
  EXPECT_GT(ui->mDecodes, 0) << "the bitmaps are loaded again";
  EXPECT_NE(ui->GetCornerResizer(), nullptr);
  EXPECT_EQ(ui->NBubbleControls(), 1);
}

TEST_F(EditorLayoutTest, TheCornerScalesTheEditorWithinItsLimits)
{
  ui->MouseDown(170, 595);
  // Dragging the corner from (170, 595) to (255, 892.5) is a factor of 1.5 on both axes: 255 / 170
  // = 892.5 / 595 = 1.5.
  ui->MouseDrag(255, 892.5f, 85, 297.5f);
  ui->MouseUp(255, 892.5f);
  EXPECT_FLOAT_EQ(ui->GetDrawScale(), 1.5f);
  // Only the draw scale changes; the editor keeps its logical size of 171 by 596.
  EXPECT_EQ(ui->Width(), 171);
  EXPECT_EQ(ui->Height(), 596);

  const IRECT handle = ui->GetCornerResizer()->GetRect();
  ui->MouseDown(handle.R - 1, handle.B - 1);
  // A drag far past the limit stops at a scale of 2.
  ui->MouseDrag(3000, 3000, 100, 100);
  ui->MouseUp(3000, 3000);
  EXPECT_FLOAT_EQ(ui->GetDrawScale(), 2.f) << "at most twice the size";

  // A double-click on the handle puts the scale back to 1.
  ui->OnMouseDblClick(ui->GetCornerResizer()->GetRect().CentreX(), ui->GetCornerResizer()->GetRect().CentreY(),
                      IMouseMod(true, false));
  EXPECT_FLOAT_EQ(ui->GetDrawScale(), 1.f);
}
