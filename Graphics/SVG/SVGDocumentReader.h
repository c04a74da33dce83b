// Turns SVG text into a document: walks the elements, keeps the style of each, and builds shapes and gradients.
#pragma once

#include "Graphics/SVG/SVGDocument.h"
#include "Graphics/SVG/SVGGradients.h"
#include "Graphics/SVG/SVGStyle.h"
#include "Graphics/SVG/SVGXml.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plug {
namespace graphics {

struct SVGSubpath;

/** One use: construct, then Parse once. */
class SVGDocumentReader
{
public:
  /** units and dpi as for nsvgParse. */
  SVGDocumentReader(const char* units, float dpi);
  ~SVGDocumentReader();

  SVGDocumentReader(const SVGDocumentReader&) = delete;
  SVGDocumentReader& operator=(const SVGDocumentReader&) = delete;

  /** The document of text, or null (see nsvgParse). The caller frees it with nsvgDelete. */
  NSVGimage* Parse(std::string_view text);

private:
  /** An open element. */
  struct Frame
  {
    std::string name;
    SVGStyle style;
    bool renders = true;                 // its shapes are drawn (not inside defs, clipPath, ...)
    SVGGradientDef* gradient = nullptr;  // a gradient element, whose stop children it collects
  };

  /** What a shape still needs once the whole document is known (gradients, the root's scaling). */
  struct ShapeRecord
  {
    NSVGshape* shape = nullptr;
    SVGPaintSpec fill, stroke;
    double fillOpacity = 1.0, strokeOpacity = 1.0;
    SVGMatrix ctm;
    double localBounds[4] = {};
  };

  /** The root svg element's sizing attributes. */
  struct Viewport
  {
    double width = 0.0, height = 0.0; // in pixels; 0 when not given
    bool hasViewBox = false;
    double vbX = 0.0, vbY = 0.0, vbW = 0.0, vbH = 0.0;
    int alignX = 1, alignY = 1;        // 0 min, 1 mid, 2 max
    bool alignNone = false, slice = false;
  };

  void StartElement(std::string_view name, const std::vector<SVGXmlAttribute>& attributes);
  void EndElement(std::string_view name);
  void ReadRootAttributes(const std::vector<SVGXmlAttribute>& attributes);
  void ApplyStyle(Frame& frame, const std::vector<SVGXmlAttribute>& attributes);
  void AddStop(Frame& parent, const Frame& stop, const std::vector<SVGXmlAttribute>& attributes);
  void AddShape(const Frame& frame, std::string_view name, const std::vector<SVGXmlAttribute>& attributes);
  void StoreShape(const Frame& frame, std::vector<SVGSubpath>& subpaths,
                  const std::vector<SVGXmlAttribute>& attributes);
  SVGUnitContext Units(const SVGStyle& style) const;
  /** The root user space to image coordinates, and the image size, from the viewport and content bounds; false
   * when the size is beyond float's range. */
  bool RootTransform(SVGMatrix& toImage, float& width, float& height) const;
  /** Scales every shape into image coordinates, resolves gradient paints and links the shape list into image;
   * false when the gradient paints need more stops than the limit. */
  bool Finish(const SVGMatrix& toImage, NSVGimage& image);
  /** A stop list in the document's storage, shared with every paint of equal stops. */
  NSVGgradientStop* StoreStops(std::vector<NSVGgradientStop>&& stops);

  double mDpi;
  double mUnitPixels; // pixels per unit of the result
  std::unique_ptr<SVGImageStorage> mStorage;
  std::vector<Frame> mStack;
  std::deque<ShapeRecord> mShapes; // a deque: records are large and never move
  SVGGradientTable mGradients;
  Viewport mViewport;
  std::size_t mPointCount = 0;
  std::size_t mPaintStops = 0;
  std::unordered_map<std::string, NSVGgradientStop*> mStopLists; // by the bytes of the stops
  bool mRootSeen = false;
  bool mRootClosed = false;
  bool mFailed = false;
};

} // namespace graphics
} // namespace plug
