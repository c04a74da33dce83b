// libFuzzer target: arbitrary bytes as SVG text through the parser; every document is checked, then freed.
#include "Graphics/SVG/SVGDocument.h"
#include "fuzz/SvgDocumentCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The parser reads NUL-terminated text (an embedded NUL ends it), so the bytes get a terminator of their own.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  // Units and resolution vary with the input, so that unit scaling is exercised too.
  static const char* const kUnits[] = {"px", "mm", "in", "pt"};
  NSVGimage* image = nsvgParse(text.data(), kUnits[size % 4], size % 2 ? 96.0f : 72.0f);
  const std::string problem = plug::fuzz::CheckSvgDocument(image);
  if (!problem.empty())
  {
    std::fprintf(stderr, "unsound SVG document: %s\n", problem.c_str());
    std::abort();
  }
  nsvgDelete(image);
  return 0;
}
