// Graphics: the drawing vocabulary (shapes, lines, bitmaps, text, transforms) built on the backend's primitives.
#include "Graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plug {
namespace graphics {

namespace {

// Used to turn degrees into radians.
constexpr float kPiF = 3.14159265358979323846f;

IStrokeOptions DashedStroke(float dashLen)
{
  IStrokeOptions options;
  // A dash array of one entry, dashLen, starting at offset 0.
  options.mDash.SetDash(&dashLen, 0.f, 1);
  return options;
}

} // namespace

// ---- Path builders ----

void Graphics::PathLine(float x1, float y1, float x2, float y2)
{
  // No PathClear here, so successive calls add segments to one path, as DrawGrid does.
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
}

void Graphics::PathRect(const IRECT& bounds)
{
  // Corners go top-left, top-right, bottom-right, bottom-left, then the path is closed.
  PathMoveTo(bounds.L, bounds.T);
  PathLineTo(bounds.R, bounds.T);
  PathLineTo(bounds.R, bounds.B);
  PathLineTo(bounds.L, bounds.B);
  PathClose();
}

void Graphics::PathTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
}

void Graphics::PathConvexPolygon(const float* x, const float* y, int nPoints)
{
  // Null arrays or fewer than one point add nothing; convexity is not checked.
  if (!x || !y || nPoints < 1)
    return;
  PathMoveTo(x[0], y[0]);
  for (int i = 1; i < nPoints; ++i)
    PathLineTo(x[i], y[i]);
  PathClose();
}

void Graphics::PathCircle(float cx, float cy, float r)
{
  // The path starts at the top of the circle, where the arc's 0 degrees lies: angles start
  // pointing up and grow clockwise, as in PathRadialLine.
  PathMoveTo(cx, cy - r);
  PathArc(cx, cy, r, 0.f, 360.f);
  PathClose();
}

void Graphics::PathRoundRect(const IRECT& bounds, float cr)
{
  PathRoundRect(bounds, cr, cr, cr, cr);
}

void Graphics::PathRoundRect(const IRECT& bounds, float ctl, float ctr, float cbr, float cbl)
{
  // With no positive radius the shape is a plain rectangle.
  if (ctl <= 0.f && ctr <= 0.f && cbr <= 0.f && cbl <= 0.f)
  {
    PathRect(bounds);
    return;
  }
  // The start lies on the left edge, where the top-left arc begins at 270 degrees; each arc then
  // runs a quarter turn clockwise to the next corner.
  PathMoveTo(bounds.L, bounds.T + ctl);
  PathArc(bounds.L + ctl, bounds.T + ctl, ctl, 270.f, 360.f);
  PathArc(bounds.R - ctr, bounds.T + ctr, ctr, 0.f, 90.f);
  PathArc(bounds.R - cbr, bounds.B - cbr, cbr, 90.f, 180.f);
  PathArc(bounds.L + cbl, bounds.B - cbl, cbl, 180.f, 270.f);
  PathClose();
}

void Graphics::PathEllipse(const IRECT& bounds)
{
  // Radii are half the sides: a 100 by 40 rect gives radii 50 and 20 about its centre.
  PathEllipse(bounds.CentreX(), bounds.CentreY(), bounds.W() * 0.5f, bounds.H() * 0.5f, 0.f);
}

void Graphics::PathEllipse(float x, float y, float r1, float r2, float angle)
{
  // A non-positive radius adds nothing to the path.
  if (r1 <= 0.f || r2 <= 0.f)
    return;
  // A unit circle is built under a translate, rotate and scale, and the saved transform is
  // restored afterwards so later path parts are not affected.
  PathTransformSave();
  PathTransformTranslate(x, y);
  PathTransformRotate(angle);
  PathTransformScale(r1, r2);
  PathCircle(0.f, 0.f, 1.f);
  PathTransformRestore();
}

void Graphics::PathRadialLine(float cx, float cy, float angle, float rMin, float rMax)
{
  // Degrees are shifted so that 0 points up: angle 90 gives theta 0, cosine 1 and sine 0, so the
  // line runs to the right of the centre.
  const float theta = (angle - 90.f) * kPiF / 180.f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  PathMoveTo(cx + rMin * c, cy + rMin * s);
  PathLineTo(cx + rMax * c, cy + rMax * s);
}

// ---- Strokes and fills in one colour ----

void Graphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                        float thickness)
{
  // Each Draw and Fill helper clears the path first, so any path being built is discarded.
  PathClear();
  PathLine(x1, y1, x2, y2);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                              float thickness, float dashLen)
{
  PathClear();
  PathLine(x1, y1, x2, y2);
  // The only difference from DrawLine is the dashed stroke options.
  PathStroke(IPattern(color), thickness, DashedStroke(dashLen), blend);
}

void Graphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend, float thickness)
{
  PathClear();
  PathTriangle(x1, y1, x2, y2, x3, y3);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  PathClear();
  PathRect(bounds);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend,
                             float thickness)
{
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                             const IBlend* blend, float thickness)
{
  PathClear();
  PathRoundRect(bounds, cRTL, cRTR, cRBR, cRBL);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend,
                       float thickness)
{
  PathClear();
  PathArc(cx, cy, r, a1, a2);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend, float thickness)
{
  PathClear();
  PathCircle(cx, cy, r);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  PathClear();
  PathEllipse(bounds);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawEllipse(const IColor& color, float x, float y, float r1, float r2, float angle, const IBlend* blend,
                           float thickness)
{
  PathClear();
  PathEllipse(x, y, r1, r2, angle);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints,
                                 const IBlend* blend, float thickness)
{
  PathClear();
  PathConvexPolygon(x, y, nPoints);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness,
                              float dashLen)
{
  PathClear();
  PathRect(bounds);
  PathStroke(IPattern(color), thickness, DashedStroke(dashLen), blend);
}

void Graphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend)
{
  PathClear();
  PathTriangle(x1, y1, x2, y2, x3, y3);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  PathClear();
  PathRect(bounds);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend)
{
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                             const IBlend* blend)
{
  PathClear();
  PathRoundRect(bounds, cRTL, cRTR, cRBR, cRBL);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
  PathClear();
  PathCircle(cx, cy, r);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  PathClear();
  PathEllipse(bounds);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillEllipse(const IColor& color, float x, float y, float r1, float r2, float angle, const IBlend* blend)
{
  PathClear();
  PathEllipse(x, y, r1, r2, angle);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend)
{
  PathClear();
  // Starting at the centre and closing the path makes a pie slice rather than a chord.
  PathMoveTo(cx, cy);
  PathArc(cx, cy, r, a1, a2);
  PathClose();
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::FillConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints, const IBlend* blend)
{
  PathClear();
  PathConvexPolygon(x, y, nPoints);
  PathFill(IPattern(color), IFillOptions(), blend);
}

void Graphics::DrawPoint(const IColor& color, float x, float y, const IBlend* blend)
{
  // A 1 by 1 rect with its top-left corner at (x, y).
  FillRect(color, IRECT(x, y, x + 1.f, y + 1.f), blend);
}

void Graphics::DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV,
                        const IBlend* blend, float thickness)
{
  PathClear();
  // Steps of 1 or less would draw nothing useful (or never end).
  if (gridSizeH > 1.f)
    for (float x = bounds.L + gridSizeH; x < bounds.R; x += gridSizeH)
      PathLine(x, bounds.T, x, bounds.B);
  if (gridSizeV > 1.f)
    for (float y = bounds.T + gridSizeV; y < bounds.B; y += gridSizeV)
      PathLine(bounds.L, y, bounds.R, y);
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawData(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints,
                        const float* normXPoints, const IBlend* blend, float thickness)
{
  // With one point only the move is made and the loop does not run, so the division by nPoints - 1
  // is never reached.
  if (!normYPoints || nPoints < 1)
    return;
  PathClear();
  // Normalised y counts up from the bottom: with T 0, B 100 a value of 0.25 lands at y 75; the
  // first point always sits at bounds.L, so normXPoints[0] is never read.
  PathMoveTo(bounds.L, bounds.B - bounds.H() * normYPoints[0]);
  for (int i = 1; i < nPoints; ++i)
  {
    // Without x values points are spaced evenly: five points over a width of 100 sit at 0, 25, 50,
    // 75 and 100 from the left edge.
    const float x = normXPoints ? bounds.L + bounds.W() * normXPoints[i]
                                : bounds.L + static_cast<float>(i) * bounds.W() / static_cast<float>(nPoints - 1);
    PathLineTo(x, bounds.B - bounds.H() * normYPoints[i]);
  }
  PathStroke(IPattern(color), thickness, IStrokeOptions(), blend);
}

void Graphics::DrawVerticalLine(const IColor& color, const IRECT& bounds, float x, const IBlend* blend,
                                float thickness)
{
  x = std::clamp(x, 0.f, 1.f);
  // The offset is truncated to whole pixels: a width of 101 and x 0.5 give 50.5, so the line sits
  // at bounds.L + 50.
  const float xi = bounds.L + static_cast<float>(static_cast<int>(bounds.W() * x));
  DrawLine(color, xi, bounds.T, xi, bounds.B, blend, thickness);
}

void Graphics::DrawVerticalLine(const IColor& color, float xi, float yLo, float yHi, const IBlend* blend,
                                float thickness)
{
  DrawLine(color, xi, yLo, xi, yHi, blend, thickness);
}

void Graphics::DrawHorizontalLine(const IColor& color, const IRECT& bounds, float y, const IBlend* blend,
                                  float thickness)
{
  y = std::clamp(y, 0.f, 1.f);
  // Unlike the vertical case there is no truncation, and y counts from the bottom: y 0.25 in a
  // rect with B 100 and H 100 gives a line at 75.
  const float yi = bounds.B - bounds.H() * y;
  DrawLine(color, bounds.L, yi, bounds.R, yi, blend, thickness);
}

void Graphics::DrawHorizontalLine(const IColor& color, float yi, float xLo, float xHi, const IBlend* blend,
                                  float thickness)
{
  DrawLine(color, xLo, yi, xHi, yi, blend, thickness);
}

void Graphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                              const IBlend* blend, float thickness)
{
  // The same angle convention as PathRadialLine, drawn at once through DrawLine.
  const float theta = (angle - 90.f) * kPiF / 180.f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  DrawLine(color, cx + rMin * c, cy + rMin * s, cx + rMax * c, cy + rMax * s, blend, thickness);
}

// ---- Bitmaps ----

void Graphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame, const IBlend* blend)
{
  if (!bitmap.IsValid())
    return;
  const int n = bitmap.N();
  // Frames are numbered from 1; anything below 1 draws frame 1, anything above N draws the last,
  // and N below 1 counts as 1.
  frame = std::clamp(frame, 1, std::max(n, 1));
  int srcX = 0;
  int srcY = 0;
  if (frame > 1)
  {
    if (bitmap.GetFramesAreHorizontal())
      srcX = (frame - 1) * bitmap.W() / n;
    else
      srcY = (frame - 1) * bitmap.H() / n;
  }
  DrawBitmap(bitmap, dest, srcX, srcY, blend);
}

void Graphics::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend)
{
  // A zero width or height is refused because it is divided by below.
  if (!bitmap.IsValid() || bitmap.W() == 0 || bitmap.H() == 0)
    return;
  PathTransformSave();
  PathTransformTranslate(bounds.L, bounds.T);
  // The bitmap is drawn at its own size and the transform stretches it over bounds: a 50 by 20
  // bitmap in a 100 by 60 rect is scaled by 2 and 3.
  PathTransformScale(bounds.W() / static_cast<float>(bitmap.W()), bounds.H() / static_cast<float>(bitmap.H()));
  DrawBitmap(bitmap, IRECT(0.f, 0.f, static_cast<float>(bitmap.W()), static_cast<float>(bitmap.H())), 0, 0, blend);
  PathTransformRestore();
}

void Graphics::DrawRotatedBitmap(const IBitmap& bitmap, float destCentreX, float destCentreY, double angle,
                                 const IBlend* blend)
{
  if (!bitmap.IsValid())
    return;
  const float drawScale = bitmap.GetDrawScale();
  // Sizes are in drawing units: a 200 by 100 bitmap at draw scale 2 becomes a 100 by 50 rect,
  // centred on the origin as (-50, -25, 50, 25) before the rotation and move.
  const float w = static_cast<float>(bitmap.W()) / drawScale;
  const float h = static_cast<float>(bitmap.H()) / drawScale;
  PathTransformSave();
  PathTransformTranslate(destCentreX, destCentreY);
  PathTransformRotate(static_cast<float>(angle));
  DrawBitmap(bitmap, IRECT(-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f), 0, 0, blend);
  PathTransformRestore();
}

void Graphics::DrawBitmapedText(const IBitmap& bitmap, const IRECT& bounds, const IText& text, const IBlend* blend,
                                const char* str, bool vCenter, bool multiline, int charWidth, int charHeight,
                                int charOffset)
{
  if (!str || !*str || charWidth <= 0)
    return;
  const int len = static_cast<int>(std::strlen(str));
  const float cw = static_cast<float>(charWidth);
  const float ch = static_cast<float>(charHeight);
  const float sp = static_cast<float>(charOffset);
  // Alignment uses charWidth per character and leaves charOffset out, though each character's x
  // below adds it.
  const float textWidth = cw * static_cast<float>(len);

  // vCenter centres one character height in bounds.
  const float y0 = vCenter ? bounds.T + (bounds.H() - ch) * 0.5f : bounds.T;
  float x0 = 0.f;
  switch (text.mAlign)
  {
    case ETextAlign::Left: x0 = bounds.L; break;
    case ETextAlign::Right: x0 = bounds.R - textWidth; break;
    case ETextAlign::Centre: x0 = bounds.L + (bounds.W() - textWidth) * 0.5f; break;
  }

  int nLines = 1;
  int charsPerLine = len;
  if (multiline)
  {
    if (textWidth > bounds.W())
    {
      // Wrapping only happens when the text is wider than bounds: 20 characters 10 wide in a width
      // of 75 give 3 lines of 7, holding 7, 7 and 6 characters.
      nLines = static_cast<int>(textWidth / bounds.W()) + 1;
      charsPerLine = static_cast<int>(bounds.W() / cw);
    }
  }
  else
  {
    // A single line shows only as many characters as fit: a width of 75 and charWidth 10 show 7
    // and drop the rest.
    charsPerLine = static_cast<int>(bounds.W() / cw);
  }
  // Bounds narrower than one character draw nothing.
  if (charsPerLine < 1)
    return;

  int pos = 0;
  for (int line = 0; line < nLines; ++line)
  {
    for (int i = 0; i < charsPerLine; ++i)
    {
      if (pos >= len)
        return;
      // The glyph frame is the character code minus 31, so a space is frame 1; control codes and
      // bytes above 127, which are negative as signed char, are raised to 32 and drawn as a space.
      const int code = std::max(static_cast<int>(static_cast<signed char>(str[pos++])), 32);
      const float x = x0 + static_cast<float>(i) * (cw + sp);
      const float y = y0 + static_cast<float>(line) * ch;
      DrawBitmap(bitmap, IRECT(x, y, x + cw, y + ch), code - 31, blend);
    }
  }
}

// ---- Text ----

void Graphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  // Null and empty strings never reach the backend.
  if (!str || !*str)
    return;
  DoDrawText(text, str, bounds, blend);
}

void Graphics::DrawText(const IText& text, const char* str, float x, float y, const IBlend* blend)
{
  // The point becomes a zero-size rect at (x, y).
  DrawText(text, str, IRECT(x, y, x, y), blend);
}

float Graphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  // For an empty string the result is 0 and bounds is left unchanged.
  if (!str || !*str)
    return 0.f;
  return DoMeasureText(text, str, bounds);
}

void Graphics::CalculateTextRotation(const IText& text, const IRECT& bounds, IRECT& rect, double& tx, double& ty) const
{
  // A zero angle leaves rect, tx and ty as passed, so callers must give tx and ty a starting
  // value.
  if (text.mAngle == 0.f)
    return;

  IMatrix m;
  m.Rotate(text.mAngle);
  // The four corners are rotated about the origin; the boxes of the left pair and of the right
  // pair together cover all four rotated corners.
  double x0 = rect.L, y0 = rect.T, x1 = rect.R, y1 = rect.T, x2 = rect.R, y2 = rect.B, x3 = rect.L, y3 = rect.B;
  m.TransformPoint(x0, y0);
  m.TransformPoint(x1, y1);
  m.TransformPoint(x2, y2);
  m.TransformPoint(x3, y3);
  const IRECT r1(static_cast<float>(std::min(x0, x3)), static_cast<float>(std::min(y0, y3)),
                 static_cast<float>(std::max(x0, x3)), static_cast<float>(std::max(y0, y3)));
  const IRECT r2(static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                 static_cast<float>(std::max(x1, x2)), static_cast<float>(std::max(y1, y2)));
  rect = r1.Union(r2);

  switch (text.mAlign)
  {
    // The shift moves the rotated box to the aligned edge or centre of bounds: bounds.L 10 and
    // rect.L -5 give tx 15.
    case ETextAlign::Left: tx = bounds.L - rect.L; break;
    case ETextAlign::Centre: tx = bounds.CentreX() - rect.CentreX(); break;
    case ETextAlign::Right: tx = bounds.R - rect.R; break;
  }
  switch (text.mVAlign)
  {
    case ETextVAlign::Top: ty = bounds.T - rect.T; break;
    case ETextVAlign::Middle: ty = bounds.CentreY() - rect.CentreY(); break;
    case ETextVAlign::Bottom: ty = bounds.B - rect.B; break;
  }
}

void Graphics::DoMeasureTextRotation(const IText& text, const IRECT& bounds, IRECT& rect) const
{
  double tx = 0.0;
  double ty = 0.0;
  CalculateTextRotation(text, bounds, rect, tx, ty);
  // The measured rect ends up rotated and placed the way the text is aligned.
  rect = rect.Shifted(static_cast<float>(tx), static_cast<float>(ty));
}

// ---- Transforms ----

void Graphics::PathTransformSave()
{
  // A copy of the current matrix is pushed, so later changes do not alter the saved state.
  mTransformStates.push_back(mTransform);
}

void Graphics::PathTransformRestore()
{
  // A restore with nothing saved is ignored and keeps the current transform.
  if (mTransformStates.empty())
    return;
  mTransform = mTransformStates.back();
  mTransformStates.pop_back();
  // Every change to mTransform is passed to the backend at once, so the backend always draws with
  // the matrix held here.
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformReset(bool clearStates)
{
  // Without clearStates the saved matrices stay, and a later restore still returns to them.
  if (clearStates)
    mTransformStates.clear();
  mTransform = IMatrix();
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformTranslate(float x, float y)
{
  mTransform.Translate(x, y);
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformScale(float x, float y)
{
  mTransform.Scale(x, y);
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformScale(float s)
{
  PathTransformScale(s, s);
}

void Graphics::PathTransformRotate(float angle)
{
  mTransform.Rotate(angle);
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformSkew(float xAngle, float yAngle)
{
  mTransform.Skew(xAngle, yAngle);
  PathTransformSetMatrix(mTransform);
}

void Graphics::PathTransformMatrix(const IMatrix& matrix)
{
  // The given matrix is combined with the current transform rather than replacing it.
  mTransform.Transform(matrix);
  PathTransformSetMatrix(mTransform);
}

} // namespace graphics
} // namespace plug
