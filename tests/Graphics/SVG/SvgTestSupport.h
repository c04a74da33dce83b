// Helpers for the SVG parser tests: parse text into an owned document and list its shapes and paths.
#pragma once

#include "Graphics/SVG/SVGDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace plug {
namespace test {


struct ImageDeleter
{
  void operator()(NSVGimage* image) const { ::nsvgDelete(image); }
};
using Image = std::unique_ptr<NSVGimage, ImageDeleter>;

/** Parses a copy of text (the parser takes a writable buffer). */
inline Image Parse(const std::string& text, const char* units = "px", float dpi = 96.0f)
{
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return Image(::nsvgParse(buffer.data(), units, dpi));
}

/** An svg root of 100 by 100 around body. */
inline std::string Doc(const std::string& body)
{
  return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>";
}

inline std::vector<const NSVGshape*> Shapes(const NSVGimage* image)
{
  std::vector<const NSVGshape*> out;
  for (const NSVGshape* s = image ? image->shapes : nullptr; s; s = s->next)
    out.push_back(s);
  return out;
}

inline std::vector<const NSVGpath*> Paths(const NSVGshape* shape)
{
  std::vector<const NSVGpath*> out;
  for (const NSVGpath* p = shape ? shape->paths : nullptr; p; p = p->next)
    out.push_back(p);
  return out;
}

/** The on-curve points of a path (its start and every segment's end), as x, y pairs. */
inline std::vector<float> Anchors(const NSVGpath* path)
{
  std::vector<float> out;
  for (int i = 0; i < path->npts; i += 3)
  {
    out.push_back(path->pts[i * 2]);
    out.push_back(path->pts[i * 2 + 1]);
  }
  return out;
}

} // namespace test
} // namespace plug
