// IBubbleControl: the speech bubble that shows a knob's value beside it while it moves, fading in and out.
#pragma once

#include "Graphics/IControl.h"
#include "Plug/Common/StrBuf.h"

#include <cstdint>

namespace plug {
namespace graphics {

/** A rounded bubble with a triangular callout that shows a text beside its caller. It stays hidden until
 * ShowBubble, fades in over 200 ms, holds for 1000 ms and then re-checks every 200 ms while the caller is held,
 * and fades out over 200 ms. The engine keeps bubbles apart from its list and draws them last. The control's
 * rectangle grows to cover every place the bubble took for one caller, so moving it repaints the old place. */
class IBubbleControl : public IControl
{
public:
  enum EState : int
  {
    kHidden = 0,
    kFadingIn = 1,
    kShown = 2,
    kFadingOut = 3
  };

  /** The edge of the body that carries the callout. */
  enum EArrowSide : int
  {
    kArrowTop = 0,
    kArrowRight = 1,
    kArrowBottom = 2,
    kArrowLeft = 3
  };

  /** Longest text a bubble shows, in bytes; a longer one is cut at a character boundary. */
  static constexpr int kMaxTextLength = 128;

  IBubbleControl(const IText& text = DEFAULT_TEXT, const IColor& fillColor = COLOR_WHITE,
                 const IColor& strokeColor = COLOR_BLACK, float roundness = 5.f);

  /** Lays the bubble out for caller with the callout at (x, y) and starts showing it (a bubble already showing
   * keeps its phase and only takes the new text and place). Vertical puts it above the anchor, or below the
   * caller when it would leave the editor's top; horizontal to the right, or left of the caller near the
   * right edge. minimumContentBounds widens and heightens a smaller text's area. */
  void ShowBubble(IControl* caller, float x, float y, const char* text, EDirection direction,
                  const IRECT& minimumContentBounds, uint64_t touchID = 0);

  void Draw(Graphics& g) override;
  /** Thread: main. Called by Draw for the text. Default: the bubble text in the bubble's style and opacity. */
  virtual void DrawContent(Graphics& g, const IRECT& r);
  /** Thread: main. Called by Draw for the body. Default: body and callout, filled and outlined. */
  virtual void DrawBubble(Graphics& g, const IRECT& r);
  /** Thread: main. Called by ShowBubble to size the bubble. Default: the graphics object's measure in the
   * bubble's style; r becomes the text's bounds and the width is the answer. */
  virtual float MeasureText(const char* str, IRECT& r);

  int GetState() const { return mState; }
  int GetArrowSide() const { return mArrowSide; }
  float GetOpacity() const { return mBubbleBlend.mWeight; }
  uint64_t GetTouchID() const { return mTouchId; }
  EDirection GetDirection() const { return mDirection; }
  const IRECT& GetBubbleBounds() const { return mBubbleBounds; }
  const IRECT& GetMaxBounds() const { return mMaxBounds; }
  const IControl* GetCaller() const { return mCaller; }
  const char* GetBubbleText() const { return mBubbleText.Get(); }

private:
  /** One frame of the fade and hold phases. */
  void AnimateBubble();

  uint64_t mTouchId = 0;
  EDirection mDirection = EDirection::Horizontal;
  IRECT mMaxBounds;
  IRECT mBubbleBounds;
  IControl* mCaller = nullptr; // compared, never called: it may be gone by the time the bubble hides
  int mArrowSide = kArrowLeft;
  StrBuf mBubbleText;
  IBlend mBubbleBlend = IBlend(EBlend::SrcOver, 0.f);
  float mRoundness;
  float mMargin = 10.f;
  float mCalloutSize = 10.f;
  float mMaxOpacity = 0.95f;
  float mStrokeThickness = 2.f;
  float mHorizontalPadding = 5.f;
  IColor mFillColor;
  IColor mStrokeColor;
  int mState = kHidden;
};

/** Shows the engine's bubble for caller: the first bubble; with multi-touch, the bubble that already follows the
 * caller's one touch, else the next one in turn. Nothing without a bubble or, with multi-touch, unless exactly
 * one touch holds the caller. */
void ShowBubbleControl(Graphics& g, IControl* caller, float x, float y, const char* text, EDirection direction,
                       const IRECT& minimumContentBounds);

/** An action function for knobs: the bubble shows the caller's parameter value with its label, centred above
 * the caller. Nothing for a control without a parameter. */
void ShowBubbleVerticalActionFuncSTD(IControl* caller);

/** Attaches a bubble in the text style, white with a black outline and corners of radius 5. */
void AttachBubbleControl(Graphics& g, const IText& text = DEFAULT_TEXT);

} // namespace graphics
} // namespace plug
