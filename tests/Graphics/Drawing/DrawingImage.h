// Images of the drawing tests: pixels read back, PNG files, generated frame strips and golden images.
#pragma once

#include "Graphics/IRECT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace plug {
namespace test {

/** One pixel as read back: premultiplied RGBA. */
struct Pixel
{
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;

  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  /** Each channel within tolerance of o's. */
  bool Near(const Pixel& o, int tolerance) const;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p);

// Opaque colours and nothing, as read back.
inline const Pixel kRed{255, 0, 0, 255};
inline const Pixel kGreen{0, 255, 0, 255};
inline const Pixel kBlue{0, 0, 255, 255};
inline const Pixel kWhite{255, 255, 255, 255};
inline const Pixel kClear{0, 0, 0, 0};

/** RGBA pixels, top row first. */
struct Image
{
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> data;

  Pixel At(int x, int y) const;
  void Set(int x, int y, const Pixel& p);
  /** Pixels with alpha above the threshold, and the box they span (empty when there are none). */
  int CountOpaque(int threshold = 128) const;
  graphics::IRECT OpaqueBounds(int threshold = 128) const;
};

// ---- PNG files ----

/** The image as PNG bytes; empty when it cannot be encoded. */
std::vector<std::uint8_t> EncodePng(const Image& image);
bool WritePng(const std::string& path, const Image& image);
/** False, image untouched, when the file is missing or not a PNG. */
bool ReadPng(const std::string& path, Image& image);

/** A frame strip of n frames of w × h stacked vertically (or side by side), frame k (from 0) filled with
 * colour(k), fully opaque. */
Image StripImage(int w, int h, int n, bool horizontal, const std::function<Pixel(int frame)>& colour);

/** The image against the committed golden PNG of that name. Channels may differ by a small tolerance, and a
 * small share of pixels by more (a Mesa point release may move an antialiased edge). With KVOR_REGENERATE_GOLDEN
 * set in the environment, the golden file is written from the image instead. */
::testing::AssertionResult MatchesGolden(const Image& image, const std::string& name);

} // namespace test
} // namespace plug
