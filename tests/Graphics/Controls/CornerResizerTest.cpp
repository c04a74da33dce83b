// Tests of the corner resizer: its place at every scale, the resize cursor, dragging the scale (and refused drags),
// the double-click reset and its colours.
#include "Graphics/Controls/ICornerResizerControl.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

// Three distinct colours, one per state of the handle, so the colour of the drawn fill shows
// whether it is idle, hovered or dragged.
const IColor kNormal(255, 200, 0, 0);
const IColor kOver(255, 0, 200, 0);
const IColor kDrag(255, 0, 0, 200);

class ResizerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A 20-unit handle in Scale mode; on the 171 x 596 editor it sits at (151, 576, 171, 596).
    AttachCornerResizer(ui, EUIResizerMode::Scale, false, kNormal, kOver, kDrag, 20.f);
    resizer = ui.GetCornerResizer();
    ASSERT_NE(resizer, nullptr);
    // Drops the ops recorded while attaching, so each test sees only what its own calls draw.
    ui.ClearOps();
  }

  /** The colour of the handle's triangle as it draws now. */
  IColor DrawnColor()
  {
    ui.ClearOps();
    resizer->Draw(ui);
    const std::vector<Op> fills = ui.OpsNamed("PathFill");
    // Anything but exactly one fill gives a transparent colour that matches none of the three
    // state colours, so the comparison fails instead of reading the wrong fill.
    if (fills.size() != 1)
      return IColor(0, 0, 0, 0);
    const std::vector<double>& a = fills[0].args;
    // The fill's first four arguments are taken in the order the IColor constructor takes its
    // channels.
    return IColor(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]));
  }

  Editor editor;
  RecordingGraphics& ui = editor.ui;
  IControl* resizer = nullptr;
};

} // namespace

TEST_F(ResizerTest, SitsInTheCornerAndKeepsItsSizeOnScreen)
{
  EXPECT_EQ(resizer->GetRect(), IRECT(151, 576, 171, 596));
  EXPECT_EQ(resizer->GetTargetRect(), resizer->GetRect());
  struct Case
  {
    float scale;
    IRECT rect;
  };
  // The handle keeps 20 pixels on screen, so its size in units is 20 divided by the scale: at 2 it
  // is 10 units (161 to 171), at 0.5 it is 40 units (131 to 171).
  const Case cases[] = {{2.f, IRECT(161, 586, 171, 596)}, {0.5f, IRECT(131, 556, 171, 596)}};
  for (const Case& c : cases)
  {
    ui.Resize(171, 596, c.scale);
    EXPECT_EQ(resizer->GetRect(), c.rect) << "scale " << c.scale;
  }
  // At 300 x 400 and scale 1 it moves with the corner to (280, 380, 300, 400).
  ui.Resize(300, 400, 1.f);
  EXPECT_EQ(resizer->GetRect(), IRECT(280, 380, 300, 400)) << "it follows the corner";
}

TEST_F(ResizerTest, ASecondHandleIsDropped)
{
  // A second attach with another mode and size is ignored: the handle and the Scale mode stay.
  AttachCornerResizer(ui, EUIResizerMode::Size, true, COLOR_WHITE, COLOR_WHITE, COLOR_WHITE, 40.f);
  EXPECT_EQ(ui.GetCornerResizer(), resizer);
  EXPECT_EQ(ui.GetResizerMode(), EUIResizerMode::Scale);
}

TEST_F(ResizerTest, ShowsTheResizeCursorAndRestoresThePreviousOne)
{
  ui.SetMouseCursor(ECursor::Hand);
  // (165, 590) lies inside the handle at (151, 576, 171, 596).
  ui.OnMouseOver(165, 590, IMouseMod());
  EXPECT_EQ(ui.GetMouseCursor(), ECursor::SizeNWSE);
  ui.OnMouseOver(166, 591, IMouseMod()); // a second move inside changes nothing
  EXPECT_EQ(DrawnColor(), kOver);
  // (10, 10) is outside the handle, so the cursor set before hovering comes back.
  ui.OnMouseOver(10, 10, IMouseMod());
  EXPECT_EQ(ui.GetMouseCursor(), ECursor::Hand);
  EXPECT_EQ(DrawnColor(), kNormal);
  EXPECT_FALSE(ui.MouseOverEnabled()) << "the handle is hovered even without hover tracking";
}

TEST_F(ResizerTest, DraggingScalesTheEditor)
{
  // The press point inside the handle starts the resize.
  ui.MouseDown(170, 595);
  EXPECT_TRUE(ui.GetResizingInProgress());
  EXPECT_EQ(DrawnColor(), kDrag);
  // Both coordinates are 1.5 times the press point (255 / 170 and 892.5 / 595), and the expected
  // draw scale is 1.5; the last two arguments are the moves from (170, 595).
  ui.MouseDrag(255, 892.5f, 85, 297.5f);
  EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.5f);
  ui.MouseDrag(10, 10, -245, -882.5f); // far outside the handle: still the drag colour
  EXPECT_EQ(DrawnColor(), kDrag);
  ui.MouseUp(10, 10);
  EXPECT_FALSE(ui.GetResizingInProgress());
  // In Scale mode only the draw scale changes; the size in units stays 171 x 596.
  EXPECT_EQ(ui.Width(), 171);
  EXPECT_EQ(ui.Height(), 596);
}

TEST_F(ResizerTest, DragsThatGiveNoUsableScaleAreRefused)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char* what;
    float x, y;
  };
  // Each position either gives a scale of zero or below, or is not a finite number.
  const Case cases[] = {
    {"the top-left corner (scale 0)", 0, 0},
    {"negative", -50, 300},
    {"not a number", nan, 300},
    {"infinite", inf, inf},
    {"minus infinity", -inf, 500},
  };
  for (const Case& c : cases)
  {
    // Each case starts from 1.25, so a refused drag must leave exactly 1.25.
    ui.Resize(171, 596, 1.25f);
    // Clears the recorded host calls, so the check below sees only this drag's calls.
    editor.dlg.mHostCalls.clear();
    ui.MouseDown(170, 595);
    ui.MouseDrag(c.x, c.y, 1, 1);
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.25f) << c.what;
    EXPECT_TRUE(editor.dlg.mHostCalls.empty()) << c.what << ": no resize reaches the host";
    // Releasing ends the drag before the next case presses again.
    ui.MouseUp(170, 595);
  }
}

TEST(ResizerSizeMode, DragsSetTheSizeWithinTheLimits)
{
  Editor editor;
  RecordingGraphics& ui = editor.ui;
  AttachCornerResizer(ui, EUIResizerMode::Size, false);
  struct Case
  {
    float x, y;
    int width, height;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Cases run in order on one editor: after the clamp to 342 x 1192, the two refused drags must
  // leave that size.
  const Case cases[] = {
    {200, 400, 200, 400},
    {1e30f, 1e30f, 342, 1192}, // beyond int: clamped by the editor's limits
    {-1e30f, 500, 342, 1192},  // no size: refused
    {nan, 500, 342, 1192},     // refused
  };
  for (const Case& c : cases)
  {
    // Presses on the editor's last pixel, which lies inside the corner handle whatever the current
    // size.
    ui.MouseDown(ui.Width() - 1.f, ui.Height() - 1.f);
    ui.MouseDrag(c.x, c.y, 1, 1);
    ui.MouseUp(c.x, c.y);
    EXPECT_EQ(ui.Width(), c.width) << c.x;
    EXPECT_EQ(ui.Height(), c.height) << c.y;
  }
}

TEST_F(ResizerTest, DoubleClickRestoresTheConstructionSizeAtScaleOne)
{
  // Scale 1.5 and a changed size give the double-click something to undo.
  ui.Resize(250, 700, 1.5f);
  const IRECT handle = resizer->GetRect();
  // The double-click at the handle's centre must be reported as handled.
  EXPECT_TRUE(ui.OnMouseDblClick(handle.CentreX(), handle.CentreY(), IMouseMod(true, false)));
  EXPECT_EQ(ui.Width(), 171);
  EXPECT_EQ(ui.Height(), 596);
  EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.f);
}

TEST_F(ResizerTest, TheTriangleIsTheLowerRightHalf)
{
  // Called only so the handle's path ops are recorded.
  DrawnColor();
  const std::vector<Op> moves = ui.OpsNamed("PathMoveTo");
  const std::vector<Op> lines = ui.OpsNamed("PathLineTo");
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(lines.size(), 2u);
  // The path runs from the handle's bottom-left (151, 596) to its top-right (171, 576) and then to
  // its bottom-right (171, 596), filling the half below the diagonal.
  EXPECT_EQ(moves[0].args, (std::vector<double>{151, 596}));
  EXPECT_EQ(lines[0].args, (std::vector<double>{171, 576}));
  EXPECT_EQ(lines[1].args, (std::vector<double>{171, 596}));
}
