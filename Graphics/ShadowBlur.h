// ShadowBlur: the separable Gaussian on bytes that softens a layer's alpha into the mask of its drop shadow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plug {
namespace graphics {

/** A symmetric kernel of whole-byte weights, run over the rows and then the columns of an image's alpha bytes.
 * Integer arithmetic throughout, so that the same pixels give the same shadow everywhere. */
class ShadowBlur
{
public:
  /** size: the blur in device pixels. The kernel spans s = max(1, size + 1) pixels: ceil(s) taps of weight
   * round(exp(-i² × 4.5 / s²) × 255). */
  explicit ShadowBlur(float size);

  int Taps() const { return static_cast<int>(mWeights.size()); }
  const std::vector<int>& Weights() const { return mWeights; }
  /** The sum of the whole kernel: the centre tap once, every other tap twice. */
  int64_t Norm() const { return mNorm; }

  /** Blurs the alpha byte (at alphaIdx within each 4-byte pixel) of a width × height image in place; the colour
   * bytes stay. Taps beyond a line's ends count as 0, so alpha fades toward the edges of the image. */
  void Apply(uint8_t* pixels, int width, int height, int alphaIdx) const;

  /** One line of n samples, read every inStep bytes from in and written every outStep bytes to out. */
  void BlurLine(const uint8_t* in, std::ptrdiff_t inStep, int n, uint8_t* out, std::ptrdiff_t outStep) const;

private:
  std::vector<int> mWeights;
  int64_t mNorm = 0;
};

} // namespace graphics
} // namespace plug
