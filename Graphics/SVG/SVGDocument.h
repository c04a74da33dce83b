// SVG document: an SVG file flattened into shapes of cubic Bézier paths with resolved paints, ready to draw.
//
// The document types and the two entry points keep NanoSVG's C names in the global namespace, as the drawing
// code and the engine's SVG cache know them; the parser behind them is the project's own (plug::graphics).
#pragma once

#include <cstddef>

namespace plug {
namespace graphics {

struct SVGImageStorage;

// ---- Limits: a document that needs more than these is refused (nsvgParse answers null) ----

/** Longest accepted SVG text in bytes, not counting its terminating NUL. */
constexpr std::size_t kSvgMaxInputBytes = 16u << 20;
/** Deepest nesting of elements, the root svg element counting as 1. */
constexpr int kSvgMaxDepth = 128;
/** Most shapes in one document (hidden ones included). */
constexpr std::size_t kSvgMaxShapes = 100000;
/** Most path points (x, y pairs) over every path of a document. */
constexpr std::size_t kSvgMaxPoints = 2000000;
/** Most gradient definitions in one document. */
constexpr std::size_t kSvgMaxGradients = 10000;
/** Stops kept per gradient; later ones are dropped. */
constexpr int kSvgMaxGradientStops = 256;
/** Most stops over the gradient paints of a document (each shape's gradient has its own space, but shapes with
 * equal stops share them). */
constexpr std::size_t kSvgMaxPaintStops = 1000000;
/** Attributes read per element; later ones are ignored. */
constexpr std::size_t kSvgMaxAttributes = 1024;
/** Numbers in the text with a larger magnitude count as malformed (the value or path data is cut there). */
constexpr double kSvgMaxNumber = 1e9;

} // namespace graphics
} // namespace plug

// ---- Constants ----

enum NSVGpaintType
{
  NSVG_PAINT_NONE = 0,
  NSVG_PAINT_COLOR = 1,
  NSVG_PAINT_LINEAR_GRADIENT = 2,
  NSVG_PAINT_RADIAL_GRADIENT = 3
};

enum NSVGspreadType
{
  NSVG_SPREAD_PAD = 0,
  NSVG_SPREAD_REFLECT = 1,
  NSVG_SPREAD_REPEAT = 2
};

enum NSVGlineJoin
{
  NSVG_JOIN_MITER = 0,
  NSVG_JOIN_ROUND = 1,
  NSVG_JOIN_BEVEL = 2
};

enum NSVGlineCap
{
  NSVG_CAP_BUTT = 0,
  NSVG_CAP_ROUND = 1,
  NSVG_CAP_SQUARE = 2
};

enum NSVGfillRule
{
  NSVG_FILLRULE_NONZERO = 0,
  NSVG_FILLRULE_EVENODD = 1
};

enum NSVGflags
{
  NSVG_FLAGS_VISIBLE = 0x01
};

// ---- Document structure (read-only for its users; everything is owned by the image) ----

/** One colour stop: a packed colour (red in the lowest byte, then green, blue, alpha) at an offset 0..1. */
struct NSVGgradientStop
{
  unsigned int color;
  float offset;
};

/**
 * A gradient. xform (a, b, c, d, e, f: x' = a·x + c·y + e, y' = b·x + d·y + f) maps image coordinates into the
 * gradient's unit space: a linear gradient runs along the unit y axis from 0 to 1, a radial one is the unit
 * circle about the origin. fx, fy: the focal point in that unit space. Stops are sorted by offset, at least two.
 */
struct NSVGgradient
{
  float xform[6];
  signed char spread;
  float fx, fy;
  int nstops;
  NSVGgradientStop* stops;
};

/** A fill or stroke paint: type NSVG_PAINT_*; a packed colour for NSVG_PAINT_COLOR, else a gradient. */
struct NSVGpaint
{
  signed char type;
  union
  {
    unsigned int color;
    NSVGgradient* gradient;
  };
};

/** One sub-path: npts points (x, y pairs in pts): the start point, then three per cubic segment (control,
 * control, end), so npts = 1 + 3·segments, at least 4. bounds: min x, min y, max x, max y of the curve. */
struct NSVGpath
{
  float* pts;
  int npts;
  char closed;
  float bounds[4];
  NSVGpath* next;
};

/** One drawable shape in image coordinates; widths and dashes are scaled with its transform. */
struct NSVGshape
{
  char id[64];
  NSVGpaint fill;
  NSVGpaint stroke;
  float opacity;              // 0..1, the element's and its ancestors' opacity multiplied
  float strokeWidth;
  float strokeDashOffset;
  float strokeDashArray[8];
  char strokeDashCount;       // 0: solid
  char strokeLineJoin;        // NSVG_JOIN_*
  char strokeLineCap;         // NSVG_CAP_*
  float miterLimit;
  char fillRule;              // NSVG_FILLRULE_*
  unsigned char flags;        // NSVG_FLAGS_VISIBLE when drawn
  float bounds[4];            // union of its paths' bounds
  NSVGpath* paths;
  NSVGshape* next;
};

/** A parsed document: its size in the units asked of nsvgParse and its shapes in document order. */
struct NSVGimage
{
  float width;
  float height;
  NSVGshape* shapes;
  plug::graphics::SVGImageStorage* storage; // owns every shape, path, point list and gradient; nsvgDelete frees it
};

/**
 * Parses the NUL-terminated SVG text in input (read only, whatever the pointer type says). units ("px", "pt",
 * "pc", "mm", "cm", "in"; null or anything else means "px") is the unit of the result's coordinates and size;
 * dpi converts between physical units and pixels (96 when not a positive finite number). Answers null for null
 * or oversized input, text whose first element is not svg, and documents beyond the limits above; otherwise a
 * document (possibly without shapes: a truncated text gives what was complete). Release it with nsvgDelete.
 */
NSVGimage* nsvgParse(char* input, const char* units, float dpi);

/** Frees a document from nsvgParse; null is ignored. */
void nsvgDelete(NSVGimage* image);
