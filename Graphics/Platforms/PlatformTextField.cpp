// PlatformTextField: editing UTF-8 text by characters under the field's rules, and its layout and drawing.
#include "Graphics/Platforms/PlatformTextField.h"

#include "Graphics/Drawing/SurfacePainter.h"
#include "Graphics/Platforms/VirtualKeys.h"
#include "Plug/PlugParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plug {
namespace graphics {

namespace {

constexpr float kPadding = 2.f;    // points between the field's edge and its text
constexpr float kCaretWidth = 1.f; // points
constexpr int kVKSelectAll = 'A'; // with Control

// A byte of the form 10xxxxxx continues a UTF-8 sequence. Every other byte starts a character, and
// that is where the counting and boundary functions below count and stop.
bool IsContinuation(unsigned char c)
{
  return (c & 0xC0) == 0x80;
}

/** The code point that starts text at i and its length in bytes; length 0 for a malformed sequence. */
char32_t DecodeAt(const std::string& text, size_t i, size_t& length)
{
  // The bytes are read as unsigned so that the comparisons with 0x80 and the masks work the same
  // whether char is signed or not.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  length = 0;
  if (lead < 0x80)
  {
    length = 1;
    return lead;
  }
  // The lead byte's high bits give the sequence length: 110xxxxx is 2 bytes, 1110xxxx is 3 and
  // 11110xxx is 4. A continuation byte or a byte of 0xF8 or above as lead returns 0 with length 0.
  size_t n = 0;
  if ((lead & 0xE0) == 0xC0)
    n = 2;
  else if ((lead & 0xF0) == 0xE0)
    n = 3;
  else if ((lead & 0xF8) == 0xF0)
    n = 4;
  else
    return 0;
  // 0x7F >> n keeps only the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
  char32_t cp = lead & (0x7F >> n);
  // A sequence cut off by the end of the text is malformed.
  if (i + n > text.size())
    return 0;
  for (size_t k = 1; k < n; ++k)
  {
    if (!IsContinuation(byte(i + k)))
      return 0;
    // Each continuation byte adds six bits. For C3 A9, cp starts at 0x03 and becomes (0x03 << 6) |
    // 0x29 = 0xE9, which passes the minimum of 0x80 with length 2.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  length = n;
  return cp;
}

// Counts the bytes in [from, to) that are not continuation bytes. A stray continuation byte counts
// as nothing, and any other malformed byte counts as one.
int CountCharacters(const std::string& text, size_t from, size_t to)
{
  int count = 0;
  for (size_t i = from; i < to; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i])))
      ++count;
  return count;
}

} // namespace

// Bool, int and enum parameters are typed as integers. Any kind not listed takes no characters at
// all, so typing into the field does nothing.
PlatformTextField::ECharacters PlatformTextField::CharactersForKind(int paramKind)
{
  switch (paramKind)
  {
    case kTypeBool:
    case kTypeInt:
    case kTypeEnum: return ECharacters::Integer;
    case kTypeDouble: return ECharacters::Decimal;
    default: return ECharacters::Nothing;
  }
}

// A null text becomes empty, and a maxLength of zero or less means no limit. Everything starts
// selected, so the first typed character replaces the whole text.
PlatformTextField::PlatformTextField(const char* text, int maxLength, ECharacters characters, const IText& style,
                                     float width, float height)
: mText(text ? text : "")
, mMaxLength(maxLength > 0 ? maxLength : kMaxCharsUnlimited)
, mCharacters(characters)
, mStyle(style)
, mWidth(width)
, mHeight(height)
{
  SelectAll();
}

void PlatformTextField::Resize(float width, float height)
{
  mWidth = width;
  mHeight = height;
}

// ---- Editing ----

PlatformTextField::EKeyResult PlatformTextField::OnKey(const IKeyPress& key)
{
  switch (key.VK)
  {
    case vk::kReturn:
    case vk::kEnter: return EKeyResult::Commit;
    case vk::kEscape: return EKeyResult::Cancel;
    case vk::kBackSpace:
    case vk::kDelete:
      // With no selection, the selection is first stretched over one whole character behind or
      // ahead of the caret, so a multi-byte character goes at once. At either end of the text the
      // stretch is empty and nothing is deleted.
      if (!HasSelection())
        mAnchor = key.VK == vk::kBackSpace ? PreviousBoundary(mCaret) : NextBoundary(mCaret);
      DeleteSelection();
      return EKeyResult::Handled;
    case vk::kLeft:
    case vk::kRight: Step(key.VK == vk::kRight, key.S); return EKeyResult::Handled;
    case vk::kHome: PlaceCaret(0, key.S); return EKeyResult::Handled;
    case vk::kEnd: PlaceCaret(static_cast<int>(mText.size()), key.S); return EKeyResult::Handled;
    default: break;
  }
  // Control combinations other than select-all are swallowed, so they never insert their text.
  if (key.C)
  {
    if (key.VK == kVKSelectAll)
      SelectAll();
    return EKeyResult::Handled;
  }
  // A key whose text is refused by Insert is still reported as handled.
  if (key.utf8[0] != '\0')
    Insert(key.utf8);
  return EKeyResult::Handled;
}

bool PlatformTextField::Takes(const std::string& text) const
{
  static constexpr const char* kIntegerCharacters = "0123456789-+";
  static constexpr const char* kDecimalCharacters = "0123456789.-+";
  for (size_t i = 0; i < text.size();)
  {
    size_t length = 0;
    const char32_t cp = DecodeAt(text, i, length);
    // Control characters, DEL and C1 controls are refused in every mode. Because 0 is refused
    // here, strchr below can never match the terminator.
    if (length == 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
      return false;
    switch (mCharacters)
    {
      case ECharacters::Any: break;
      case ECharacters::Integer:
        if (cp >= 0x80 || !std::strchr(kIntegerCharacters, static_cast<int>(cp)))
          return false;
        break;
      case ECharacters::Decimal:
        if (cp >= 0x80 || !std::strchr(kDecimalCharacters, static_cast<int>(cp)))
          return false;
        break;
      // Any non-empty text is refused.
      case ECharacters::Nothing: return false;
    }
    i += length;
  }
  return true;
}

// Insertion is all or nothing and its limit counts characters, not bytes. With a limit of 5 and
// "1234" unselected, inserting "56" gives 4 + 2 = 6 and is refused. With "12345" all selected, "9"
// gives 0 + 1 and is taken.
bool PlatformTextField::Insert(const char* text)
{
  const std::string inserted = text ? text : "";
  if (inserted.empty() || !Takes(inserted))
    return false;
  const int start = GetSelectionStart();
  const int end = GetSelectionEnd();
  const int kept = CountCharacters(mText, 0, mText.size()) - CountCharacters(mText, static_cast<size_t>(start),
                                                                              static_cast<size_t>(end));
  if (kept + CountCharacters(inserted, 0, inserted.size()) > mMaxLength)
    return false;
  mText.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
  // The caret lands after the inserted bytes with the selection collapsed.
  mCaret = mAnchor = start + static_cast<int>(inserted.size());
  return true;
}

void PlatformTextField::DeleteSelection()
{
  const int start = GetSelectionStart();
  // An empty selection erases nothing but still collapses onto its start.
  mText.erase(static_cast<size_t>(start), static_cast<size_t>(GetSelectionEnd() - start));
  mCaret = mAnchor = start;
}

void PlatformTextField::SelectAll()
{
  mAnchor = 0;
  mCaret = static_cast<int>(mText.size());
}

// Clamps to [0, size] and backs off continuation bytes, so the caret always sits on a character
// boundary; size itself is a boundary.
void PlatformTextField::PlaceCaret(int offset, bool extend)
{
  int at = std::clamp(offset, 0, static_cast<int>(mText.size()));
  while (at > 0 && at < static_cast<int>(mText.size()) && IsContinuation(static_cast<unsigned char>(mText[static_cast<size_t>(at)])))
    --at;
  mCaret = at;
  if (!extend)
    mAnchor = at;
}

void PlatformTextField::Step(bool forward, bool extend)
{
  // With a selection and no Shift, an arrow key collapses the selection to that edge instead of
  // moving by a character.
  if (HasSelection() && !extend)
    PlaceCaret(forward ? GetSelectionEnd() : GetSelectionStart(), false);
  else
    PlaceCaret(forward ? NextBoundary(mCaret) : PreviousBoundary(mCaret), extend);
}

// For "aé" (bytes 61 C3 A9), going back from 3 gives 2, which is a continuation byte, so the
// result is 1.
int PlatformTextField::PreviousBoundary(int offset) const
{
  int at = std::max(offset - 1, 0);
  while (at > 0 && IsContinuation(static_cast<unsigned char>(mText[static_cast<size_t>(at)])))
    --at;
  return at;
}

int PlatformTextField::NextBoundary(int offset) const
{
  const int size = static_cast<int>(mText.size());
  int at = std::min(offset + 1, size);
  while (at < size && IsContinuation(static_cast<unsigned char>(mText[static_cast<size_t>(at)])))
    ++at;
  return at;
}

// ---- Layout and drawing ----

float PlatformTextField::TextLeft(SurfacePainter& painter)
{
  // This is the room for text inside the padding on both sides.
  const float room = std::max(mWidth - 2.f * kPadding, 0.f);
  const float textWidth = painter.TextWidth(mStyle, mText.c_str());
  if (textWidth <= room)
  {
    mScroll = 0.f;
    switch (mStyle.mAlign)
    {
      case ETextAlign::Centre: return 0.5f * (mWidth - textWidth);
      case ETextAlign::Right: return mWidth - kPadding - textWidth;
      default: return kPadding;
    }
  }
  // Longer than the field: scrolled just enough to show the caret.
  const float caret = painter.TextWidth(mStyle, mText.c_str(), mText.c_str() + mCaret);
  if (caret - mScroll > room)
    mScroll = caret - room;
  if (caret < mScroll)
    mScroll = caret;
  mScroll = std::clamp(mScroll, 0.f, textWidth - room);
  return kPadding - mScroll;
}

void PlatformTextField::Draw(SurfacePainter& painter)
{
  // The max calls keep the inner box from turning inside out when the field is smaller than its
  // padding.
  const IRECT inner(kPadding, kPadding, std::max(mWidth - kPadding, kPadding), std::max(mHeight - kPadding, kPadding));
  const float left = TextLeft(painter);
  const char* text = mText.c_str();
  const auto xAt = [&](int offset) { return left + painter.TextWidth(mStyle, text, text + offset); };
  const IColor& ink = mStyle.mTextEntryFGColor;

  painter.ClipTo(IRECT(0.f, 0.f, mWidth, mHeight));
  if (HasSelection())
  {
    // The text's own colour, faint: a selection that shows on any background the style gives.
    const IColor highlight(std::max(ink.A * 3 / 10, 40), ink.R, ink.G, ink.B);
    painter.FillRect(highlight, IRECT(xAt(GetSelectionStart()), inner.T, xAt(GetSelectionEnd()), inner.B));
  }
  IText style = mStyle;
  // left already carries the alignment and the scroll, so the text is drawn left aligned from
  // there.
  style.mAlign = ETextAlign::Left;
  painter.Text(style, ink, IRECT(left, inner.T, left + painter.TextWidth(mStyle, text) + 1.f, inner.B), text);
  if (!HasSelection())
  {
    // Centred on the boundary between two characters, on a half point: it touches neither glyph more.
    const float x = std::round((xAt(mCaret) - 0.5f * kCaretWidth) * 2.f) * 0.5f;
    painter.FillRect(ink, IRECT(x, inner.T, x + kCaretWidth, inner.B));
  }
  painter.ResetClip();
}

// Measures the prefix up to each character boundary in turn and keeps the closest. A tie keeps the
// earlier boundary, and a point left of the text gives 0.
int PlatformTextField::OffsetAt(SurfacePainter& painter, float x)
{
  const float left = TextLeft(painter);
  const char* text = mText.c_str();
  int best = 0;
  float bestDistance = std::fabs(x - left);
  for (int offset = 0; offset < static_cast<int>(mText.size());)
  {
    offset = NextBoundary(offset);
    const float distance = std::fabs(x - (left + painter.TextWidth(mStyle, text, text + offset)));
    if (distance < bestDistance)
    {
      bestDistance = distance;
      best = offset;
    }
  }
  return best;
}

} // namespace graphics
} // namespace plug
