// Tests of layers and drop shadows on the recording backend: layer geometry, validity, drawing, the shadow blur.
#include "Graphics/ShadowBlur.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** The blur of one line by the plain formula, with no shortcut. */
std::vector<uint8_t> NaiveBlur(const ShadowBlur& blur, const std::vector<uint8_t>& line)
{
  const int n = static_cast<int>(line.size());
  std::vector<uint8_t> out(line.size());
  for (int x = 0; x < n; ++x)
  {
    int64_t sum = blur.Weights()[0] * line[x];
    for (int i = 1; i < blur.Taps(); ++i)
      sum += blur.Weights()[i] * ((x - i >= 0 ? line[x - i] : 0) + (x + i < n ? line[x + i] : 0));
    out[x] = static_cast<uint8_t>(std::min<int64_t>(255, sum / blur.Norm()));
  }
  return out;
}

/** The last transform handed to the backend before the first call named before (all calls when none is), as
 * (xx, yx, xy, yy, tx, ty). */
std::vector<double> LastTransform(const RecordingGraphics& ui, const std::string& before = "")
{
  std::vector<double> transform;
  for (const Op& op : ui.mOps)
  {
    if (op.name == before)
      break;
    if (op.name == "Transform")
      transform = op.args;
  }
  return transform;
}

} // namespace

TEST(Layers, StartLayerAlignsToDevicePixelsAndRoundsTheBitmapUp)
{
  Editor editor;
  editor.ui.SetScreenScale(2.f);
  editor.ui.ClearOps();
  editor.ui.StartLayer(nullptr, IRECT(10.2f, 10.2f, 20.6f, 20.6f));
  EXPECT_EQ(editor.ui.OpsNamed("CreateAPIBitmap")[0].args, (std::vector<double>{22, 22, 2, 1}));
  ASSERT_NE(editor.ui.GetTopLayer(), nullptr);
  EXPECT_EQ(editor.ui.GetTopLayer()->mRECT, IRECT(10, 10, 21, 21));
  // Drawing into the layer is clipped to it, from an identity transform.
  EXPECT_EQ(editor.ui.OpsNamed("Clip").back().args, (std::vector<double>{10, 10, 21, 21}));
  EXPECT_EQ(LastTransform(editor.ui), (std::vector<double>{1, 0, 0, 1, 0, 0}));

  ILayerPtr layer = editor.ui.EndLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(editor.ui.LayerStackDepth(), 0);
  EXPECT_FALSE(editor.ui.EndLayer()); // nothing left to end
}

TEST(Layers, ALayerIsRemadeAfterItsControlMovesOrTheScaleChanges)
{
  Editor editor;
  auto* control = new ProbeControl(IRECT(0, 0, 20, 20));
  editor.ui.AttachControl(control);
  ILayerPtr none;
  EXPECT_FALSE(editor.ui.CheckLayer(none));

  editor.ui.StartLayer(control, control->GetRect());
  ILayerPtr layer = editor.ui.EndLayer();
  EXPECT_TRUE(editor.ui.CheckLayer(layer));

  control->SetTargetAndDrawRects(IRECT(5, 0, 25, 20));
  EXPECT_FALSE(editor.ui.CheckLayer(layer));
  control->SetTargetAndDrawRects(IRECT(0, 0, 20, 20));
  EXPECT_FALSE(editor.ui.CheckLayer(layer)); // invalid for good

  editor.ui.StartLayer(control, control->GetRect());
  layer = editor.ui.EndLayer();
  editor.ui.SetScreenScale(2.f);
  EXPECT_FALSE(editor.ui.CheckLayer(layer));
}

TEST(Layers, ResumeLayerTakesTheLayerAndEndLayerGivesItBack)
{
  Editor editor;
  ILayerPtr empty;
  editor.ui.ResumeLayer(empty);
  EXPECT_EQ(editor.ui.LayerStackDepth(), 0);

  editor.ui.StartLayer(nullptr, IRECT(0, 0, 10, 10));
  ILayerPtr layer = editor.ui.EndLayer();
  ILayer* raw = layer.get();
  editor.ui.ResumeLayer(layer);
  EXPECT_FALSE(layer);
  EXPECT_EQ(editor.ui.GetTopLayer(), raw);
  layer = editor.ui.EndLayer();
  EXPECT_EQ(layer.get(), raw);
}

TEST(Layers, DrawLayerLandsWhereItWasMadeWhateverTheTransform)
{
  Editor editor;
  editor.ui.StartLayer(nullptr, IRECT(10, 20, 30, 60));
  ILayerPtr layer = editor.ui.EndLayer();
  editor.ui.PathTransformTranslate(100, 100);
  editor.ui.ClearOps();

  editor.ui.DrawLayer(layer);
  const std::vector<Op> ops = editor.ui.mOps;
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].args, (std::vector<double>{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(ops[1].name, "DrawBitmap");
  EXPECT_EQ(std::vector<double>(ops[1].args.begin(), ops[1].args.begin() + 4), (std::vector<double>{10, 20, 30, 60}));
  EXPECT_EQ(ops[2].args, (std::vector<double>{1, 0, 0, 1, 100, 100})); // restored

  editor.ui.ClearOps();
  editor.ui.PathTransformReset();
  editor.ui.DrawFittedLayer(layer, IRECT(0, 0, 40, 20));
  EXPECT_EQ(LastTransform(editor.ui, "DrawBitmap"), (std::vector<double>{2, 0, 0, 0.5, 0, 0}));
  EXPECT_EQ(editor.ui.OpsNamed("DrawBitmap")[0].args[2], 20.0);

  // A layer without area has nothing to fit.
  editor.ui.StartLayer(nullptr, IRECT());
  ILayerPtr flat = editor.ui.EndLayer();
  editor.ui.ClearOps();
  editor.ui.DrawFittedLayer(flat, IRECT(0, 0, 40, 20));
  EXPECT_TRUE(editor.ui.mOps.empty());
}

TEST(ShadowBlur, KernelsFollowTheBlurSizeInDevicePixels)
{
  struct Case
  {
    float size;
    std::vector<int> weights;
    int64_t norm;
  };
  for (const Case& c : {Case{0.f, {255}, 255}, Case{2.f, {255, 155, 35}, 635},
                        Case{4.f, {255, 213, 124, 50, 14}, 1057}, Case{-3.f, {255}, 255}})
  {
    const ShadowBlur blur(c.size);
    EXPECT_EQ(blur.Weights(), c.weights) << c.size;
    EXPECT_EQ(blur.Norm(), c.norm) << c.size;
  }
}

TEST(ShadowBlur, TheRunShortcutGivesThePlainFormulasResult)
{
  std::mt19937 random(7);
  for (const float size : {0.f, 1.5f, 2.f, 6.f, 40.f})
  {
    const ShadowBlur blur(size);
    for (int length : {1, 2, 5, 13, 64, 200})
    {
      // Long runs of equal values (where the shortcut copies) between random stretches.
      std::vector<uint8_t> line(static_cast<size_t>(length));
      for (int x = 0; x < length; ++x)
        line[x] = (x / 17) % 2 ? static_cast<uint8_t>(random() % 256) : static_cast<uint8_t>(200 + (x / 34) % 3);
      std::vector<uint8_t> out(line.size());
      blur.BlurLine(line.data(), 1, length, out.data(), 1);
      EXPECT_EQ(out, NaiveBlur(blur, line)) << "size " << size << ", length " << length;
    }
  }
}

TEST(ShadowBlur, BlursAlphaOnlyInBothDirections)
{
  constexpr int kSize = 9;
  std::vector<uint8_t> image(kSize * kSize * 4, 0);
  for (size_t i = 0; i < image.size(); i += 4)
    image[i] = 77; // red everywhere, to see that colour bytes stay
  image[(4 * kSize + 4) * 4 + 3] = 255;
  ShadowBlur(2.f).Apply(image.data(), kSize, kSize, 3);

  const auto alpha = [&](int x, int y) { return image[(y * kSize + x) * 4 + 3]; };
  EXPECT_EQ(alpha(4, 4), 255 * 255 / 635 * 255 / 635);
  EXPECT_EQ(alpha(6, 4), 255 * 35 / 635 * 255 / 635);
  EXPECT_EQ(alpha(4, 6), alpha(6, 4));
  EXPECT_GT(alpha(5, 5), 0);
  EXPECT_EQ(alpha(7, 4), 0); // beyond the kernel
  for (size_t i = 0; i < image.size(); i += 4)
    EXPECT_EQ(image[i], 77);
}

TEST(Layers, DropShadowBlursTheLayersAlphaAtItsPixelScale)
{
  Editor editor;
  editor.ui.SetScreenScale(2.f);
  editor.ui.StartLayer(nullptr, IRECT(0, 0, 8, 8)); // 16 × 16 pixels
  ILayerPtr layer = editor.ui.EndLayer();
  const IShadow shadow(IPattern(COLOR_BLACK), 2.f, 3.f, 4.f, 0.5f);

  // Pixels that cannot be read give no shadow.
  editor.ui.ApplyLayerDropShadow(layer, shadow);
  EXPECT_TRUE(editor.ui.OpsNamed("ApplyShadowMask").empty());

  editor.ui.mLayerPixels.assign(16 * 16 * 4, 0);
  editor.ui.mLayerPixels[(8 * 16 + 8) * 4 + 3] = 255;
  editor.ui.ApplyLayerDropShadow(layer, shadow);
  ASSERT_EQ(editor.ui.OpsNamed("ApplyShadowMask").size(), 1u);
  EXPECT_EQ(editor.ui.OpsNamed("ApplyShadowMask")[0].args, (std::vector<double>{1024, 3, 4, 0.5}));
  // A blur of 2 units at scale 2 has five taps, so it reaches beyond the 2 pixels of the same blur at scale 1.
  const auto alpha = [&](int x, int y) { return editor.ui.mShadowMask[(y * 16 + x) * 4 + 3]; };
  EXPECT_GT(alpha(11, 8), 0);
  EXPECT_GT(alpha(8, 5), 0);
  EXPECT_EQ(alpha(13, 8), 0);
  EXPECT_EQ(alpha(8, 8), 255 * 255 / 1057 * 255 / 1057);
}
