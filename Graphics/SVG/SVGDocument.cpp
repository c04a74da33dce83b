// SVG document: the entry points that parse SVG text into a document and free it.
#include "Graphics/SVG/SVGDocument.h"

#include "Graphics/SVG/SVGDocumentReader.h"
#include "Graphics/SVG/SVGStorage.h"

#include <cstring>
#include <exception>

using plug::graphics::kSvgMaxInputBytes;

NSVGimage* nsvgParse(char* input, const char* units, float dpi)
{
  if (!input)
    return nullptr;
  // Looks at most one byte past the limit, so an unterminated or huge buffer is not walked to its end.
  const std::size_t length = strnlen(input, kSvgMaxInputBytes + 1);
  if (length > kSvgMaxInputBytes)
    return nullptr;
  try
  {
    plug::graphics::SVGDocumentReader parser(units, dpi);
    return parser.Parse(std::string_view(input, length));
  }
  catch (const std::exception&)
  {
    return nullptr; // running out of memory is a failed parse, not an exception for the caller
  }
}

void nsvgDelete(NSVGimage* image)
{
  if (!image)
    return;
  delete image->storage;
  delete image;
}
