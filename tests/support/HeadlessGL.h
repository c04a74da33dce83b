// An OpenGL 3.3 core context with no window or display (EGL on Mesa's surfaceless platform) for tests that draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plug {
namespace test {

/**
 * An OpenGL 3.3 core context on the process's surfaceless EGL display (made on first use and kept until the
 * process ends), current on the calling thread once constructed. Drawing goes to framebuffer objects. Mesa's
 * shader cache is switched off (unless the environment says otherwise) so that tests write nothing to the user's
 * cache folder.
 */
class HeadlessGLContext
{
public:
  HeadlessGLContext();
  ~HeadlessGLContext();

  HeadlessGLContext(const HeadlessGLContext&) = delete;
  HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

  /** The context exists; otherwise Error says why. */
  bool Ok() const { return mError.empty(); }
  const std::string& Error() const { return mError; }
  /** Makes the context current on the calling thread again. */
  bool MakeCurrent();
  /** GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)". */
  std::string Renderer() const;

private:
  void* mDisplay = nullptr;
  void* mContext = nullptr;
  std::string mError;
};

/** RGBA pixels of the bound read framebuffer, width × height × 4 bytes, top row first (GL reads bottom-up). */
std::vector<std::uint8_t> ReadPixelsTopDown(int width, int height);

/** A framebuffer object with RGBA8 colour and an 8-bit stencil, standing in for a window's framebuffer: the
 * context must be current when it is made, read and deleted. */
class GLRenderTarget
{
public:
  GLRenderTarget(int width, int height);
  ~GLRenderTarget();

  GLRenderTarget(const GLRenderTarget&) = delete;
  GLRenderTarget& operator=(const GLRenderTarget&) = delete;

  /** The framebuffer is complete. */
  bool Ok() const { return mComplete; }
  unsigned Name() const { return mFramebuffer; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  /** Its pixels, top row first. */
  std::vector<std::uint8_t> Read() const;

private:
  int mWidth;
  int mHeight;
  unsigned mFramebuffer = 0;
  unsigned mRenderbuffers[2] = {};
  bool mComplete = false;
};

/**
 * Fixture for tests that need GL: the suite shares one context, current in each test. When no context can be
 * made every test of the suite fails with the reason; none is skipped.
 */
class HeadlessGLTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

private:
  static std::unique_ptr<HeadlessGLContext> sContext;
};

} // namespace test
} // namespace plug
