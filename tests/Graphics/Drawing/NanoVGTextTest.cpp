// Tests of the backend's text: where text lands for each alignment, measuring, rotation, and fonts registered from
// bytes that the process keeps for every editor.
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

constexpr const char* kFont = "Roboto-Regular";

/** A platform font whose bytes and face index the test chooses. */
class ChosenFont : public PlatformFont
{
public:
  ChosenFont(std::vector<std::uint8_t> bytes, int faceIdx) : mBytes(std::move(bytes)), mFaceIdx(faceIdx) {}
  IFontDataPtr GetFontData() const override
  {
    return std::make_unique<IFontData>(mBytes.data(), static_cast<int>(mBytes.size()), mFaceIdx);
  }

private:
  std::vector<std::uint8_t> mBytes;
  int mFaceIdx;
};

class TextTest : public DrawingTest
{
protected:
  /** The ink of str in bounds, in white at size 20. */
  Image DrawText(const char* str, const IRECT& bounds, ETextAlign align, ETextVAlign valign, float angle = 0.f,
                 const char* font = kFont)
  {
    Open(200, 100);
    EXPECT_TRUE(UI().LoadFont(kFont, KVOR_EDITOR_FONT));
    const IText text(20.f, COLOR_WHITE, font, align, valign, angle);
    return DrawScene([&](Graphics& g) { g.DrawText(text, str, bounds); });
  }
};

} // namespace

TEST_F(TextTest, TextIsAnchoredByItsAlignmentInItsRectangle)
{
  const IRECT box(20, 20, 180, 80);
  struct Case
  {
    ETextAlign align;
    ETextVAlign valign;
  };
  for (const Case& c : {Case{ETextAlign::Left, ETextVAlign::Top}, Case{ETextAlign::Centre, ETextVAlign::Middle},
                        Case{ETextAlign::Right, ETextVAlign::Bottom}})
  {
    const Image frame = DrawText("HHHH", box, c.align, c.valign);
    const IRECT ink = frame.OpaqueBounds();
    const std::string what = std::to_string(static_cast<int>(c.align)) + "/" + std::to_string(static_cast<int>(c.valign));
    ASSERT_FALSE(ink.IsEmpty()) << what;
    EXPECT_GT(ink.W(), 40.f) << what; // four capitals at size 20
    EXPECT_LT(ink.W(), 70.f) << what;
    switch (c.align)
    {
      case ETextAlign::Left: EXPECT_NEAR(ink.L, box.L, 3.f) << what; break;
      case ETextAlign::Centre: EXPECT_NEAR(ink.CentreX(), box.CentreX(), 2.f) << what; break;
      case ETextAlign::Right: EXPECT_NEAR(ink.R, box.R, 3.f) << what; break;
    }
    // Capitals stand on the baseline: the ink sits inside the line box that the alignment places.
    switch (c.valign)
    {
      case ETextVAlign::Top: EXPECT_GE(ink.T, box.T) << what; EXPECT_LT(ink.T, box.T + 8.f) << what; break;
      case ETextVAlign::Middle: EXPECT_NEAR(ink.CentreY(), box.CentreY(), 4.f) << what; break;
      case ETextVAlign::Bottom: EXPECT_LE(ink.B, box.B) << what; EXPECT_GT(ink.B, box.B - 8.f) << what; break;
    }
    // White text is white wherever it covers, premultiplied.
    const Pixel p = frame.At(static_cast<int>(ink.L) + 1, static_cast<int>(ink.CentreY()));
    EXPECT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a) << p;
  }
}

TEST_F(TextTest, MeasuredBoundsHoldTheInk)
{
  Open(200, 100);
  ASSERT_TRUE(UI().LoadFont(kFont, KVOR_EDITOR_FONT));
  const IText text(20.f, COLOR_WHITE, kFont, ETextAlign::Centre, ETextVAlign::Middle);
  IRECT measured(20, 20, 180, 80);
  const float width = UI().MeasureText(text, "Gain 12 dB", measured);
  EXPECT_FLOAT_EQ(width, measured.W());
  const Image frame = DrawScene([&](Graphics& g) { g.DrawText(text, "Gain 12 dB", IRECT(20, 20, 180, 80)); });
  const IRECT ink = frame.OpaqueBounds(0);
  EXPECT_GE(ink.L + 1.f, measured.L);
  EXPECT_LE(ink.R - 1.f, measured.R);
  EXPECT_GE(ink.T + 1.f, measured.T);
  EXPECT_LE(ink.B - 1.f, measured.B);
  EXPECT_GT(ink.W(), measured.W() * 0.8f);
}

TEST_F(TextTest, AngleTurnsTheTextAndKeepsItAligned)
{
  const Image flat = DrawText("HHHHHH", IRECT(20, 10, 180, 90), ETextAlign::Centre, ETextVAlign::Middle);
  const Image turned = DrawText("HHHHHH", IRECT(20, 10, 180, 90), ETextAlign::Centre, ETextVAlign::Middle, 90.f);
  const IRECT a = flat.OpaqueBounds();
  const IRECT b = turned.OpaqueBounds();
  EXPECT_GT(a.W(), a.H() * 3.f);
  EXPECT_GT(b.H(), b.W() * 3.f);
  EXPECT_NEAR(b.H(), a.W(), 2.f);
  EXPECT_NEAR(b.CentreX(), 100.f, 2.f);
  EXPECT_NEAR(b.CentreY(), 50.f, 2.f);
}

TEST_F(TextTest, TextInAFontNeverLoadedDrawsNothing)
{
  const Image frame = DrawText("HHHH", IRECT(20, 20, 180, 80), ETextAlign::Left, ETextVAlign::Top, 0.f, "Missing");
  EXPECT_EQ(frame.CountOpaque(0), 0);
}

TEST_F(TextTest, FontBytesAreCopiedOnceAndServeEveryEditorUntilTheLastGoes)
{
  const int before = BytesFont::DataCopies();
  {
    HeadlessEditor first(mDelegate, 100, 40);
    ASSERT_TRUE(first.ui.LoadFont(kFont, KVOR_EDITOR_FONT));
    EXPECT_EQ(BytesFont::DataCopies(), before + 1);
    {
      HeadlessEditor second(mDelegate, 100, 40);
      ASSERT_TRUE(second.ui.LoadFont(kFont, KVOR_EDITOR_FONT));
      EXPECT_EQ(BytesFont::DataCopies(), before + 1) << "the second editor took the cached bytes";
      const IText text(20.f, COLOR_WHITE, kFont);
      second.ui.AttachControl(new DrawFuncControl(IRECT(0, 0, 100, 40), [&](Graphics& g, const IRECT& r) {
        g.DrawText(text, "HHH", r);
      }));
      second.Render();
      EXPECT_GT((Image{100, 40, second.Pixels()}).CountOpaque(), 20);
    }
    // The first editor's text still draws from the cached bytes after the second one went.
    const IText text(20.f, COLOR_WHITE, kFont);
    first.ui.AttachControl(new DrawFuncControl(IRECT(0, 0, 100, 40), [&](Graphics& g, const IRECT& r) {
      g.DrawText(text, "HHH", r);
    }));
    first.Render();
    EXPECT_GT((Image{100, 40, first.Pixels()}).CountOpaque(), 20);
  }
  // With no backend left the cache was emptied: the next editor copies the bytes again.
  HeadlessEditor third(mDelegate, 100, 40);
  ASSERT_TRUE(third.ui.LoadFont(kFont, KVOR_EDITOR_FONT));
  EXPECT_EQ(BytesFont::DataCopies(), before + 2);
}

TEST_F(TextTest, FontDataWithoutAUsableFaceIsRefusedAndNotKept)
{
  Open(100, 40);
  const std::vector<std::uint8_t> roboto = ReadBytes(KVOR_EDITOR_FONT);
  ASSERT_FALSE(roboto.empty());
  struct Case
  {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int faceIdx;
  };
  const std::vector<std::uint8_t> truncated(roboto.begin(), roboto.begin() + 1000);
  for (const Case& c : {Case{"no bytes", {}, 0}, Case{"no face asked for", roboto, -1},
                        Case{"face 1 of a single font", roboto, 1}, Case{"tables beyond the data", truncated, 0},
                        Case{"not a font", std::vector<std::uint8_t>(64, 0), 0}})
  {
    const PlatformFontPtr font = std::make_unique<ChosenFont>(c.bytes, c.faceIdx);
    EXPECT_FALSE(UI().LoadAPIFont(c.name, font)) << c.name;
    // Nothing was kept: a good font under the same id is taken afterwards.
    const PlatformFontPtr good = std::make_unique<ChosenFont>(roboto, 0);
    EXPECT_TRUE(UI().LoadAPIFont(c.name, good)) << c.name;
  }
  // A platform font without bytes to give.
  EXPECT_FALSE(UI().LoadAPIFont("empty", std::make_unique<PlatformFont>()));
}
