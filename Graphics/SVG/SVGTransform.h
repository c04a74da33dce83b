// Affine transforms of SVG documents and the reading of transform attributes.
#pragma once

#include <string_view>

namespace plug {
namespace graphics {

/** x' = a·x + c·y + e, y' = b·x + d·y + f (the order of SVG's matrix(a b c d e f)). */
struct SVGMatrix
{
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static SVGMatrix Translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static SVGMatrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static SVGMatrix Rotate(double degrees);
  static SVGMatrix SkewX(double degrees);
  static SVGMatrix SkewY(double degrees);

  /** this after other: (M * N)(p) = M(N(p)). */
  SVGMatrix operator*(const SVGMatrix& other) const;

  double X(double x, double y) const { return a * x + c * y + e; }
  double Y(double x, double y) const { return b * x + d * y + f; }

  /** The factor by which it scales lengths on average (strokes, dashes). */
  double AverageScale() const;
  /** False (and out unchanged) when it has no finite inverse. */
  bool Invert(SVGMatrix& out) const;
  bool IsFinite() const;
};

/**
 * A transform list (matrix, translate, scale, rotate, skewX, skewY, separated by white space or commas) as one
 * matrix; false for malformed text, in which case the whole attribute is to be ignored.
 */
bool ParseSvgTransform(std::string_view text, SVGMatrix& out);

} // namespace graphics
} // namespace plug
