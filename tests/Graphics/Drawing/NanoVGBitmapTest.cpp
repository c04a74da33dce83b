// Tests of the backend's bitmaps: frame strips generated here, drawn by frame and weight; scale variants; files
// and bytes that cannot be decoded; who owns a bitmap.
#include "DrawingTestSupport.h"

#include "support/Programs.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

Pixel FrameColour(int frame)
{
  static const Pixel kColours[] = {kRed, kGreen, kBlue};
  return kColours[frame % 3];
}

class BitmapTest : public DrawingTest
{
protected:
  /** Writes a strip into the test's folder; the answer is its absolute path. */
  std::string WriteStrip(const std::string& name, int w, int h, int n, bool horizontal)
  {
    const std::string path = mFolder.File(name);
    EXPECT_TRUE(WritePng(path, StripImage(w, h, n, horizontal, FrameColour))) << path;
    return path;
  }

  TempFolder mFolder;
};

} // namespace

TEST_F(BitmapTest, FramesOfAStripAreChosenByTheSourceOffset)
{
  for (const bool horizontal : {false, true})
  {
    Open(40, 10);
    const std::string path = WriteStrip(horizontal ? "across.png" : "down.png", 10, 10, 3, horizontal);
    const IBitmap strip = UI().LoadBitmap(path.c_str(), 3, horizontal);
    ASSERT_TRUE(strip.IsValid());
    EXPECT_EQ(strip.FW(), 10);
    EXPECT_EQ(strip.FH(), 10);
    const Image frame = DrawScene([&](Graphics& g) {
      for (int k = 1; k <= 3; ++k)
        g.DrawBitmap(strip, IRECT(10.f * (k - 1), 0, 10.f * k, 10), k);
      const IBlend quarter(EBlend::SrcOver, 0.25f);
      g.DrawBitmap(strip, IRECT(30, 0, 40, 10), 3, &quarter);
    });
    for (int k = 0; k < 3; ++k)
    {
      // Every pixel of the frame, its edges too: no bleeding from the neighbouring frame.
      for (int y = 0; y < 10; ++y)
        for (const int x : {10 * k, 10 * k + 5, 10 * k + 9})
          ASSERT_EQ(frame.At(x, y), FrameColour(k)) << "frame " << k + 1 << " at " << x << ", " << y;
    }
    EXPECT_TRUE(frame.At(35, 5).Near(Pixel{0, 0, 64, 64}, 1)) << frame.At(35, 5);
  }
}

TEST_F(BitmapTest, TheVariantOfTheScreenScaleIsUsedAndOtherwiseTheOneFound)
{
  const std::string plain = WriteStrip("knob.png", 10, 10, 1, false);
  // The 2x variant has its own detail: red on its left half, blue on its right.
  Image detailed = StripImage(20, 20, 1, false, FrameColour);
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 20; ++x)
      detailed.Set(x, y, kBlue);
  ASSERT_TRUE(WritePng(mFolder.File("knob@2x.png"), detailed));

  Open(10, 10, 2.f);
  IBitmap bitmap = UI().LoadBitmap(plain.c_str());
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.GetScale(), 2.f);
  EXPECT_EQ(bitmap.W(), 10);
  Image frame = DrawScene([&](Graphics& g) { g.DrawBitmap(bitmap, IRECT(0, 0, 10, 10), 1); });
  EXPECT_EQ(frame.At(9, 10), kRed);
  EXPECT_EQ(frame.At(10, 10), kBlue);

  // Only the plain file at scale 3: found at scale 1, drawn at its size in units.
  const std::string lone = WriteStrip("lone.png", 10, 10, 1, false);
  Open(10, 10, 3.f);
  bitmap = UI().LoadBitmap(lone.c_str());
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.GetScale(), 1.f);
  frame = DrawScene([&](Graphics& g) { g.DrawBitmap(bitmap, IRECT(0, 0, 10, 10), 1); });
  EXPECT_EQ(frame.At(29, 29), kRed);
}

TEST_F(BitmapTest, ExtensionsAreCheckedBeforeAnythingIsDecoded)
{
  Open(10, 10);
  struct Case
  {
    const char* ext;
    bool supported;
  };
  for (const Case& c : {Case{"png", true}, Case{"PNG", true}, Case{"Jpeg", true}, Case{"jpg", true},
                        Case{"gif", false}, Case{"", false}, Case{"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxpng", false},
                        Case{"xpngx", true}})
    EXPECT_EQ(UI().BitmapExtSupported(c.ext), c.supported) << c.ext;

  // A gif is refused even when the file is there.
  const std::string path = mFolder.File("strip.gif");
  ASSERT_TRUE(WritePng(path, StripImage(4, 4, 1, false, FrameColour)));
  EXPECT_FALSE(UI().LoadBitmap(path.c_str()).IsValid());
}

TEST_F(BitmapTest, FilesAndBytesThatDoNotDecodeGiveNoBitmap)
{
  Open(10, 10);
  const std::string broken = mFolder.File("broken.png");
  {
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n this is not the rest of a PNG", file);
    std::fclose(file);
  }
  EXPECT_FALSE(UI().LoadBitmap(broken.c_str()).IsValid());
  EXPECT_EQ(UI().LoadAPIBitmap(broken.c_str(), 1, kAbsolutePath, "png"), nullptr);
  const char garbage[] = "not an image at all";
  EXPECT_FALSE(UI().LoadBitmap("garbage.png", garbage, sizeof(garbage)).IsValid());
  EXPECT_EQ(UI().BitmapCache().NEntries(), 0);

  // Wider than a texture can be: refused, not made into an unusable image.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  const std::string wide = mFolder.File("wide.png");
  ASSERT_TRUE(WritePng(wide, StripImage(limit + 1, 1, 1, false, FrameColour)));
  EXPECT_FALSE(UI().LoadBitmap(wide.c_str()).IsValid());
}

TEST_F(BitmapTest, BitmapsLiveInTheEditorsOwnCacheUntilItsViewGoes)
{
  Open(10, 10);
  const std::vector<std::uint8_t> png = EncodePng(StripImage(10, 10, 1, false, FrameColour));
  const IBitmap fromBytes = UI().LoadBitmap("bytes.png", png.data(), static_cast<int>(png.size()));
  ASSERT_TRUE(fromBytes.IsValid());
  const IBitmap fromFile = UI().LoadBitmap(WriteStrip("file.png", 10, 10, 1, false).c_str());
  ASSERT_TRUE(fromFile.IsValid());
  EXPECT_TRUE(UI().BitmapCache().Holds(fromBytes.GetAPIBitmap()));
  EXPECT_TRUE(UI().BitmapCache().Holds(fromFile.GetAPIBitmap()));
  EXPECT_EQ(Graphics::SharedBitmapCache().NEntries(), 0);
  // A second load is served from the cache.
  EXPECT_EQ(UI().LoadBitmap("bytes.png", png.data(), static_cast<int>(png.size())).GetAPIBitmap(),
            fromBytes.GetAPIBitmap());

  // A bitmap drawn again for another scale belongs to the cache too.
  const IBitmap scaled = UI().ScaleBitmap(fromFile, "file-scaled", 2);
  ASSERT_TRUE(scaled.IsValid());
  EXPECT_TRUE(UI().BitmapCache().Holds(scaled.GetAPIBitmap()));
  EXPECT_EQ(scaled.GetAPIBitmap()->GetWidth(), 20);
  const Image frame = DrawScene([&](Graphics& g) { g.DrawBitmap(scaled, IRECT(0, 0, 10, 10), 1); });
  EXPECT_EQ(frame.At(5, 5), kRed);

  UI().OnViewDestroyed();
  EXPECT_EQ(UI().BitmapCache().NEntries(), 0);
  mEditor.reset(); // closing again finds nothing more to free
}

TEST_F(BitmapTest, AClippedBitmapShowsExactlyWhatTheClipLetsThrough)
{
  // The backend fills only the part of a bitmap the clip lets through; the pixels must be those of a clipped
  // fill of the same colour, soft clip edges included, whatever the transform.
  const std::string path = WriteStrip("red.png", 40, 40, 1, false);
  struct Case
  {
    const char* name;
    IMatrix transform;
  };
  for (const Case& c : {Case{"identity", IMatrix()}, Case{"scaled and moved", IMatrix(0.5, 0, 0, 0.75, 3.25, 1.5)},
                        Case{"turned", IMatrix().Rotate(10.f)}})
  {
    Open(40, 40, 1.5f);
    const IBitmap red = UI().LoadBitmap(path.c_str());
    ASSERT_TRUE(red.IsValid());
    const auto draw = [&](bool bitmap) {
      return DrawScene([&](Graphics& g) {
        g.PathClipRegion(IRECT(10.3f, 5.6f, 30.25f, 33.1f));
        g.PathTransformMatrix(c.transform);
        if (bitmap)
          g.DrawBitmap(red, IRECT(0, 0, 40, 40), 0, 0);
        else
          g.FillRect(COLOR_RED, IRECT(0, 0, 40, 40));
      });
    };
    const Image viaBitmap = draw(true);
    Open(40, 40, 1.5f);
    const Image viaFill = draw(false);
    EXPECT_GT(viaBitmap.CountOpaque(), 100) << c.name;
    EXPECT_EQ(viaBitmap.data, viaFill.data) << c.name;
  }
}
