// The last step of parsing an SVG document: the root's scaling into image units, gradient paints, the shape list.
#include "Graphics/SVG/SVGNumber.h"
#include "Graphics/SVG/SVGOutline.h"
#include "Graphics/SVG/SVGDocumentReader.h"
#include "Graphics/SVG/SVGStorage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plug {
namespace graphics {

namespace {

// True only when every one of the n values is neither infinite nor NaN, so n of zero answers true.
bool AllFinite(const float* v, std::size_t n)
{
  return std::all_of(v, v + n, [](float x) { return std::isfinite(x); });
}

/** The union of every path's bounds in the root's user space; false when there are no paths. */
bool ContentBounds(const std::deque<NSVGpath>& paths, double bounds[4])
{
  // any tells whether bounds holds a path yet: the first finite path is passed with true, later
  // ones with false, and paths whose bounds are not finite are skipped, so with none of them
  // bounds stays as the caller filled it.
  bool any = false;
  for (const NSVGpath& path : paths)
  {
    float b[4];
    SvgPathBounds(path.pts, static_cast<std::size_t>(path.npts), b);
    if (!AllFinite(b, 4))
      continue;
    UniteSvgBounds(bounds, b, !any);
    any = true;
  }
  return any;
}

/** Offset of content of size used inside room, by alignment 0 min, 1 mid, 2 max. */
double Align(int align, double room, double used)
{
  // For room 200 and used 100, min gives 0, mid 50 and max 100. Any value other than 0 or 1 counts
  // as max. Under slice, used exceeds room and the offset is negative.
  return align == 0 ? 0.0 : align == 1 ? (room - used) * 0.5 : room - used;
}

} // namespace

bool SVGDocumentReader::RootTransform(SVGMatrix& toImage, float& width, float& height) const
{
  const Viewport& v = mViewport;
  double vbX = v.vbX, vbY = v.vbY, vbW = v.vbW, vbH = v.vbH;
  if (!v.hasViewBox)
  {
    // Without a view box the given size is the view, and the content's extent stands in for a missing size.
    double content[4] = {0, 0, 0, 0};
    // When no path has finite bounds, content stays all zero, so a missing width or height gives a
    // zero view extent and the scale below falls back to 1.
    ContentBounds(mStorage->paths, content);
    vbX = v.width > 0.0 ? 0.0 : content[0];
    vbW = v.width > 0.0 ? v.width : content[2] - content[0];
    vbY = v.height > 0.0 ? 0.0 : content[1];
    vbH = v.height > 0.0 ? v.height : content[3] - content[1];
  }
  const double w = v.width > 0.0 ? v.width : vbW;
  const double h = v.height > 0.0 ? v.height : vbH;
  // A zero view extent would divide by zero, so the scale stays 1. For example, a width of 200
  // over a view box 100 wide gives sx 2.
  double sx = vbW > 0.0 ? w / vbW : 1.0;
  double sy = vbH > 0.0 ? h / vbH : 1.0;
  double tx = 0.0, ty = 0.0;
  // Meet takes the smaller scale so the whole view box fits, slice the larger so it fills. For w
  // 200, h 100 and a 100 by 100 view box, sx 2 and sy 1 become 1 under meet, and mid alignment
  // gives tx 50 and ty 0.
  if (v.hasViewBox && !v.alignNone)
  {
    sx = sy = v.slice ? std::max(sx, sy) : std::min(sx, sy);
    tx = Align(v.alignX, w, vbW * sx);
    ty = Align(v.alignY, h, vbH * sy);
  }
  const double unit = 1.0 / mUnitPixels;
  width = SvgToFloat(w * unit);
  height = SvgToFloat(h * unit);
  // Read right to left: the view box origin moves to 0, the result is scaled to the viewport and
  // offset by the alignment, then pixels become result units.
  toImage = SVGMatrix::Scale(unit, unit) * SVGMatrix::Translate(tx, ty) * SVGMatrix::Scale(sx, sy) *
            SVGMatrix::Translate(-vbX, -vbY);
  // Content spread over more than float's range has no size that could be drawn.
  return std::isfinite(width) && std::isfinite(height);
}

NSVGgradientStop* SVGDocumentReader::StoreStops(std::vector<NSVGgradientStop>&& stops)
{
  // Stops are keyed by their raw bytes, so paints with byte-identical stop lists share one stored
  // array and count only once against the limit.
  std::string key(reinterpret_cast<const char*>(stops.data()), stops.size() * sizeof(NSVGgradientStop));
  const auto found = mStopLists.find(key);
  if (found != mStopLists.end())
    return found->second;
  // The total is not reduced on failure, so once it passes the limit every later new list also
  // answers null.
  mPaintStops += stops.size();
  if (mPaintStops > kSvgMaxPaintStops)
    return nullptr;
  NSVGgradientStop* stored = mStorage->stops.emplace_back(std::move(stops)).data();
  mStopLists.emplace(std::move(key), stored);
  return stored;
}

bool SVGDocumentReader::Finish(const SVGMatrix& toImage, NSVGimage& image)
{
  // One factor from the root transform scales stroke widths and dash lengths. Each shape's own ctm
  // is not applied here.
  const double scale = toImage.AverageScale();
  // Gradient lengths use the units of a default-constructed style, not those of each shape.
  const SVGUnitContext units = Units(SVGStyle());
  NSVGshape* first = nullptr;
  NSVGshape* last = nullptr;
  for (ShapeRecord& record : mShapes)
  {
    NSVGshape& shape = *record.shape;
    bool finite = true;
    bool firstPath = true;
    // Points are x, y pairs in the root's user space. Each pair is mapped in place, then the
    // path's bounds and the shape's union are recomputed from the mapped points.
    for (NSVGpath* path = shape.paths; path; path = path->next)
    {
      const std::size_t n = static_cast<std::size_t>(path->npts);
      for (std::size_t i = 0; i < n; ++i)
      {
        const double x = path->pts[i * 2], y = path->pts[i * 2 + 1];
        path->pts[i * 2] = SvgToFloat(toImage.X(x, y));
        path->pts[i * 2 + 1] = SvgToFloat(toImage.Y(x, y));
      }
      SvgPathBounds(path->pts, n, path->bounds);
      // A non-finite value only clears finite, and the loop goes on, so every path is still
      // mapped.
      finite = finite && AllFinite(path->pts, n * 2) && AllFinite(path->bounds, 4);
      UniteSvgBounds(shape.bounds, path->bounds, firstPath);
      firstPath = false;
    }
    shape.strokeWidth = SvgToFloat(shape.strokeWidth * scale);
    shape.strokeDashOffset = SvgToFloat(shape.strokeDashOffset * scale);
    for (int i = 0; i < shape.strokeDashCount; ++i)
      shape.strokeDashArray[i] = SvgToFloat(shape.strokeDashArray[i] * scale);
    // All 8 dash slots are checked, not just the first strokeDashCount.
    finite = finite && std::isfinite(shape.strokeWidth) && std::isfinite(shape.strokeDashOffset) &&
             AllFinite(shape.strokeDashArray, 8);
    if (!finite)
      continue; // geometry beyond float range cannot be drawn: the shape is left out

    // Gradient geometry lives in the shape's user space and bounding box, so its paint needs the
    // shape's ctm on top of the root transform.
    const SVGMatrix userToImage = toImage * record.ctm;
    const auto resolve = [&](const SVGPaintSpec& source, double opacity, NSVGpaint& paint) {
      if (source.kind != SVGPaintSpec::EKind::Url)
        return true;
      SVGGradientPaint made;
      // A false answer here means no gradient has that id. A gradient that paints nothing answers
      // true with type none.
      if (!mGradients.MakePaint(source.url, userToImage, record.localBounds, opacity, units, made))
      {
        // No gradient of that name: the fallback paint, or none.
        paint.type = NSVG_PAINT_NONE;
        if (source.fallbackKind == SVGPaintSpec::EKind::Color)
        {
          paint.type = NSVG_PAINT_COLOR;
          paint.color = PackSvgColor(source.fallbackColor, source.fallbackColor.alpha * opacity);
        }
        return true;
      }
      paint.type = made.type;
      if (made.type == NSVG_PAINT_COLOR)
        paint.color = made.color;
      else if (made.type != NSVG_PAINT_NONE)
      {
        const int count = static_cast<int>(made.stops.size());
        // count is read before the move empties made.stops.
        NSVGgradientStop* stops = StoreStops(std::move(made.stops));
        // Null means the limit on distinct stops was passed. Finish then fails as a whole, before
        // image.shapes is set.
        if (!stops)
          return false;
        NSVGgradient& g = mStorage->gradients.emplace_back();
        std::copy(made.xform, made.xform + 6, g.xform);
        g.spread = made.spread;
        g.fx = made.fx;
        g.fy = made.fy;
        g.nstops = count;
        g.stops = stops;
        paint.gradient = &g;
      }
      return true;
    };
    if (!resolve(record.fill, record.fillOpacity, shape.fill) ||
        !resolve(record.stroke, record.strokeOpacity, shape.stroke))
      return false;

    (last ? last->next : first) = &shape;
    // Shapes skipped as non-finite are left out of the chain, so the list holds the drawable
    // shapes in document order.
    last = &shape;
  }
  // Null when no shape could be drawn.
  image.shapes = first;
  return true;
}

} // namespace graphics
} // namespace plug
