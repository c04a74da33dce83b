// Tests of the engine's geometry: resize clamping, scale limits, refused values, screen scale and the shared caches.
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

class ResizeTest : public ::testing::Test
{
protected:
  // Attaches one probe control, then clears the recorded operations and the probe's call log, so
  // each test sees only what its own steps cause.
  void SetUp() override
  {
    control = static_cast<ProbeControl*>(editor.ui.AttachControl(new ProbeControl(IRECT(0, 0, 10, 10))));
    editor.ui.ClearOps();
    control->mCalls.clear();
  }

  Editor editor;
  ProbeControl* control = nullptr;
};

} // namespace

TEST_F(ResizeTest, UnchangedSizeAndScaleCallNothing)
{
  // 171 × 596 at scale 1 is the size the editor starts with, so this resize changes nothing and
  // must reach neither the host, the controls nor the backend.
  editor.ui.Resize(171, 596, 1.f);
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
  EXPECT_TRUE(control->mCalls.empty());
  EXPECT_EQ(editor.ui.mDrawResizes, 0);
}

TEST_F(ResizeTest, ClampsToTheDelegateLimitsAndTheScaleRange)
{
  struct Case
  {
    int w, h;
    float scale;
    int expectedW, expectedH;
    float expectedScale;
  };
  // The expected values sit at half and twice the starting 171 × 596 and at half and twice the
  // scale of 1. So 1000 wide clamps to 342, 100 high to 298, 10 wide to 85 (171 / 2 truncated),
  // 5000 high to 1192, scale 5 to 2 and 0.25 to 0.5. The third case lies inside every limit.
  const Case cases[] = {
    {1000, 100, 5.f, 342, 298, 2.f},
    {10, 5000, 0.25f, 85, 1192, 0.5f},
    {200, 400, 1.5f, 200, 400, 1.5f},
  };
  for (const Case& c : cases)
  {
    // A fresh editor for each case, so every clamp starts from the same size and scale.
    Editor fresh;
    fresh.ui.Resize(c.w, c.h, c.scale);
    EXPECT_EQ(fresh.ui.Width(), c.expectedW);
    EXPECT_EQ(fresh.ui.Height(), c.expectedH);
    EXPECT_FLOAT_EQ(fresh.ui.GetDrawScale(), c.expectedScale);
  }
}

TEST_F(ResizeTest, ResizeTellsTheHostTheControlsAndTheBackend)
{
  editor.ui.Resize(171, 596, 1.5f);
  // (int)(171 x 1.5) = 256 device-independent pixels wide.
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"resize 256 894 1"});
  EXPECT_EQ(editor.ui.mPlatformResizes, 1);
  // The resize calls the control's OnResize and leaves it dirty, so it is drawn again at the new
  // scale.
  EXPECT_EQ(control->mCalls, (std::vector<std::string>{"OnResize"}));
  EXPECT_TRUE(control->IsDirty());
  EXPECT_EQ(editor.ui.mDrawResizes, 1);
  EXPECT_EQ(editor.ui.WindowWidth(), 256);
}

TEST_F(ResizeTest, LayoutRunsAgainOnlyWhenAsked)
{
  int layouts = 0;
  // The layout function is set after construction, so the count starts at 0 and measures only the
  // resizes below.
  editor.dlg.SetLayoutFunc([&](Graphics*) { ++layouts; });
  editor.ui.Resize(200, 600, 1.f);
  EXPECT_EQ(layouts, 0);
  editor.ui.SetLayoutOnResize(true);
  // The width moves from 200 to 210, so this resize is not skipped as unchanged.
  editor.ui.Resize(210, 600, 1.f);
  EXPECT_EQ(layouts, 1);
}

TEST_F(ResizeTest, SizesAndScalesThatAreNotPositiveFiniteNumbersAreRefused)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    int w, h;
    float scale;
  };
  const Case cases[] = {{171, 596, nan}, {171, 596, inf}, {171, 596, 0.f}, {171, 596, -1.f},
                        {0, 596, 1.5f},  {171, -3, 1.5f}};
  // A known valid state first; clearing the host log afterwards lets the final check cover only
  // the refused calls.
  editor.ui.Resize(200, 500, 1.25f);
  editor.dlg.mHostCalls.clear();
  for (const Case& c : cases)
  {
    editor.ui.Resize(c.w, c.h, c.scale);
    EXPECT_EQ(editor.ui.Width(), 200);
    EXPECT_EQ(editor.ui.Height(), 500);
    EXPECT_FLOAT_EQ(editor.ui.GetDrawScale(), 1.25f);
  }
  // Refused screen scales leave it at its starting value of 1.
  for (float scale : {nan, inf, 0.f, -2.f})
  {
    editor.ui.SetScreenScale(scale);
    EXPECT_FLOAT_EQ(editor.ui.GetScreenScale(), 1.f);
  }
  EXPECT_TRUE(editor.dlg.mHostCalls.empty());
}

TEST_F(ResizeTest, UnchangedScreenScaleStillResizesRescalesAndDirties)
{
  // Cleaning the control first lets the dirty check below prove that SetScreenScale itself dirtied
  // it.
  control->SetClean();
  // 1 is already the screen scale, yet the call still goes to the host, rescales the controls and
  // resizes the backend.
  editor.ui.SetScreenScale(1.f);
  EXPECT_EQ(editor.dlg.mHostCalls, std::vector<std::string>{"resize 171 596 1"});
  EXPECT_EQ(control->mCalls, std::vector<std::string>{"OnRescale"});
  EXPECT_TRUE(control->IsDirty());
  EXPECT_EQ(editor.ui.mDrawResizes, 1);

  editor.ui.SetScreenScale(2.f);
  // The backing pixel scale follows the screen scale.
  EXPECT_FLOAT_EQ(editor.ui.GetBackingPixelScale(), 2.f);
}

TEST_F(ResizeTest, ScaleLimitsFollowTheConstructionScale)
{
  RecordingDelegate dlg;
  RecordingGraphics ui(dlg, 171, 596, 60, 1.5f);
  // The range runs from half to twice the construction scale: 1.5 gives 0.75 to 3.
  EXPECT_FLOAT_EQ(ui.GetMinScale(), 0.75f);
  EXPECT_FLOAT_EQ(ui.GetMaxScale(), 3.f);
}

// ---- The shared caches live as long as some engine does ----

TEST(SharedCaches, CountTheirEnginesAndEmptyWithTheLast)
{
  StaticStorage<APIBitmap>& bitmaps = Graphics::SharedBitmapCache();
  StaticStorage<SVGHolder>& svgs = Graphics::SharedSVGCache();
  // User counts are read relative to this value, so users made elsewhere don't upset the checks.
  const int before = bitmaps.NUsers();
  {
    Editor first;
    {
      Editor second;
      EXPECT_EQ(bitmaps.NUsers(), before + 2);
      EXPECT_EQ(svgs.NUsers(), before + 2);
      // Added while both editors are alive, so the entry must outlive the inner one.
      bitmaps.Add(new RecordingBitmap(1, 4, 4, 1.f, 1.f, "x"), "shared.png", 1.0);
    }
    EXPECT_EQ(bitmaps.NUsers(), before + 1);
    EXPECT_NE(bitmaps.Find("shared.png", 1.0), nullptr); // one editor still uses the cache
  }
  // With the last editor gone the caches drop their entries, and an editor made later starts from
  // an empty cache.
  EXPECT_EQ(bitmaps.NUsers(), before);
  EXPECT_EQ(bitmaps.NEntries(), 0);
  EXPECT_EQ(svgs.NEntries(), 0);

  Editor later;
  EXPECT_EQ(bitmaps.Find("shared.png", 1.0), nullptr);
}

TEST(SharedCaches, DestroyingAnEngineWithAHiddenCursorDoesNotShowIt)
{
  RecordingDelegate dlg;
  auto* ui = new RecordingGraphics(dlg);
  ui->AttachControl(new ProbeControl(IRECT(0, 0, 10, 10)));
  // Pressing at 5, 5 inside the 10 × 10 control captures it.
  ui->MouseDown(5, 5); // the control is captured
  ui->HideMouseCursor(true, true);
  int shows = 0;
  // The counter is hooked up after hiding, so it counts only the shows that happen during
  // destruction.
  ui->mShowCursorCounter = &shows;
  delete ui;
  EXPECT_EQ(shows, 0);
}
