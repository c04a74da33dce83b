// IBubbleControl: layout beside the caller, the fade and hold phases, drawing, and the engine's bubble choice.
#include "Graphics/Controls/IBubbleControl.h"

#include "Graphics/Graphics.h"
#include "Plug/Common/Utf16.h"
#include "Plug/PlugParameter.h"

#include <vector>

namespace plug {
namespace graphics {

namespace {

// Phases of the bubble: fading in, fading out and each re-check while the caller is held; the first hold.
constexpr int kFadeMs = 200;
constexpr int kHoldMs = 1000;

/** The least area a knob's value bubble gives its text. */
constexpr IRECT kMinimumValueContent(0.f, 0.f, 50.f, 20.f);

} // namespace

IBubbleControl::IBubbleControl(const IText& text, const IColor& fillColor, const IColor& strokeColor, float roundness)
: IControl(IRECT(), -1), mRoundness(roundness), mFillColor(fillColor), mStrokeColor(strokeColor)
{
  mText = text;
  mHidden = true;
  mIgnoreMouse = true;
  // Every triggered SetDirty of the bubble starts a fade phase; the end of the fade-in starts the hold.
  SetActionFunction([this](IControl*) { SetAnimation([this](IControl*) { AnimateBubble(); }, kFadeMs); });
  SetAnimationEndActionFunction([this](IControl*) {
    if (mState == kShown)
      SetAnimation([this](IControl*) { AnimateBubble(); }, kHoldMs);
  });
}

void IBubbleControl::ShowBubble(IControl* caller, float x, float y, const char* text, EDirection direction,
                                const IRECT& minimumContentBounds, uint64_t touchID)
{
  Graphics* graphics = GetUI();
  // Without graphics or a caller the call changes nothing, not even the text or the touch id.
  if (!graphics || !caller)
    return;

  // The editor's bounds are taken only while mMaxBounds still has zero width, so later shows keep
  // the first value.
  if (mMaxBounds.W() == 0.f)
    mMaxBounds = graphics->GetBounds();
  mDirection = direction;
  mTouchId = touchID;
  // A length of zero or less clears the text, so the bubble still shows, sized by
  // minimumContentBounds alone.
  const int length = FitUTF8(text, kMaxTextLength);
  if (length > 0)
    mBubbleText.Set(text, length);
  else
    mBubbleText.Clear();

  IRECT content;
  MeasureText(mBubbleText.Get(), content);
  // The minimum only grows the area, keeping its left and top edges: text measuring 30 by 12 with
  // the knobs' 50 by 20 minimum becomes 50 by 20.
  if (!minimumContentBounds.IsEmpty())
  {
    if (content.W() < minimumContentBounds.W())
      content.R = content.L + minimumContentBounds.W();
    if (content.H() < minimumContentBounds.H())
      content.B = content.T + minimumContentBounds.H();
  }
  // Each side gets mMargin and each horizontal side also mHorizontalPadding: content of 50 by 20
  // becomes 80 by 40, so h is 20 and the horizontal bubble spans y - 20 to y + 20.
  content = IRECT(content.L - mHorizontalPadding - mMargin, content.T - mMargin,
                  content.R + mHorizontalPadding + mMargin, content.B + mMargin);
  const float w = content.W();
  const float h = content.H() / 2.f;
  mBubbleBounds = IRECT(x, y - h, x + w, y + h);

  if (direction == EDirection::Horizontal)
  {
    // The bubble flips when its right edge passes the editor's right edge less padding and margin;
    // the shift puts its right edge on the caller's left edge.
    if (mBubbleBounds.R > mMaxBounds.R - mHorizontalPadding - mMargin)
    {
      mBubbleBounds = mBubbleBounds.Shifted(caller->GetRect().L - mBubbleBounds.R, 0.f);
      mArrowSide = kArrowRight;
    }
    else
    {
      mArrowSide = kArrowLeft;
    }
  }
  else
  {
    // A vertical bubble sits wholly above y, centred on x.
    mBubbleBounds = IRECT(x - w / 2.f, y - 2.f * h, x + w / 2.f, y);
    if (mBubbleBounds.T < mMaxBounds.T)
    {
      // Shifting down by the bubble's height plus the caller's puts its top at y plus the caller's
      // height, which is the caller's bottom when y is its top edge, as
      // ShowBubbleVerticalActionFuncSTD passes.
      mBubbleBounds = mBubbleBounds.Shifted(0.f, mBubbleBounds.H() + caller->GetRect().H());
      mArrowSide = kArrowTop;
    }
    else
    {
      mArrowSide = kArrowBottom;
    }
  }

  // The union keeps the rectangles of earlier places inside the control, so their pixels are
  // repainted when the bubble moves.
  SetRect(GetRect().Union(mBubbleBounds));

  if (mState == kHidden)
  {
    Hide(false);
    mState = kFadingIn;
    // A triggered SetDirty runs the action function, which starts the 200 ms fade-in.
    SetDirty(true, -1);
  }

  // The first show also lands here, since mCaller starts null; resetting the rectangle stops the
  // union growing across callers.
  if (caller != mCaller)
  {
    // The bubble's old place may lie anywhere in the editor: everything is drawn again once.
    SetRect(mBubbleBounds);
    graphics->SetAllControlsDirty();
  }
  mCaller = caller;
}

void IBubbleControl::AnimateBubble()
{
  const double progress = GetAnimationProgress();
  // Within a phase the weight follows the progress: halfway through a fade-in it is 0.5 times
  // 0.95, 0.475.
  if (progress <= 1.0)
  {
    const float p = static_cast<float>(progress);
    if (mState == kFadingIn)
      mBubbleBlend.mWeight = p * mMaxOpacity;
    else if (mState == kShown)
      mBubbleBlend.mWeight = mMaxOpacity;
    else if (mState == kFadingOut)
      mBubbleBlend.mWeight = (1.f - p) * mMaxOpacity;
    return;
  }

  // Once progress passes 1, the phase that just ended decides the next.
  switch (mState)
  {
    case kFadingIn:
      mBubbleBlend.mWeight = mMaxOpacity;
      mState = kShown;
      OnEndAnimation();
      break;
    case kShown:
    {
      Graphics* graphics = GetUI();
      // While the caller stays captured, another triggered SetDirty starts a 200 ms re-check;
      // otherwise the fade-out starts from full opacity.
      if (graphics && graphics->ControlIsCaptured(mCaller))
      {
        SetDirty(true, -1);
      }
      else
      {
        mBubbleBlend.mWeight = mMaxOpacity;
        mState = kFadingOut;
        SetDirty(true, -1);
      }
      break;
    }
    case kFadingOut:
      mBubbleBlend.mWeight = 0.f;
      Hide(true);
      mState = kHidden;
      // A zero touch id frees the bubble, so ShowBubbleControl no longer matches it to the old
      // touch.
      mTouchId = 0;
      // Untriggered, so no new phase starts and the bubble stays hidden.
      SetDirty(false, -1);
      OnEndAnimation();
      break;
    default:
      OnEndAnimation();
      break;
  }
}

void IBubbleControl::Draw(Graphics& g)
{
  // The inset equals mCalloutSize (both 10), so a callout drawn outward from the inner rectangle
  // stays inside mBubbleBounds.
  const IRECT inner(mBubbleBounds.L + mMargin, mBubbleBounds.T + mMargin, mBubbleBounds.R - mMargin,
                    mBubbleBounds.B - mMargin);
  g.DrawFastDropShadow(inner, mBubbleBounds, 2.f, mRoundness, 10.f, &mBubbleBlend);
  DrawBubble(g, inner);
  DrawContent(g, inner);
}

void IBubbleControl::DrawContent(Graphics& g, const IRECT& r)
{
  if (!mBubbleText.Empty())
    g.DoDrawText(mText, mBubbleText.Get(), r, &mBubbleBlend);
}

void IBubbleControl::DrawBubble(Graphics& g, const IRECT& r)
{
  const float rad = mRoundness;
  const float c = mCalloutSize;
  const float cx = r.CentreX();
  const float cy = r.CentreY();
  auto topRight = [&] { g.PathArc(r.R - rad, r.T + rad, rad, 0.f, 90.f, EWinding::CW); };
  auto bottomRight = [&] { g.PathArc(r.R - rad, r.B - rad, rad, 90.f, 180.f, EWinding::CW); };
  auto bottomLeft = [&] { g.PathArc(r.L + rad, r.B - rad, rad, 180.f, 270.f, EWinding::CW); };

  // The shadow drawn before may have left a path behind.
  g.PathClear();
  // The outline runs clockwise from the top-left corner; the callout's three points are inserted
  // on the edge mArrowSide names, between the corners on either side.
  g.PathMoveTo(r.L, r.T + rad);
  g.PathArc(r.L + rad, r.T + rad, rad, 270.f, 360.f, EWinding::CW);
  switch (mArrowSide)
  {
    case kArrowTop:
      g.PathLineTo(cx - c / 2.f, r.T);
      g.PathLineTo(cx, r.T - c);
      g.PathLineTo(cx + c / 2.f, r.T);
      topRight();
      bottomRight();
      bottomLeft();
      break;
    case kArrowRight:
      topRight();
      g.PathLineTo(r.R, cy - c / 2.f);
      g.PathLineTo(r.R + c, cy);
      g.PathLineTo(r.R, cy + c / 2.f);
      bottomRight();
      bottomLeft();
      break;
    case kArrowBottom:
      topRight();
      bottomRight();
      g.PathLineTo(cx + c / 2.f, r.B);
      g.PathLineTo(cx, r.B + c);
      g.PathLineTo(cx - c / 2.f, r.B);
      bottomLeft();
      break;
    case kArrowLeft:
      topRight();
      bottomRight();
      bottomLeft();
      g.PathLineTo(r.L, cy + c / 2.f);
      g.PathLineTo(r.L - c, cy);
      // The left callout ends below the start point, and PathClose joins it back to (r.L, r.T +
      // rad).
      g.PathLineTo(r.L, cy - c / 2.f);
      break;
    default: break;
  }
  g.PathClose();
  g.PathFill(IPattern(mFillColor), IFillOptions(EPathFillRule::Solid, true), &mBubbleBlend);
  g.PathStroke(IPattern(mStrokeColor), mStrokeThickness, IStrokeOptions(), &mBubbleBlend);
}

float IBubbleControl::MeasureText(const char* str, IRECT& r)
{
  Graphics* graphics = GetUI();
  // Without graphics r is left as it came and the width is 0.
  return graphics ? graphics->MeasureText(mText, str, r) : 0.f;
}

void ShowBubbleControl(Graphics& g, IControl* caller, float x, float y, const char* text, EDirection direction,
                       const IRECT& minimumContentBounds)
{
  const int nBubbles = g.NBubbleControls();
  if (nBubbles == 0)
    return;
  auto bubbleAt = [&g](int idx) { return dynamic_cast<IBubbleControl*>(g.GetBubbleControl(idx)); };

  // Without multi-touch, bubble 0 always serves, with touch id 0.
  if (!g.MultiTouchEnabled())
  {
    if (IBubbleControl* bubble = bubbleAt(0))
      bubble->ShowBubble(caller, x, y, text, direction, minimumContentBounds, 0);
    return;
  }

  std::vector<uint64_t> touches;
  g.GetTouches(caller, touches);
  if (touches.size() != 1)
    return;
  const uint64_t touchID = touches.front();
  // A touch that already has a bubble keeps it, so a dragged knob's bubble does not jump to
  // another.
  for (int idx = 0; idx < nBubbles; ++idx)
  {
    IBubbleControl* bubble = bubbleAt(idx);
    if (bubble && bubble->GetTouchID() == touchID)
    {
      bubble->ShowBubble(caller, x, y, text, direction, minimumContentBounds, touchID);
      return;
    }
  }
  // A new touch takes the bubbles in turn, one counter for the whole process.
  static int sNextBubble = 0;
  // With three bubbles, successive new touches take 0, 1, 2, 0; taking idx modulo nBubbles again
  // keeps the index in range if the count has changed.
  const int idx = sNextBubble % nBubbles;
  sNextBubble = (idx + 1) % nBubbles;
  if (IBubbleControl* bubble = bubbleAt(idx))
    bubble->ShowBubble(caller, x, y, text, direction, minimumContentBounds, touchID);
}

void ShowBubbleVerticalActionFuncSTD(IControl* caller)
{
  if (!caller || !caller->GetUI())
    return;
  const IParam* param = caller->GetParam(0);
  if (!param)
    return;
  // The parameter holds the new value already: SetDirty tells the delegate before it runs the action.
  StrBuf text;
  param->GetDisplayWithLabel(text, true);
  const IRECT& r = caller->GetRect();
  // The anchor is the caller's top centre, and the 50 by 20 minimum keeps short values from making
  // a narrower bubble.
  ShowBubbleControl(*caller->GetUI(), caller, (r.L + r.R) / 2.f, r.T, text.Get(), EDirection::Vertical,
                    kMinimumValueContent);
}

void AttachBubbleControl(Graphics& g, const IText& text)
{
  g.AttachBubbleControl(new IBubbleControl(text, COLOR_WHITE, COLOR_BLACK, 5.f));
}

} // namespace graphics
} // namespace plug
