// What the editor's layout expects of each bitmap file: frame size, frames stacked vertically, resolution variants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tools/artwork/Artwork.h"

namespace kvor::test {

struct ExpectedBitmap
{
  const char* file;
  int frameWidth; // user-interface units
  int frameHeight;
  int frames;
};

inline constexpr ExpectedBitmap kExpectedBitmaps[] = {
  {"BG.png", 171, 596, 1},   {"SKNOB.png", 58, 58, 61}, {"BKNOB.png", 71, 71, 61},
  {"OVER.png", 40, 20, 2},   {"BY.png", 40, 24, 2},     {"NEEDLE.png", 119, 56, 61},
};

inline constexpr int kResolutionScales[] = {1, 2, 3};

/** The expectation for a file; a test failure (and the first entry) when there is none. */
inline const ExpectedBitmap& ExpectedBitmapOf(std::string_view file)
{
  for (const ExpectedBitmap& bitmap : kExpectedBitmaps)
    if (file == bitmap.file)
      return bitmap;
  ADD_FAILURE() << "no expectation for " << file;
  return kExpectedBitmaps[0];
}

/** Every file name the resources hold: each bitmap at each scale. */
inline std::vector<std::string> ExpectedFileNames()
{
  std::vector<std::string> names;
  for (const ExpectedBitmap& bitmap : kExpectedBitmaps)
    for (int scale : kResolutionScales)
      names.push_back(kvor::artwork::ScaledFileName(bitmap.file, scale));
  return names;
}

} // namespace kvor::test
