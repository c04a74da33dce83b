// Decoded PNG files for tests: RGBA pixels with their size and the file's own channel count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvor::test {

struct Rgba8
{
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

struct PngImage
{
  int width = 0;
  int height = 0;
  int fileChannels = 0; // as stored in the file; the pixels are always expanded to RGBA
  std::vector<uint8_t> pixels;

  bool Empty() const { return pixels.empty(); }
  Rgba8 At(int x, int y) const;
};

/** Reads a PNG file; an empty image when it cannot be read or decoded. */
PngImage ReadPng(const std::string& path);

} // namespace kvor::test
