// PlatformTextField: the text, caret, selection and typing rules of the text entry the platform layer draws.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Graphics/IRECT.h"
#include "Plug/PlugKeyPress.h"

#include <string>

namespace plug {
namespace graphics {

class SurfacePainter;

/** One text entry's editing state: UTF-8 text, a caret and a selection anchor (byte offsets on character
 * boundaries), what may be typed (every printable character, or only the characters of a number for a numeric
 * parameter) and the longest text in characters. The text is only ever text: it is kept and handed on as typed,
 * never interpreted. Keys come in Windows virtual-key numbering with their text (IKeyPress).
 *
 * It also lays itself out and draws itself in points over a field of the given size, in the text style's font,
 * size and text-entry colours, scrolled sideways so that the caret stays in view. Main thread. */
class PlatformTextField
{
public:
  /** The characters a field takes. */
  enum class ECharacters
  {
    Any,     // every printable character
    Integer, // 0-9, + and -
    Decimal, // 0-9, +, - and .
    Nothing  // nothing can be typed
  };

  /** What a key asks of the field's owner. */
  enum class EKeyResult
  {
    Handled, // the field took it (or ignored it): it goes nowhere else
    Commit,  // Return or Enter: the text is to be applied
    Cancel   // Escape: the text is to be dropped
  };

  /** Longest text when the entry gives no limit. */
  static constexpr int kMaxCharsUnlimited = 256;

  /** What a field for a parameter of this kind (EParamKind) takes: whole numbers for a bool, int or enum, numbers
   * with a decimal point for a double, nothing for a parameter of no kind. */
  static ECharacters CharactersForKind(int paramKind);

  /** A field showing text (kept whole, even past the limit), all of it selected; at most maxLength characters can
   * be typed (0 or less: kMaxCharsUnlimited). size is the field's size in points. */
  PlatformTextField(const char* text, int maxLength, ECharacters characters, const IText& style, float width,
                    float height);

  EKeyResult OnKey(const IKeyPress& key);
  /** Puts text in place of the selection. False, with nothing changed, when it holds a character the field does
   * not take (control characters never) or the result would be longer than the limit. */
  bool Insert(const char* text);
  void SelectAll();
  /** Moves the caret to the byte offset (clamped, moved back to a character boundary); with extend the
   * selection anchor stays where it is. */
  void PlaceCaret(int offset, bool extend);

  const std::string& GetText() const { return mText; }
  int GetCaret() const { return mCaret; }
  int GetSelectionStart() const { return mCaret < mAnchor ? mCaret : mAnchor; }
  int GetSelectionEnd() const { return mCaret < mAnchor ? mAnchor : mCaret; }
  bool HasSelection() const { return mCaret != mAnchor; }
  int GetMaxLength() const { return mMaxLength; }
  ECharacters GetCharacters() const { return mCharacters; }
  const IText& GetStyle() const { return mStyle; }
  void Resize(float width, float height);

  /** Draws the field (background, selection, text, caret) over its whole size. */
  void Draw(SurfacePainter& painter);
  /** The byte offset of the character boundary nearest to x (points from the field's left edge), as the field was
   * last drawn. */
  int OffsetAt(SurfacePainter& painter, float x);

private:
  /** Where the text starts (points from the left edge), with the caret kept in view. */
  float TextLeft(SurfacePainter& painter);
  void DeleteSelection();
  /** The offset of the character boundary before or after offset. */
  int PreviousBoundary(int offset) const;
  int NextBoundary(int offset) const;
  /** Moves left or right one character, or to the selection's edge. */
  void Step(bool forward, bool extend);
  bool Takes(const std::string& text) const;

  std::string mText;
  int mCaret = 0;
  int mAnchor = 0;
  int mMaxLength = kMaxCharsUnlimited;
  ECharacters mCharacters = ECharacters::Any;
  IText mStyle;
  float mWidth = 0.f;
  float mHeight = 0.f;
  float mScroll = 0.f; // points of the text scrolled out at the left
};

} // namespace graphics
} // namespace plug
