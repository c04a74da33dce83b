// Turns SVG text into a document: walks the elements, keeps the style of each, and builds shapes and gradients.
#include "Graphics/SVG/SVGDocumentReader.h"

#include "Graphics/SVG/SVGStorage.h"

#include <cmath>

namespace plug {
namespace graphics {

namespace {

// The kind decides whether an element's shapes, and those of everything inside it, are built.
enum class EElement
{
  Container, // g and its kin: children draw
  Hidden,    // defs, clipPath, unknown elements ...: children never draw
  Shape,
  Gradient,
  Stop,
  Svg
};

// Matches exact, case-sensitive names; any other name, such as "defs", "text" or "PATH", is
// Hidden.
EElement Classify(std::string_view name)
{
  static constexpr std::string_view kContainers[] = {"g", "a", "switch"};
  static constexpr std::string_view kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
  for (std::string_view c : kContainers)
  {
    if (name == c)
      return EElement::Container;
  }
  for (std::string_view s : kShapes)
  {
    if (name == s)
      return EElement::Shape;
  }
  if (name == "linearGradient" || name == "radialGradient")
    return EElement::Gradient;
  if (name == "stop")
    return EElement::Stop;
  if (name == "svg")
    return EElement::Svg;
  return EElement::Hidden;
}

/** Pixels in one unit of the result; unknown and relative units mean pixels. */
double UnitPixels(const char* units, double dpi)
{
  // Null, unparsable, percent, em and ex units all fall back to pixels, because the result has no
  // viewport or font to measure them against.
  ESvgUnit unit = ESvgUnit::Px;
  if (!units || !ParseSvgUnit(units, unit) || unit == ESvgUnit::Percent || unit == ESvgUnit::Em ||
      unit == ESvgUnit::Ex)
    unit = ESvgUnit::Px;
  SVGUnitContext context;
  context.dpi = dpi;
  return SvgLengthToPixels(SVGLength{1.0, unit}, context, 0.0);
}

} // namespace

// A NaN, zero or negative dpi becomes 96, and mUnitPixels is computed from the corrected mDpi, not
// from the raw argument.
SVGDocumentReader::SVGDocumentReader(const char* units, float dpi)
  : mDpi(std::isfinite(dpi) && dpi > 0.0f ? dpi : 96.0)
  , mUnitPixels(UnitPixels(units, mDpi))
  , mStorage(std::make_unique<SVGImageStorage>())
{
}

SVGDocumentReader::~SVGDocumentReader() = default;

SVGUnitContext SVGDocumentReader::Units(const SVGStyle& style) const
{
  SVGUnitContext units;
  units.dpi = mDpi;
  units.fontSize = style.fontSize;
  // Percentages resolve against the viewBox size when the root has one, otherwise against the
  // root's width and height.
  units.viewportWidth = mViewport.hasViewBox ? mViewport.vbW : mViewport.width;
  units.viewportHeight = mViewport.hasViewBox ? mViewport.vbH : mViewport.height;
  return units;
}

NSVGimage* SVGDocumentReader::Parse(std::string_view text)
{
  SVGXmlReader reader(text);
  // Stops on failure, at the end of the text, or once the root element closes, so anything after
  // the root's end tag is never read. Text that ends with elements still open keeps what was read.
  while (!mFailed && !mRootClosed)
  {
    const SVGXmlReader::EEvent event = reader.Next();
    if (event == SVGXmlReader::EEvent::End)
      break;
    if (event == SVGXmlReader::EEvent::EndElement)
      EndElement(reader.Name());
    else
    {
      StartElement(reader.Name(), reader.Attributes());
      // StartElement may fail before pushing a frame; ending the element then would pop an open
      // ancestor of the same name instead.
      if (reader.SelfClosing() && !mFailed)
        EndElement(reader.Name());
    }
  }
  // On every early return mStorage and image free themselves; the storage passes to the image only
  // on success.
  if (mFailed || !mRootSeen)
    return nullptr;

  auto image = std::make_unique<NSVGimage>();
  SVGMatrix toImage;
  if (!RootTransform(toImage, image->width, image->height) || !Finish(toImage, *image))
    return nullptr;
  image->storage = mStorage.release();
  return image.release();
}

void SVGDocumentReader::StartElement(std::string_view name, const std::vector<SVGXmlAttribute>& attributes)
{
  const EElement kind = Classify(name);
  if (mStack.empty())
  {
    // Only the first element may open an empty stack, and it must be svg, or the whole parse
    // fails.
    if (mRootSeen || kind != EElement::Svg)
    {
      mFailed = !mRootSeen; // a document whose first element is not svg is no SVG document
      return;
    }
    mRootSeen = true;
    ReadRootAttributes(attributes);
  }
  // The root is frame 1, so with 128 frames open the 129th element fails the whole document, not
  // just that branch.
  if (static_cast<int>(mStack.size()) >= kSvgMaxDepth)
  {
    mFailed = true;
    return;
  }

  Frame frame;
  frame.name = std::string(name);
  if (!mStack.empty())
  {
    const Frame& parent = mStack.back();
    frame.style = parent.style.BeginChild();
    // A child renders only if its parent does and it is a container, svg or shape. A path inside
    // defs, a gradient or an unknown element therefore builds no shape, at any depth.
    frame.renders = parent.renders && (kind == EElement::Container || kind == EElement::Svg ||
                                       kind == EElement::Shape);
  }
  // Applied after inheriting, so the element's own attributes override what it inherited.
  ApplyStyle(frame, attributes);

  switch (kind)
  {
    case EElement::Svg:
    {
      if (mStack.empty())
        break; // the root: its sizing is read above
      // A nested svg element places its content at x, y (its own viewport is not modelled).
      const SVGUnitContext units = Units(frame.style);
      const SVGLengthAttributes lengths(attributes, units);
      frame.style.ctm =
        frame.style.ctm * SVGMatrix::Translate(lengths.Get("x", ESvgAxis::X), lengths.Get("y", ESvgAxis::Y));
      break;
    }
    case EElement::Shape:
      // Shapes are built when their start tag is read, in document order.
      if (frame.renders)
        AddShape(frame, name, attributes);
      break;
    case EElement::Gradient:
    {
      const std::string* id = FindSvgAttribute(attributes, "id");
      frame.gradient = mGradients.Add(id ? std::string_view(*id) : std::string_view(), name == "radialGradient");
      // A gradient that Add refuses fails the whole parse. A missing id is passed as an empty
      // name.
      if (!frame.gradient)
      {
        mFailed = true;
        return;
      }
      // Every attribute is offered to the gradient, including id and style.
      for (const SVGXmlAttribute& a : attributes)
        frame.gradient->attributes.ReadAttribute(a.name, a.value);
      break;
    }
    case EElement::Stop:
      // Only the directly enclosing frame is checked, so a stop inside a g inside a gradient is
      // dropped by AddStop.
      if (!mStack.empty())
        AddStop(mStack.back(), frame, attributes);
      break;
    case EElement::Container:
    case EElement::Hidden: break;
  }
  // Pushed for every kind, hidden ones included, so that their end tags find a matching frame.
  mStack.push_back(std::move(frame));
}

void SVGDocumentReader::EndElement(std::string_view name)
{
  // Unbalanced markup: an end tag closes the nearest open element of its name, and whatever is open inside it;
  // an end tag that matches nothing open is ignored.
  for (std::size_t i = mStack.size(); i-- > 0;)
  {
    // With svg, g and an unclosed path open, </g> resizes the stack to 1, dropping both path and
    // g. </svg> then empties it and marks the root closed.
    if (mStack[i].name == name)
    {
      mStack.resize(i);
      mRootClosed = mStack.empty();
      return;
    }
  }
}

void SVGDocumentReader::ApplyStyle(Frame& frame, const std::vector<SVGXmlAttribute>& attributes)
{
  // Computed once from the inherited style, so a font-size on the same element does not change how
  // its other em lengths convert.
  const SVGUnitContext units = Units(frame.style);
  const std::string* css = nullptr;
  for (const SVGXmlAttribute& a : attributes)
  {
    if (a.name == "style")
      css = &a.value;
    else if (a.name == "transform")
    {
      SVGMatrix m;
      // Transforms compose in attribute order; one that fails to parse is skipped and the rest
      // still apply.
      if (ParseSvgTransform(a.value, m))
        frame.style.ctm = frame.style.ctm * m;
    }
    else
      ApplySvgProperty(frame.style, a.name, a.value, units);
  }
  // The style attribute overrides presentation attributes wherever it is written.
  if (css)
    ApplySvgStyleAttribute(frame.style, *css, units);
}

void SVGDocumentReader::AddStop(Frame& parent, const Frame& stop, const std::vector<SVGXmlAttribute>& attributes)
{
  // Stops beyond kSvgMaxGradientStops, or under a frame with no gradient, are dropped without
  // failing.
  if (!parent.gradient || static_cast<int>(parent.gradient->stops.size()) >= kSvgMaxGradientStops)
    return;
  SVGGradientStop s;
  if (const std::string* offset = FindSvgAttribute(attributes, "offset"))
    ParseSvgFraction(*offset, s.offset);
  const SVGStyle& style = stop.style;
  s.color = style.stopCurrentColor ? style.currentColor : style.stopColor;
  // The colour's own alpha multiplies stop-opacity: rgba(0,0,0,0.5) with stop-opacity 0.5 gives
  // 0.25.
  s.alpha = s.color.alpha * style.stopOpacity;
  parent.gradient->stops.push_back(s);
}

void SVGDocumentReader::ReadRootAttributes(const std::vector<SVGXmlAttribute>& attributes)
{
  SVGUnitContext units;
  units.dpi = mDpi;
  const auto size = [&](const char* name, double& out) {
    SVGLength l;
    const std::string* v = FindSvgAttribute(attributes, name);
    // A percentage of the root has nothing to refer to here: the view box decides then.
    if (v && ParseSvgLength(*v, l) && l.unit != ESvgUnit::Percent)
    {
      const double px = SvgLengthToPixels(l, units, 0.0);
      if (px > 0.0 && std::isfinite(px))
        out = px;
    }
  };
  size("width", mViewport.width);
  size("height", mViewport.height);

  if (const std::string* vb = FindSvgAttribute(attributes, "viewBox"))
  {
    SVGScanner scan(*vb);
    double v[4] = {};
    bool ok = true;
    scan.SkipSpace();
    for (int i = 0; i < 4 && ok; ++i)
    {
      ok = scan.Number(v[i]);
      scan.SkipSeparator();
    }
    // Needs exactly four numbers with positive width and height: "0 0 100" and "0 0 -1 5" both
    // leave hasViewBox unset.
    if (ok && scan.AtEnd() && v[2] > 0.0 && v[3] > 0.0)
    {
      mViewport.hasViewBox = true;
      mViewport.vbX = v[0];
      mViewport.vbY = v[1];
      mViewport.vbW = v[2];
      mViewport.vbH = v[3];
    }
  }

  if (const std::string* par = FindSvgAttribute(attributes, "preserveAspectRatio"))
  {
    std::string_view text = *par;
    const auto contains = [&](std::string_view word) { return text.find(word) != std::string_view::npos; };
    if (contains("none"))
      mViewport.alignNone = true;
    else
    {
      // Words are found as substrings, case-sensitively: "xMinYMax" gives alignX 0 and alignY 2,
      // and a missing word means the middle, 1.
      mViewport.alignX = contains("xMin") ? 0 : contains("xMax") ? 2 : 1;
      mViewport.alignY = contains("YMin") ? 0 : contains("YMax") ? 2 : 1;
    }
    // slice is read on its own, so it is set even alongside "none".
    mViewport.slice = contains("slice");
  }
}

} // namespace graphics
} // namespace plug
