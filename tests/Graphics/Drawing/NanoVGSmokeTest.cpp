// Smoke test of NanoVG's OpenGL 3 renderer headless: a rect, a gradient and text drawn into a framebuffer, read back.
#include "DrawingImage.h"

#include "support/HeadlessGL.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"

#include <gtest/gtest.h>

namespace {

using plug::test::Image;
using plug::test::Pixel;

constexpr const char* kRobotoPath = KVOR_EDITOR_FONT;
constexpr int kWidth = 128;
constexpr int kHeight = 64;

class NanoVGSmoke : public plug::test::HeadlessGLTest
{
protected:
  void TearDown() override
  {
    if (mFramebuffer)
      nvgluDeleteFramebuffer(mFramebuffer);
    if (mContext)
      nvgDeleteGL3(mContext);
  }

  Pixel At(int x, int y) const { return mFrame.At(x, y); }

  NVGcontext* mContext = nullptr;
  NVGLUframebuffer* mFramebuffer = nullptr;
  Image mFrame;
};

} // namespace

TEST_F(NanoVGSmoke, DrawsRectGradientAndTextIntoAFramebuffer)
{
  mContext = nvgCreateGL3(NVG_ANTIALIAS); // as the backend makes it
  ASSERT_NE(mContext, nullptr) << "nvgCreateGL3 failed (shaders did not compile?)";
  const int font = nvgCreateFont(mContext, "Roboto", kRobotoPath);
  ASSERT_GE(font, 0) << "cannot load " << kRobotoPath << ": install fonts-roboto-unhinted (scripts/setup)";
  mFramebuffer = nvgluCreateFramebuffer(mContext, kWidth, kHeight, 0);
  ASSERT_NE(mFramebuffer, nullptr) << "nvgluCreateFramebuffer failed";

  nvgluBindFramebuffer(mFramebuffer);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  nvgBeginFrame(mContext, kWidth, kHeight, 1.0f);
  // Red rect on the left, a black-to-white gradient on the right, white text below.
  nvgBeginPath(mContext);
  nvgRect(mContext, 4, 4, 32, 24);
  nvgFillColor(mContext, nvgRGBA(255, 0, 0, 255));
  nvgFill(mContext);
  nvgBeginPath(mContext);
  nvgRect(mContext, 40, 4, 80, 24);
  const NVGcolor black = nvgRGBA(0, 0, 0, 255), white = nvgRGBA(255, 255, 255, 255);
  nvgFillPaint(mContext, nvgLinearGradient(mContext, 40, 0, 120, 0, black, white));
  nvgFill(mContext);
  nvgFontFaceId(mContext, font);
  nvgFontSize(mContext, 24);
  nvgTextAlign(mContext, NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
  nvgFillColor(mContext, white);
  nvgText(mContext, 6, 34, "KVOR", nullptr);
  nvgEndFrame(mContext);
  mFrame = Image{kWidth, kHeight, plug::test::ReadPixelsTopDown(kWidth, kHeight)};
  nvgluBindFramebuffer(nullptr);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Row 0 is the top: the rect sits near the top-left corner.
  const Pixel red = At(20, 16);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.b, 0);
  EXPECT_EQ(red.a, 255);
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{126, 1}, std::pair{20, 31}, std::pair{126, 62}})
    EXPECT_EQ(At(x, y).a, 0) << "nothing is drawn at " << x << ", " << y;

  // The gradient is grey, opaque, rises from black to white from left to right.
  int previous = -1;
  for (int x = 41; x < 120; ++x)
  {
    const Pixel p = At(x, 16);
    EXPECT_EQ(p.a, 255) << x;
    EXPECT_EQ(p.r, p.g) << x;
    EXPECT_EQ(p.g, p.b) << x;
    EXPECT_GE(p.r, previous) << x;
    previous = p.r;
  }
  EXPECT_LT(At(41, 16).r, 16);
  EXPECT_GT(At(118, 16).r, 239);
  EXPECT_NEAR(At(80, 16).r, 128, 8);

  // The text covers part of its box in white (premultiplied, so colour equals coverage) and nothing outside.
  int covered = 0;
  for (int y = 30; y < kHeight; ++y)
  {
    for (int x = 0; x < kWidth; ++x)
    {
      const Pixel p = At(x, y);
      EXPECT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a) << "text pixel not premultiplied white at " << x << ", " << y;
      if (p.a > 128)
      {
        ++covered;
        EXPECT_GE(x, 6) << "text left of its origin";
        EXPECT_GE(y, 34) << "text above its origin";
      }
    }
  }
  EXPECT_GT(covered, 150) << "the text left too few pixels";
  EXPECT_LT(covered, 1500) << "the text filled its whole box";
}
