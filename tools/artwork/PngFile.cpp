// PNG encoding through stb_image_write (its own deflate, so the bytes depend on nothing but the pixels).
#include "tools/artwork/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kvor::artwork {

bool WritePng(const Canvas& canvas, const std::string& path, std::string& error)
{
  if (canvas.Width() <= 0 || canvas.Height() <= 0)
  {
    error = "nothing to write to " + path;
    return false;
  }
  const std::vector<uint8_t> pixels = canvas.ToRGBA8();
  if (!stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, pixels.data(), canvas.Width() * 4))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace kvor::artwork
