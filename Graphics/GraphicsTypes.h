// Graphics value types: colours, blends, text styles, paints, transforms, stroke and fill options, input records.
#pragma once

#include "Graphics/IRECT.h"
#include "Plug/PlugPaths.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace plug {
namespace graphics {

/** An integer colour, components 0..255 by convention; nothing clamps them. */
struct IColor
{
  int32_t A = 255;
  int32_t R = 0;
  int32_t G = 0;
  int32_t B = 0;

  constexpr IColor() = default;
  constexpr IColor(int32_t a, int32_t r, int32_t g, int32_t b) : A(a), R(r), G(g), B(b) {}

  constexpr bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  constexpr bool operator!=(const IColor& o) const { return !(*this == o); }
};

/** The backend's compositing operation; any other value leaves source over in place. */
enum class EBlend : int32_t
{
  SrcOver = 0,
  SrcIn = 1,
  SrcOut = 2,
  SrcAtop = 3,
  DstOver = 4,
  DstIn = 5,
  DstOut = 6,
  DstAtop = 7,
  Add = 8,
  XOR = 9
};

/** A blend method with an opacity weight; an absent blend means source over at weight 1. */
struct IBlend
{
  EBlend mMethod = EBlend::SrcOver;
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr IBlend(EBlend method, float weight) : mMethod(method), mWeight(weight) {}
};

/** The weight of an optional blend: 1 without one. */
inline float BlendWeight(const IBlend* blend)
{
  return blend ? blend->mWeight : 1.f;
}

enum class ETextAlign : int32_t
{
  Left = 0,
  Centre = 1,
  Right = 2
};

enum class ETextVAlign : int32_t
{
  Top = 0,
  Middle = 1,
  Bottom = 2
};

/** A text style. The font identifier is the name a font was loaded under. */
struct IText
{
  static constexpr int kFontIDSize = 64;

  char mFont[kFontIDSize] = {};
  float mSize = 14.f;
  IColor mFGColor = IColor(255, 0, 0, 0);
  IColor mTextEntryBGColor = IColor(255, 255, 255, 255);
  IColor mTextEntryFGColor = IColor(255, 0, 0, 0);
  float mAngle = 0.f;
  ETextAlign mAlign = ETextAlign::Centre;
  ETextVAlign mVAlign = ETextVAlign::Middle;

  constexpr IText() { SetFont("Roboto-Regular"); }
  constexpr IText(float size, const IColor& color, const char* font = "Roboto-Regular",
                  ETextAlign align = ETextAlign::Centre, ETextVAlign valign = ETextVAlign::Middle, float angle = 0.f)
  : mSize(size), mFGColor(color), mAngle(angle), mAlign(align), mVAlign(valign)
  {
    SetFont(font);
  }

  /** Copies at most kFontIDSize - 1 bytes of the identifier; a null identifier gives the empty one. */
  constexpr void SetFont(const char* font)
  {
    int i = 0;
    for (; font && font[i] != '\0' && i < kFontIDSize - 1; ++i)
      mFont[i] = font[i];
    for (; i < kFontIDSize; ++i)
      mFont[i] = '\0';
  }
};

/** A 2-D affine transform mapping (x, y) to (xx x + xy y + tx, yx x + yy y + ty). Every operation multiplies on
 * the right, so it acts in the coordinate system the earlier ones set up. */
struct IMatrix
{
  double mXX = 1.0;
  double mYX = 0.0;
  double mXY = 0.0;
  double mYY = 1.0;
  double mTX = 0.0;
  double mTY = 0.0;

  constexpr IMatrix() = default;
  constexpr IMatrix(double xx, double yx, double xy, double yy, double tx, double ty)
  : mXX(xx), mYX(yx), mXY(xy), mYY(yy), mTX(tx), mTY(ty)
  {
  }

  IMatrix& Translate(float x, float y)
  {
    mTX += mXX * x + mXY * y;
    mTY += mYX * x + mYY * y;
    return *this;
  }

  IMatrix& Scale(float x, float y)
  {
    mXX *= x;
    mYX *= x;
    mXY *= y;
    mYY *= y;
    return *this;
  }

  /** Degrees; positive turns the x axis toward the y axis (clockwise on screen). */
  IMatrix& Rotate(float angle)
  {
    const double rad = angle * kPi / 180.0;
    const double cs = std::cos(rad);
    const double sn = std::sin(rad);
    const double xx = mXX, yx = mYX, xy = mXY, yy = mYY;
    mXX = cs * xx + sn * xy;
    mYX = cs * yx + sn * yy;
    mXY = cs * xy - sn * xx;
    mYY = cs * yy - sn * yx;
    return *this;
  }

  /** Degrees. */
  IMatrix& Skew(float xAngle, float yAngle)
  {
    const double tx = std::tan(xAngle * kPi / 180.0);
    const double ty = std::tan(yAngle * kPi / 180.0);
    const double xx = mXX, yx = mYX, xy = mXY, yy = mYY;
    mXX = xx + ty * xy;
    mYX = yx + ty * yy;
    mXY = xy + tx * xx;
    mYY = yy + tx * yx;
    return *this;
  }

  /** This × m: m applies first. */
  IMatrix& Transform(const IMatrix& m)
  {
    const IMatrix p = *this;
    mXX = p.mXX * m.mXX + p.mXY * m.mYX;
    mYX = p.mYX * m.mXX + p.mYY * m.mYX;
    mXY = p.mXX * m.mXY + p.mXY * m.mYY;
    mYY = p.mYX * m.mXY + p.mYY * m.mYY;
    mTX = p.mXX * m.mTX + p.mXY * m.mTY + p.mTX;
    mTY = p.mYX * m.mTX + p.mYY * m.mTY + p.mTY;
    return *this;
  }

  void TransformPoint(double& x, double& y) const
  {
    const double x0 = x;
    x = mXX * x0 + mXY * y + mTX;
    y = mYX * x0 + mYY * y + mTY;
  }

  constexpr bool operator==(const IMatrix& o) const
  {
    return mXX == o.mXX && mYX == o.mYX && mXY == o.mXY && mYY == o.mYY && mTX == o.mTX && mTY == o.mTY;
  }

  static constexpr double kPi = 3.14159265358979323846;
};

enum class EPatternKind : int32_t
{
  Solid = 0,
  Linear = 1,
  Radial = 2
};

enum class EPatternSpread : int32_t
{
  Pad = 1,
  Reflect = 2,
  Repeat = 3
};

struct IGradientStop
{
  IColor mColor;
  float mOffset = 0.f;
};

/** The paint of a fill or stroke: a solid colour or a gradient of up to 16 stops. */
struct IPattern
{
  static constexpr int kMaxStops = 16;

  EPatternKind mType = EPatternKind::Solid;
  EPatternSpread mExtend = EPatternSpread::Pad;
  IGradientStop mStops[kMaxStops] = {};
  int32_t mNStops = 0;
  IMatrix mTransform;

  constexpr IPattern() = default;
  explicit IPattern(EPatternKind kind) : mType(kind) {}
  /** A solid pattern: the colour as stop 0 at offset 0. */
  IPattern(const IColor& color)
  {
    mStops[0] = IGradientStop{color, 0.f};
    mNStops = 1;
  }

  /** Ignored when all stops are taken. */
  void AddStop(const IColor& color, float offset)
  {
    if (mNStops < kMaxStops)
      mStops[mNStops++] = IGradientStop{color, offset};
  }
  const IGradientStop& GetStop(int idx) const { return mStops[idx >= 0 && idx < kMaxStops ? idx : 0]; }
};

enum class EStrokeCap : int32_t
{
  Butt = 0,
  Round = 1,
  Square = 2
};

enum class EStrokeJoin : int32_t
{
  Miter = 0,
  Round = 1,
  Bevel = 2
};

struct IStrokeOptions
{
  struct DashOptions
  {
    static constexpr int kMaxDashes = 8;
    float mArray[kMaxDashes] = {};
    float mOffset = 0.f;
    int32_t mCount = 0;

    /** Up to kMaxDashes lengths; more are dropped. */
    void SetDash(const float* lengths, float offset, int count)
    {
      mCount = count < 0 ? 0 : (count > kMaxDashes ? kMaxDashes : count);
      for (int i = 0; i < mCount; ++i)
        mArray[i] = lengths[i];
      mOffset = offset;
    }
  };

  float mMiterLimit = 10.f;
  bool mPreserve = false;
  EStrokeCap mCapOption = EStrokeCap::Butt;
  EStrokeJoin mJoinOption = EStrokeJoin::Miter;
  DashOptions mDash;
};

/** How a fill treats the current sub-path. */
enum class EPathFillRule : int32_t
{
  Solid = 0,
  Hole = 1,
  KeepWinding = 2
};

struct IFillOptions
{
  EPathFillRule mFillRule = EPathFillRule::Solid;
  bool mPreserve = false;

  constexpr IFillOptions() = default;
  constexpr IFillOptions(EPathFillRule rule, bool preserve) : mFillRule(rule), mPreserve(preserve) {}
};

/** The direction of an arc added to a path (on screen, y down). */
enum class EWinding : int32_t
{
  CW = 0,
  CCW = 1
};

/** The slots of a vector control's colour set (IVColorSpec). */
enum EVColor : int32_t
{
  kBG = 0,
  kFG,
  kPR,
  kFR,
  kHL,
  kSH,
  kX1,
  kX2,
  kX3,
  kNumVColors
};

/** Nine colours by EVColor slot. */
struct IVColorSpec
{
  IColor mColors[kNumVColors];

  /** The list fills slots 0, 1, 2 ...; the slots it does not reach take their defaults. Colours beyond the
   * ninth are ignored. */
  constexpr IVColorSpec(std::initializer_list<IColor> colors = {})
  {
    int i = 0;
    for (const IColor& color : colors)
    {
      if (i == kNumVColors)
        break;
      mColors[i++] = color;
    }
    for (; i < kNumVColors; ++i)
      mColors[i] = DefaultColor(i);
  }

  constexpr const IColor& GetColor(EVColor slot) const { return mColors[slot >= 0 && slot < kNumVColors ? slot : 0]; }

  /** The default colour of a slot (the DEFAULT_*COLOR constants). */
  static constexpr IColor DefaultColor(int slot)
  {
    switch (slot)
    {
      case kBG: return IColor(0, 0, 0, 0);
      case kFG: return IColor(255, 200, 200, 200);
      case kPR: return IColor(255, 240, 240, 240);
      case kFR: return IColor(255, 70, 70, 70);
      case kHL: return IColor(10, 0, 0, 0);
      case kSH: return IColor(60, 0, 0, 0);
      case kX1: return IColor(255, 0, 0, 0);
      case kX2: return IColor(255, 0, 255, 0);
      default: return IColor(255, 0, 0, 255);
    }
  }
};

/** The style of the stock vector controls (none is built here; the record exists for the default style). */
struct IVStyle
{
  bool mHideCursor = true;
  bool mShowLabel = true;
  bool mShowValue = true;
  bool mDrawFrame = true;
  bool mDrawShadows = true;
  bool mEmboss = false;
  float mRoundness = 0.f;
  float mFrameThickness = 1.f;
  float mShadowOffset = 3.f;
  float mWidgetFrac = 1.f;
  float mAngle = 0.f;
  IVColorSpec mColorSpec;
  IText mLabelText;
  IText mValueText;
};

/** The pointer state of one event; touch identifier 0 is the mouse. */
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;
  uint64_t touchID = 0;
  float touchRadius = 0.f;

  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r, bool s = false, bool c = false, bool a = false, uint64_t id = 0)
  : L(l), R(r), S(s), C(c), A(a), touchID(id)
  {
  }
};

/** One pointer of a pointer event: position and movement in user-interface units. */
struct IMouseInfo
{
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f;
  float dY = 0.f;
  IMouseMod ms;
};

enum class ECursor : int32_t
{
  Arrow = 0,
  IBeam,
  Wait,
  Cross,
  UpArrow,
  SizeNWSE,
  SizeNESW,
  SizeWE,
  SizeNS,
  SizeAll,
  No,
  Hand,
  AppStarting,
  Help
};

/** Frame-strip direction of a bitmap; drag direction of a knob. */
enum class EDirection : int32_t
{
  Vertical = 0,
  Horizontal = 1
};

/** What the resize handle changes. */
enum class EUIResizerMode : int32_t
{
  Scale = 0,
  Size = 1
};

enum class ETextStyle : int32_t
{
  Normal = 0,
  Bold = 1,
  Italic = 2
};

enum class EUIAppearance : int32_t
{
  Light = 0,
  Dark = 1
};

enum class EFileAction : int32_t
{
  Open = 0,
  Save = 1
};

enum class EMsgBoxType : int32_t
{
  OK = 0,
  OKCancel = 1,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5
};

enum class EMsgBoxResult : int32_t
{
  OK = 1,
  Cancel = 2,
  Retry = 4,
  Yes = 6,
  No = 7
};

/** The kind of a recognised gesture; nothing here interprets the values. */
enum class EGestureType : int32_t
{
  Unknown = 0,
  DoubleTap,
  TripleTap,
  LongPress1,
  LongPress2,
  SwipeLeft,
  SwipeRight,
  SwipeUp,
  SwipeDown,
  Pinch,
  Rotate
};

/** A recognised gesture at a position. */
struct IGestureInfo
{
  float x = 0.f;
  float y = 0.f;
  float scale = 0.f;
  float velocity = 0.f;
  float angle = 0.f;
  EGestureType type = EGestureType::Unknown;
};

} // namespace graphics
} // namespace plug
