// Images of the drawing tests: pixels read back, PNG files, generated frame strips and golden images.
#include "DrawingImage.h"

// This program also links NanoVG, which defines some stb_image functions of its own, and the other units see
// stb_image's declarations: the decoder and encoder here are static, and nothing else includes them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace plug {
namespace test {

using graphics::IRECT;

// The bound is inclusive on each channel, so a tolerance of 0 is the same as ==.
bool Pixel::Near(const Pixel& o, int tolerance) const
{
  return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance &&
         std::abs(a - o.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Rows are stored one after another with 4 bytes per pixel: with width 10, pixel (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92; the index is computed in size_t so that large images do not overflow
// int.
Pixel Image::At(int x, int y) const
{
  const std::uint8_t* p = &data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, const Pixel& p)
{
  // Each channel is cast to a byte, so values are expected in 0..255.
  std::uint8_t* q = &data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  q[0] = static_cast<std::uint8_t>(p.r);
  q[1] = static_cast<std::uint8_t>(p.g);
  q[2] = static_cast<std::uint8_t>(p.b);
  q[3] = static_cast<std::uint8_t>(p.a);
}

int Image::CountOpaque(int threshold) const
{
  int count = 0;
  // Starting at 3 and stepping by 4 visits only alpha bytes; the comparison is strict, so
  // threshold 0 counts every pixel with any alpha at all.
  for (size_t i = 3; i < data.size(); i += 4)
    count += data[i] > threshold ? 1 : 0;
  return count;
}

IRECT Image::OpaqueBounds(int threshold) const
{
  // The bounds start inverted so the first pixel found sets all four; right and bottom are
  // exclusive, so a lone pixel at (2, 3) gives (2, 3, 3, 4).
  int l = width, t = height, r = -1, b = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (At(x, y).a > threshold)
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  // r stays -1 only when no pixel passes the threshold.
  return r < 0 ? IRECT() : IRECT(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                                 static_cast<float>(b));
}

// ---- PNG files ----

std::vector<std::uint8_t> EncodePng(const Image& image)
{
  int size = 0;
  // The row stride is width * 4; the encoder returns a null pointer when it fails, which leaves
  // the byte vector empty.
  unsigned char* png = stbi_write_png_to_mem(image.data.data(), image.width * 4, image.width, image.height, 4, &size);
  std::vector<std::uint8_t> bytes;
  if (png)
    bytes.assign(png, png + size);
  STBIW_FREE(png);
  return bytes;
}

bool WritePng(const std::string& path, const Image& image)
{
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.data.data(), image.width * 4) != 0;
}

bool ReadPng(const std::string& path, Image& image)
{
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes every PNG come back as RGBA, whatever it holds in the file.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels)
    return false;
  image.width = w;
  image.height = h;
  // The pixels are copied before the decoder's buffer is freed.
  image.data.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

Image StripImage(int w, int h, int n, bool horizontal, const std::function<Pixel(int frame)>& colour)
{
  // A horizontal strip is n frames wide, a vertical one n frames tall; frame k is x / w or y / h,
  // so with w = 10, x = 25 belongs to frame 2.
  Image image{horizontal ? w * n : w, horizontal ? h : h * n, {}};
  image.data.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.Set(x, y, colour(horizontal ? x / w : y / h));
  return image;
}

::testing::AssertionResult MatchesGolden(const Image& image, const std::string& name)
{
  // Per channel: a Mesa point release may round an edge differently; more than this is a different picture.
  constexpr int kTolerance = 8;
  // At most 0.2 % of pixels may differ by more than the tolerance: at 171 x 596 (101916 pixels),
  // 203 may, and 204 fail.
  constexpr double kShareAllowedOff = 0.002;
  const std::string path = std::string(KVOR_GOLDEN_DIR) + "/" + name + ".png";

  // Any non-empty value switches from comparing to writing the golden file.
  const char* regenerate = std::getenv("KVOR_REGENERATE_GOLDEN");
  if (regenerate && *regenerate)
  {
    if (!WritePng(path, image))
      return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }

  Image golden;
  if (!ReadPng(path, golden))
    return ::testing::AssertionFailure() << "no golden image " << path
                                         << " (make it with scripts/regenerate-golden, then look at it)";
  // Sizes are checked first, so the loop below reads both images within range.
  if (golden.width != image.width || golden.height != image.height)
    return ::testing::AssertionFailure() << name << ": " << image.width << " x " << image.height
                                         << " against a golden image of " << golden.width << " x " << golden.height;
  int off = 0;
  int worst = 0;
  std::ostringstream first;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
    {
      const Pixel a = image.At(x, y);
      const Pixel b = golden.At(x, y);
      // A pixel's difference is the largest of its four channel differences.
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      worst = std::max(worst, d);
      // The post-increment is 0 only for the first pixel over the tolerance, so only that pixel's
      // place and colours are reported, while off counts them all.
      if (d > kTolerance && off++ == 0)
        first << " first at (" << x << ", " << y << "): " << a << " against " << b;
    }
  const double share = static_cast<double>(off) / (static_cast<double>(image.width) * image.height);
  if (share > kShareAllowedOff)
    return ::testing::AssertionFailure() << name << ": " << off << " pixels differ by more than " << kTolerance
                                         << " (largest " << worst << ")" << first.str();
  return ::testing::AssertionSuccess();
}

} // namespace test
} // namespace plug
