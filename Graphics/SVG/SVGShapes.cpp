// The shape elements of an SVG document (path, rect, circle, ellipse, line, polyline, polygon) turned into shapes.
#include "Graphics/SVG/SVGNumber.h"
#include "Graphics/SVG/SVGOutline.h"
#include "Graphics/SVG/SVGDocumentReader.h"
#include "Graphics/SVG/SVGPathData.h"
#include "Graphics/SVG/SVGStorage.h"

#include <algorithm>
#include <cstring>

namespace plug {
namespace graphics {

namespace {

// Adds nothing when width or height is not positive; the negated test also rejects NaN. Radii fall
// back on each other before clamping, so they can end up different: rx 5 alone on a 8 by 20
// rectangle gives ry 5, then rx min(5, 4) = 4 and ry min(5, 10) = 5.
void BuildRect(const SVGLengthAttributes& g, SVGOutline& out)
{
  const double w = g.Get("width", ESvgAxis::X), h = g.Get("height", ESvgAxis::Y);
  if (!(w > 0.0) || !(h > 0.0))
    return; // a rectangle without area is not drawn
  double rx = -1.0, ry = -1.0;
  // A radius counts as given only when Get reports it and it is not negative, so a negative rx is
  // treated as absent and may take ry's value.
  const bool hasRx = g.Get("rx", ESvgAxis::X, rx) && rx >= 0.0;
  const bool hasRy = g.Get("ry", ESvgAxis::Y, ry) && ry >= 0.0;
  // One radius given stands for both; each is at most half the side.
  if (!hasRx)
    rx = hasRy ? ry : 0.0;
  if (!hasRy)
    ry = hasRx ? rx : 0.0;
  AddSvgRect(out, g.Get("x", ESvgAxis::X), g.Get("y", ESvgAxis::Y), w, h, std::min(rx, w * 0.5),
             std::min(ry, h * 0.5));
}

// A circle takes one radius r measured on ESvgAxis::Other; an ellipse copies a missing rx or ry
// from the other one.
void BuildEllipse(const SVGLengthAttributes& g, bool circle, SVGOutline& out)
{
  double rx = 0.0, ry = 0.0;
  if (circle)
    rx = ry = g.Get("r", ESvgAxis::Other);
  else
  {
    const bool hasRx = g.Get("rx", ESvgAxis::X, rx);
    const bool hasRy = g.Get("ry", ESvgAxis::Y, ry);
    if (!hasRx)
      rx = ry;
    if (!hasRy)
      ry = rx;
  }
  // Any radius that is zero, negative or NaN draws nothing; unlike in BuildRect, a negative radius
  // is not replaced here.
  if (!(rx > 0.0) || !(ry > 0.0))
    return;
  AddSvgEllipse(out, g.Get("cx", ESvgAxis::X), g.Get("cy", ESvgAxis::Y), rx, ry);
}

/** The points attribute: coordinate pairs up to the first error; an odd last number is dropped. */
void BuildPoly(const std::string* points, bool closed, SVGOutline& out)
{
  // Without a points attribute no sub-path is started, so a polygon is not closed either.
  if (!points)
    return;
  SVGScanner scan(*points);
  scan.SkipSpace();
  bool first = true;
  while (!scan.AtEnd() && !out.OverBudget())
  {
    double x = 0.0, y = 0.0;
    // A number that fails to parse ends the list, and an x with no y after it is dropped with the
    // rest.
    if (!scan.Number(x))
      break;
    scan.SkipSeparator();
    if (!scan.Number(y))
      break;
    scan.SkipSeparator();
    // The first pair starts the sub-path and each later pair adds a line; a single pair makes no
    // segment, so Finish drops it.
    if (first)
      out.MoveTo(x, y);
    else
      out.LineTo(x, y);
    first = false;
  }
  // Only polygon closes, adding the line from the last point back to the first.
  if (closed)
    out.Close();
}

} // namespace

// The outline's budget is what remains of the document-wide point limit, so a shape stops as soon
// as the document total would pass kSvgMaxPoints.
void SVGDocumentReader::AddShape(const Frame& frame, std::string_view name, const std::vector<SVGXmlAttribute>& attributes)
{
  const SVGUnitContext units = Units(frame.style);
  const SVGLengthAttributes g(attributes, units);
  SVGOutline outline(kSvgMaxPoints - mPointCount);
  if (name == "path")
  {
    // A path without d adds nothing; the result of ParseSvgPathData is ignored, so the part read
    // before an error is still kept.
    if (const std::string* d = FindSvgAttribute(attributes, "d"))
      ParseSvgPathData(*d, outline);
  }
  else if (name == "rect")
    BuildRect(g, outline);
  else if (name == "circle" || name == "ellipse")
    BuildEllipse(g, name == "circle", outline);
  else if (name == "line")
  {
    // A line element always gives one segment, even when both ends are the same point.
    outline.MoveTo(g.Get("x1", ESvgAxis::X), g.Get("y1", ESvgAxis::Y));
    outline.LineTo(g.Get("x2", ESvgAxis::X), g.Get("y2", ESvgAxis::Y));
  }
  else
    BuildPoly(FindSvgAttribute(attributes, "points"), name == "polygon", outline);

  // Going over the point budget marks the whole document failed, and the partial outline is not
  // stored.
  if (outline.OverBudget())
  {
    mFailed = true;
    return;
  }
  std::vector<SVGSubpath> subpaths = outline.Finish();
  // Shapes with no segment are skipped without error and use none of the point or shape counts.
  if (subpaths.empty())
    return;
  if (mShapes.size() >= kSvgMaxShapes)
  {
    mFailed = true;
    return;
  }
  // Points are counted only once the shape is actually stored.
  mPointCount += outline.PointCount();
  StoreShape(frame, subpaths, attributes);
}

void SVGDocumentReader::StoreShape(const Frame& frame, std::vector<SVGSubpath>& subpaths,
                           const std::vector<SVGXmlAttribute>& attributes)
{
  const SVGStyle& style = frame.style;
  // The shape lives in a deque, so the record's pointer to it and the path links stay valid as
  // more shapes are added.
  NSVGshape& shape = mStorage->shapes.emplace_back(); // value-initialised: all zero
  if (const std::string* id = FindSvgAttribute(attributes, "id"))
    std::strncpy(shape.id, id->c_str(), sizeof(shape.id) - 1);

  ShapeRecord record;
  record.shape = &shape;
  record.ctm = style.ctm;
  record.fill = style.fill;
  record.stroke = style.stroke;
  record.fillOpacity = style.fillOpacity;
  record.strokeOpacity = style.strokeOpacity;
  // A zero, negative or NaN width turns the stroke off, even when a stroke paint was set.
  if (!(style.strokeWidth > 0.0))
    record.stroke.kind = SVGPaintSpec::EKind::None; // a stroke without width draws nothing

  // Points go into the root's user space now; the root's scaling follows when the document is complete.
  NSVGpath* previous = nullptr;
  bool firstPath = true;
  for (SVGSubpath& sub : subpaths)
  {
    double bounds[4];
    SvgPathBounds(sub.pts.data(), sub.PointCount(), bounds);
    // localBounds unite the exact curve bounds of every sub-path in the element's own coordinates,
    // before the ctm; the first sub-path's bounds are copied.
    UniteSvgBounds(record.localBounds, bounds, firstPath);
    firstPath = false;

    // The vector is sized once and never resized, so the pointer that path.pts takes to its data
    // stays valid.
    std::vector<float>& pts = mStorage->points.emplace_back(sub.pts.size());
    for (std::size_t i = 0; i + 1 < sub.pts.size(); i += 2)
    {
      // Both coordinates are read from the original pair before either is stored, so the matrix
      // sees the untransformed point.
      pts[i] = SvgToFloat(style.ctm.X(sub.pts[i], sub.pts[i + 1]));
      pts[i + 1] = SvgToFloat(style.ctm.Y(sub.pts[i], sub.pts[i + 1]));
    }
    NSVGpath& path = mStorage->paths.emplace_back();
    path.pts = pts.data();
    path.npts = static_cast<int>(sub.PointCount());
    path.closed = sub.closed ? 1 : 0;
    (previous ? previous->next : shape.paths) = &path;
    previous = &path;
  }

  // Widths and dash lengths are not transformed point by point, so they are scaled by the ctm's
  // average scale: a stroke width of 2 under a scale of 3 becomes 6.
  const double scale = style.ctm.AverageScale();
  shape.opacity = SvgToFloat(style.EffectiveOpacity());
  shape.strokeWidth = SvgToFloat(style.strokeWidth * scale);
  shape.strokeDashOffset = SvgToFloat(style.dashOffset * scale);
  shape.strokeDashCount = static_cast<char>(style.dashCount);
  for (int i = 0; i < style.dashCount; ++i)
    shape.strokeDashArray[i] = SvgToFloat(style.dashes[i] * scale);
  shape.strokeLineJoin = static_cast<char>(style.lineJoin);
  shape.strokeLineCap = static_cast<char>(style.lineCap);
  shape.miterLimit = SvgToFloat(style.miterLimit);
  shape.fillRule = static_cast<char>(style.fillRule);
  // The shape is visible only when visibility allows it and neither it nor an ancestor has display
  // none.
  shape.flags = style.visible && !style.displayNone ? NSVG_FLAGS_VISIBLE : 0;
  // Colours are resolved now (currentColor is the element's); gradients once every definition is known.
  const auto solid = [&](const SVGPaintSpec& source, double opacity, NSVGpaint& paint) {
    // Paint stays none unless it is a colour, so url paints are left for the record's later
    // resolution.
    paint.type = NSVG_PAINT_NONE;
    if (source.kind == SVGPaintSpec::EKind::Color || source.kind == SVGPaintSpec::EKind::CurrentColor)
    {
      const SVGColor& c = source.kind == SVGPaintSpec::EKind::Color ? source.color : style.currentColor;
      paint.type = NSVG_PAINT_COLOR;
      // The colour's alpha is multiplied by the fill or stroke opacity; alpha 0.5 with
      // fill-opacity 0.4 gives 0.2. Group opacity goes into shape.opacity instead.
      paint.color = PackSvgColor(c, c.alpha * opacity);
    }
  };
  solid(record.fill, record.fillOpacity, shape.fill);
  solid(record.stroke, record.strokeOpacity, shape.stroke);
  // currentColor in a fallback is this element's colour too.
  for (SVGPaintSpec* source : {&record.fill, &record.stroke})
  {
    // The record is resolved later without this style, so a currentColor fallback is fixed to this
    // element's colour now.
    if (source->fallbackKind == SVGPaintSpec::EKind::CurrentColor)
    {
      source->fallbackKind = SVGPaintSpec::EKind::Color;
      source->fallbackColor = style.currentColor;
    }
  }
  mShapes.push_back(std::move(record));
}

} // namespace graphics
} // namespace plug
