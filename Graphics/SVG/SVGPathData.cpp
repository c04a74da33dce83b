// The SVG path data grammar (M L H V C S Q T A Z, absolute and relative, with implicit repeats).
#include "Graphics/SVG/SVGPathData.h"

#include "Graphics/SVG/SVGNumber.h"
#include "Graphics/SVG/SVGOutline.h"

namespace plug {
namespace graphics {

namespace {

/** Arguments each command takes per repeat (0 for Z); -1 for a letter that is no command. */
int ArgumentCount(char command)
{
  switch (command)
  {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'A': case 'a': return 7;
    case 'Z': case 'z': return 0;
    default: return -1;
  }
}

bool IsCommandLetter(char c) { return ArgumentCount(c) >= 0; }

/** One repeat of a command's arguments; the arc's flags are single digits that need no separator. */
bool ReadArguments(SVGScanner& scan, char command, double* v, int count)
{
  const bool arc = command == 'A' || command == 'a';
  for (int i = 0; i < count; ++i)
  {
    if (i > 0)
      scan.SkipSeparator();
    if (arc && (i == 3 || i == 4))
    {
      bool flag = false;
      if (!scan.Flag(flag))
        return false;
      v[i] = flag ? 1.0 : 0.0;
    }
    else if (!scan.Number(v[i]))
      return false;
  }
  return true;
}

/** Walks the commands, keeping the control point that S and T reflect. */
class PathReader
{
public:
  explicit PathReader(SVGOutline& outline) : mOut(outline) {}

  void Apply(char command, const double* v)
  {
    const bool rel = command >= 'a' && command <= 'z';
    const double x0 = mOut.CurrentX(), y0 = mOut.CurrentY();
    const double ox = rel ? x0 : 0.0, oy = rel ? y0 : 0.0;
    bool cubic = false, quad = false;
    switch (command)
    {
      case 'M': case 'm': mOut.MoveTo(ox + v[0], oy + v[1]); break;
      case 'L': case 'l': mOut.LineTo(ox + v[0], oy + v[1]); break;
      case 'H': case 'h': mOut.LineTo(ox + v[0], y0); break;
      case 'V': case 'v': mOut.LineTo(x0, oy + v[0]); break;
      case 'C': case 'c':
        Cubic(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
        cubic = true;
        break;
      case 'S': case 's':
      {
        // The first control point mirrors the previous cubic's second one, or is the current point.
        const double c1x = mLastCubic ? 2.0 * x0 - mCtrlX : x0;
        const double c1y = mLastCubic ? 2.0 * y0 - mCtrlY : y0;
        Cubic(c1x, c1y, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
        cubic = true;
        break;
      }
      case 'Q': case 'q':
        Quad(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
        quad = true;
        break;
      case 'T': case 't':
      {
        const double cx = mLastQuad ? 2.0 * x0 - mCtrlX : x0;
        const double cy = mLastQuad ? 2.0 * y0 - mCtrlY : y0;
        Quad(cx, cy, ox + v[0], oy + v[1]);
        quad = true;
        break;
      }
      case 'A': case 'a':
        mOut.ArcTo(v[0], v[1], v[2], v[3] != 0.0, v[4] != 0.0, ox + v[5], oy + v[6]);
        break;
      default: mOut.Close(); break;
    }
    mLastCubic = cubic;
    mLastQuad = quad;
  }

private:
  void Cubic(double c1x, double c1y, double c2x, double c2y, double x, double y)
  {
    mOut.CubicTo(c1x, c1y, c2x, c2y, x, y);
    mCtrlX = c2x;
    mCtrlY = c2y;
  }

  void Quad(double cx, double cy, double x, double y)
  {
    mOut.QuadTo(cx, cy, x, y);
    mCtrlX = cx;
    mCtrlY = cy;
  }

  SVGOutline& mOut;
  double mCtrlX = 0.0, mCtrlY = 0.0;
  bool mLastCubic = false, mLastQuad = false;
};

} // namespace

bool ParseSvgPathData(std::string_view d, SVGOutline& outline)
{
  SVGScanner scan(d);
  PathReader reader(outline);
  char command = 0;
  scan.SkipSpace();
  while (!scan.AtEnd())
  {
    if (outline.OverBudget())
      return false;
    const char c = scan.Peek();
    if (IsCommandLetter(c))
    {
      if (command == 0 && c != 'M' && c != 'm')
        return false; // path data starts with a move
      scan.Advance();
      command = c;
      if (ArgumentCount(command) == 0)
      {
        reader.Apply(command, nullptr);
        scan.SkipSpace();
        continue;
      }
    }
    else if (command == 0 || ArgumentCount(command) == 0)
      return false; // numbers with no command to repeat
    scan.SkipSpace();
    double v[7] = {};
    if (!ReadArguments(scan, command, v, ArgumentCount(command)))
      return false;
    reader.Apply(command, v);
    // Pairs after a move are lines.
    if (command == 'M')
      command = 'L';
    else if (command == 'm')
      command = 'l';
    scan.SkipSeparator();
  }
  return !outline.OverBudget();
}

} // namespace graphics
} // namespace plug
