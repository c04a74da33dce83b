// Affine transforms of SVG documents and the reading of transform attributes.
#include "Graphics/SVG/SVGTransform.h"

#include "Graphics/SVG/SVGNumber.h"

#include <cmath>

namespace plug {
namespace graphics {

namespace {

// Degrees are turned into radians with this value before std::sin, std::cos and std::tan are
// called.
constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

/** Up to maxCount numbers between the parentheses that follow a transform name. */
bool ReadArguments(SVGScanner& scan, double* values, int maxCount, int& count)
{
  scan.SkipSpace();
  // A transform name must be followed, after optional white space, by '('. The caller treats false
  // as malformed text.
  if (scan.Peek() != '(')
    return false;
  scan.Advance();
  count = 0;
  scan.SkipSpace();
  // The loop ends only at ')'. A seventh number, or anything that does not read as a number, fails
  // the whole list. An empty '()' gives count 0, which MakeTransform rejects for every name.
  while (scan.Peek() != ')')
  {
    if (count == maxCount || !scan.Number(values[count]))
      return false;
    ++count;
    // The separator between two arguments is stepped over before ')' is checked for again.
    scan.SkipSeparator();
  }
  scan.Advance();
  return true;
}

bool ReadName(SVGScanner& scan, std::string_view& name)
{
  // Only ASCII letters form a name, so 'skewX' is read whole and a digit or '(' ends it. The
  // scanner is advanced past exactly those n letters.
  const std::string_view rest = scan.Rest();
  std::size_t n = 0;
  while (n < rest.size() && ((rest[n] >= 'a' && rest[n] <= 'z') || (rest[n] >= 'A' && rest[n] <= 'Z')))
    ++n;
  name = rest.substr(0, n);
  for (std::size_t i = 0; i < n; ++i)
    scan.Advance();
  // An empty name, as when the text starts with a digit or punctuation, fails the parse.
  return n > 0;
}

/** One transform function as a matrix; false for an unknown name or a wrong number of arguments. */
bool MakeTransform(std::string_view name, const double* v, int count, SVGMatrix& m)
{
  // Arguments left out of the short forms take their defaults: translate(5) is translate(5, 0) and
  // scale(2) is scale(2, 2).
  if (name == "matrix" && count == 6)
    m = SVGMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  else if (name == "translate" && (count == 1 || count == 2))
    m = SVGMatrix::Translate(v[0], count == 2 ? v[1] : 0.0);
  else if (name == "scale" && (count == 1 || count == 2))
    m = SVGMatrix::Scale(v[0], count == 2 ? v[1] : v[0]);
  else if (name == "rotate" && (count == 1 || count == 3))
  {
    m = SVGMatrix::Rotate(v[0]);
    if (count == 3) // about (cx, cy)
      m = SVGMatrix::Translate(v[1], v[2]) * m * SVGMatrix::Translate(-v[1], -v[2]);
  }
  else if (name == "skewX" && count == 1)
    m = SVGMatrix::SkewX(v[0]);
  else if (name == "skewY" && count == 1)
    m = SVGMatrix::SkewY(v[0]);
  else
    return false;
  return true;
}

} // namespace

SVGMatrix SVGMatrix::Rotate(double degrees)
{
  // Positive angles turn x toward y: rotate(90) gives about a=0, b=1, c=-1, d=0, which maps (1, 0)
  // to (0, 1).
  const double r = Radians(degrees);
  const double cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

// Shifts x by tan(angle)·y, so skewX(45) maps (0, 1) to about (1, 1).
SVGMatrix SVGMatrix::SkewX(double degrees) { return {1, 0, std::tan(Radians(degrees)), 1, 0, 0}; }

SVGMatrix SVGMatrix::SkewY(double degrees) { return {1, std::tan(Radians(degrees)), 0, 1, 0, 0}; }

SVGMatrix SVGMatrix::operator*(const SVGMatrix& n) const
{
  // N is applied first. Its linear part is multiplied by this one, and its translation (n.e, n.f)
  // is mapped through this matrix and then added to e and f.
  return {a * n.a + c * n.b,     b * n.a + d * n.b,     a * n.c + c * n.d,
          b * n.c + d * n.d,     a * n.e + c * n.f + e, b * n.e + d * n.f + f};
}

double SVGMatrix::AverageScale() const
{
  // sx and sy are the lengths of (a, c) and (b, d). For scale(2, 4) they are 2 and 4, giving 3,
  // and a rotation leaves both at 1.
  const double sx = std::sqrt(a * a + c * c);
  const double sy = std::sqrt(b * b + d * d);
  return (sx + sy) * 0.5;
}

bool SVGMatrix::Invert(SVGMatrix& out) const
{
  const double det = a * d - c * b;
  if (det == 0.0 || !std::isfinite(det))
    return false;
  const double inv = 1.0 / det;
  // The inverse of the 2×2 part, with the translation taken back through it: inverting
  // translate(3, 4) gives e = -3 and f = -4.
  const SVGMatrix r{d * inv, -b * inv, -c * inv, a * inv, (c * f - d * e) * inv, (b * e - a * f) * inv};
  // A very small determinant can still overflow the reciprocal entries, so the result is checked
  // as well. On every failure out stays untouched.
  if (!r.IsFinite())
    return false;
  out = r;
  return true;
}

bool SVGMatrix::IsFinite() const
{
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
         std::isfinite(f);
}

bool ParseSvgTransform(std::string_view text, SVGMatrix& out)
{
  SVGScanner scan(text);
  // Starts from the identity, so an empty or all-space attribute gives the identity and true.
  SVGMatrix result;
  scan.SkipSpace();
  while (!scan.AtEnd())
  {
    std::string_view name;
    double v[6] = {};
    int count = 0;
    SVGMatrix m;
    // Any failing step rejects the whole list, and out is left unchanged.
    if (!ReadName(scan, name) || !ReadArguments(scan, v, 6, count) || !MakeTransform(name, v, count, m))
      return false;
    // Multiplying on the right makes the last function in the text act on points first:
    // 'translate(10) scale(2)' maps x = 1 to 12.
    result = result * m;
    scan.SkipSeparator();
  }
  out = result;
  return true;
}

} // namespace graphics
} // namespace plug
