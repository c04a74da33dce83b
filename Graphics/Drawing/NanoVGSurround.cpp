// NanoVG surround: the panel's own tone, for the part of a window that is larger than the panel.
#include "Graphics/Drawing/NanoVGInternal.h"

// GL prototypes first: NanoVG's GL headers use them without including them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl_utils.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plug {
namespace graphics {

namespace {

/** The median of each channel over the opaque pixels (alpha at least a half) of RGBA bytes; false when there
 * are none. The panel's surface covers most of it, so its tone wins over the controls and the legends. */
bool MedianTone(const std::vector<uint8_t>& rgba, IColor& tone)
{
  std::array<std::array<uint32_t, 256>, 3> counts{};
  uint32_t opaque = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
  {
    if (rgba[i + 3] < 128)
      continue;
    ++opaque;
    for (size_t c = 0; c < 3; ++c)
      ++counts[c][rgba[i + c]];
  }
  if (opaque == 0)
    return false;
  int median[3] = {};
  for (size_t c = 0; c < 3; ++c)
  {
    uint32_t seen = 0;
    int value = 0;
    while (value < 255 && (seen += counts[c][static_cast<size_t>(value)]) <= opaque / 2)
      ++value;
    median[c] = value;
  }
  tone = IColor(255, median[0], median[1], median[2]);
  return true;
}

} // namespace

bool GraphicsNanoVG::SurroundTone(IColor& tone)
{
  if (!mSurroundToneKnown && mMainFBO && mMainWidth > 0 && mMainHeight > 0)
  {
    // Read once per main framebuffer, after its first frame: the first frame after it is made draws every control.
    std::vector<uint8_t> pixels(static_cast<size_t>(mMainWidth) * static_cast<size_t>(mMainHeight) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mMainFBO->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mMainWidth, mMainHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    mSurroundToneKnown = MedianTone(pixels, mSurroundTone);
  }
  if (mSurroundToneKnown)
    tone = mSurroundTone;
  return mSurroundToneKnown;
}

} // namespace graphics
} // namespace plug
