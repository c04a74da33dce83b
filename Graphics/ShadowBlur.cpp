// ShadowBlur: the separable Gaussian on bytes that softens a layer's alpha into the mask of its drop shadow.
#include "Graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

ShadowBlur::ShadowBlur(float size)
{
  const float s = std::max(1.f, size + 1.f);
  const int taps = static_cast<int>(std::ceil(s));
  mWeights.resize(static_cast<size_t>(taps));
  for (int i = 0; i < taps; ++i)
  {
    const double d = static_cast<double>(i);
    const double w = std::exp(-d * d * 4.5 / (static_cast<double>(s) * s)) * 255.0;
    mWeights[static_cast<size_t>(i)] = static_cast<int>(std::lround(w));
    mNorm += i == 0 ? mWeights[0] : 2 * mWeights[static_cast<size_t>(i)];
  }
}

void ShadowBlur::BlurLine(const uint8_t* in, std::ptrdiff_t inStep, int n, uint8_t* out, std::ptrdiff_t outStep) const
{
  const int k = Taps();
  const int window = 2 * k - 1;
  const auto at = [&](int i) { return static_cast<int64_t>(in[i * inStep]); };

  // Where every sample under the kernel is the same value the result is that value: a run of equal samples that
  // ends at the window's right edge and covers the whole window is copied without summing.
  int run = 0;
  int64_t runValue = -1;
  const auto extendRun = [&](int e) {
    const int64_t v = at(e);
    run = v == runValue ? std::min(run + 1, window) : 1;
    runValue = v;
  };
  for (int e = 0; e < k - 1 && e < n; ++e)
    extendRun(e);

  for (int x = 0; x < n; ++x)
  {
    const int right = x + k - 1;
    if (right < n)
      extendRun(right);
    uint8_t result;
    if (right < n && run >= window)
    {
      result = static_cast<uint8_t>(runValue);
    }
    else
    {
      int64_t sum = mWeights[0] * at(x);
      for (int i = 1; i < k; ++i)
      {
        int64_t pair = 0;
        if (x - i >= 0)
          pair += at(x - i);
        if (x + i < n)
          pair += at(x + i);
        sum += mWeights[static_cast<size_t>(i)] * pair;
      }
      result = static_cast<uint8_t>(std::min<int64_t>(255, sum / mNorm));
    }
    out[x * outStep] = result;
  }
}

void ShadowBlur::Apply(uint8_t* pixels, int width, int height, int alphaIdx) const
{
  if (!pixels || width <= 0 || height <= 0 || alphaIdx < 0 || alphaIdx > 3)
    return;
  const std::ptrdiff_t w = width;
  const std::ptrdiff_t h = height;
  // Rows into a transposed scratch image of alpha only (height wide, width high), then its rows (the image's
  // columns) back into the alpha bytes, transposed again.
  std::vector<uint8_t> scratch(static_cast<size_t>(w * h));
  for (std::ptrdiff_t y = 0; y < h; ++y)
    BlurLine(pixels + y * w * 4 + alphaIdx, 4, width, scratch.data() + y, h);
  for (std::ptrdiff_t x = 0; x < w; ++x)
    BlurLine(scratch.data() + x * h, 1, height, pixels + x * 4 + alphaIdx, w * 4);
}

} // namespace graphics
} // namespace plug
