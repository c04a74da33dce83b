// PNG decoding for tests through stb_image, kept inside this library.
#include "support/PngImage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace kvor::test {

Rgba8 PngImage::At(int x, int y) const
{
  // Pixels are stored row-major at 4 bytes each: with a width of 10, pixel (2, 1) starts at byte
  // (1*10+2)*4 = 48. There is no bounds check.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

PngImage ReadPng(const std::string& path)
{
  PngImage image;
  // The last argument, 4, makes stb_image expand every pixel to RGBA, while fileChannels receives
  // the file's own channel count.
  stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &image.fileChannels, 4);
  if (!data)
    return {};
  image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

} // namespace kvor::test
