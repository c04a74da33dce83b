// A forgiving pull reader for the XML of SVG files: elements with their attributes, nothing else.
#pragma once

#include "Graphics/SVG/SVGNumber.h"

#include <string>
#include <string_view>
#include <vector>

namespace plug {
namespace graphics {

struct SVGXmlAttribute
{
  std::string_view name;
  std::string value; // entities decoded
};

/**
 * Yields start and end tags in document order. Comments, processing instructions, the document type, CDATA
 * sections and text are skipped. Markup cut off by the end of the text ends the reading (the cut tag is not
 * reported). It never reads past the text it was given.
 */
class SVGXmlReader
{
public:
  enum class EEvent
  {
    StartElement,
    EndElement,
    End
  };

  explicit SVGXmlReader(std::string_view text) : mText(text) {}

  EEvent Next();

  /** The element's name without an "svg:" prefix. */
  std::string_view Name() const { return mName; }
  /** The start tag's attributes in the order written, at most kSvgMaxAttributes. */
  const std::vector<SVGXmlAttribute>& Attributes() const { return mAttributes; }
  /** The start tag closed itself ("<rect/>"): no end tag follows. */
  bool SelfClosing() const { return mSelfClosing; }

private:
  bool SkipPast(std::string_view terminator);
  bool SkipDeclaration();
  std::string_view ReadName();
  bool ReadAttributes();
  EEvent Stop();

  std::string_view mText;
  std::size_t mPos = 0;
  std::string_view mName;
  std::vector<SVGXmlAttribute> mAttributes;
  bool mSelfClosing = false;
};

/** The value of the attribute called name (the last one when written twice), or null. */
const std::string* FindSvgAttribute(const std::vector<SVGXmlAttribute>& attributes, std::string_view name);

/** Reads length attributes of one element (x, width, r ...) as pixels. */
class SVGLengthAttributes
{
public:
  SVGLengthAttributes(const std::vector<SVGXmlAttribute>& attributes, const SVGUnitContext& units)
    : mAttributes(attributes), mUnits(units)
  {
  }

  /** The attribute's length, percentages taken along axis; false when it is missing or malformed. */
  bool Get(const char* name, ESvgAxis axis, double& out) const;
  /** The attribute's length, or 0 when it is missing or malformed. */
  double Get(const char* name, ESvgAxis axis) const;

private:
  const std::vector<SVGXmlAttribute>& mAttributes;
  const SVGUnitContext& mUnits;
};

/** XML character and entity references (&amp; &lt; &gt; &quot; &apos; &#N; &#xN;) replaced; others kept. */
std::string DecodeSvgXmlText(std::string_view text);

} // namespace graphics
} // namespace plug
