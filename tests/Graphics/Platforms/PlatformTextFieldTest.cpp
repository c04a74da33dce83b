// Tests of the text entry's editing state: what each kind of field takes, the length limit and the editing keys.
#include "Graphics/Platforms/PlatformTextField.h"

#include "Graphics/Platforms/VirtualKeys.h"
#include "Plug/PlugParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using Chars = PlatformTextField::ECharacters;
using Result = PlatformTextField::EKeyResult;
using namespace plug::graphics::vk;

namespace {

// Builds a field holding text, taking the characters of chars and limited to length characters,
// seven unless given; the last three arguments are the same for every test.
PlatformTextField Field(const char* text, Chars chars = Chars::Any, int length = 7)
{
  return PlatformTextField(text, length, chars, IText(), 40.f, 16.f);
}

IKeyPress Key(int vk, bool shift = false, bool ctrl = false)
{
  // A press with no text, so only its virtual key and its Shift and Control flags reach the field.
  return IKeyPress("", vk, shift, ctrl);
}

/** Types each text as one key press. */
void Type(PlatformTextField& field, std::initializer_list<const char*> texts)
{
  // Each press has virtual key 0 and carries only its text, so the field takes it as typed
  // characters, filtered as Insert filters them.
  for (const char* text : texts)
    field.OnKey(IKeyPress(text, 0));
}

} // namespace

TEST(PlatformTextField, NumericFieldsTakeOnlyTheirCharacters)
{
  // Bool, Int and Enum parameters all take integer characters, Double takes decimal ones, and a
  // parameter of no type takes none.
  EXPECT_EQ(PlatformTextField::CharactersForKind(kTypeBool), Chars::Integer);
  EXPECT_EQ(PlatformTextField::CharactersForKind(kTypeInt), Chars::Integer);
  EXPECT_EQ(PlatformTextField::CharactersForKind(kTypeEnum), Chars::Integer);
  EXPECT_EQ(PlatformTextField::CharactersForKind(kTypeDouble), Chars::Decimal);
  EXPECT_EQ(PlatformTextField::CharactersForKind(kTypeNone), Chars::Nothing);

  struct Case
  {
    Chars chars;
    const char* typed;
    bool taken;
  };
  // An insert is taken whole or not at all: a sign is taken, while an exponent, a comma, a tab,
  // DEL and a lone UTF-8 lead byte are refused; under Any, printf-style sequences such as "%s%n"
  // are kept as plain text.
  const Case cases[] = {
    {Chars::Decimal, "-0.5", true}, {Chars::Decimal, "1e3", false}, {Chars::Decimal, "+12", true},
    {Chars::Decimal, "1,5", false}, {Chars::Integer, "12", true},    {Chars::Integer, "1.", false},
    {Chars::Integer, "-3", true},   {Chars::Nothing, "1", false},    {Chars::Any, "dB é", true},
    {Chars::Any, "a\tb", false},    {Chars::Any, "%s%n", true},      {Chars::Any, "\x7f", false},
    {Chars::Any, "\xc3", false} /* a broken UTF-8 sequence */,
  };
  for (const Case& c : cases)
  {
    PlatformTextField field = Field("", c.chars);
    // Insert reports whether it took the text, and a refused text leaves the field empty, as the
    // next check confirms.
    EXPECT_EQ(field.Insert(c.typed), c.taken) << c.typed;
    EXPECT_EQ(field.GetText(), c.taken ? std::string(c.typed) : std::string()) << c.typed;
  }
}

TEST(PlatformTextField, OpensWithEverythingSelectedSoTypingReplacesIt)
{
  PlatformTextField field = Field("3.0 dB", Chars::Decimal);
  EXPECT_EQ(field.GetText(), "3.0 dB") << "the initial text is kept whole, even with characters one cannot type";
  EXPECT_EQ(field.GetSelectionStart(), 0);
  // The end 6 is both the byte length and the character count of "3.0 dB", since that text is all
  // ASCII.
  EXPECT_EQ(field.GetSelectionEnd(), 6);
  // "4" replaces the whole selection, "." and "5" follow it, and "x" is refused by the decimal
  // filter, which leaves "4.5" with a bare caret.
  Type(field, {"4", ".", "5", "x"});
  EXPECT_EQ(field.GetText(), "4.5");
  EXPECT_FALSE(field.HasSelection());
}

TEST(PlatformTextField, TheLengthLimitCountsCharacters)
{
  PlatformTextField field = Field("", Chars::Any, 7);
  Type(field, {"1", "2", "3", "4", "5", "6", "7", "8"});
  EXPECT_EQ(field.GetText(), "1234567") << "an eighth character is refused";
  // BackSpace frees one character, so é then fits even though it takes two bytes: seven characters
  // in eight bytes.
  field.OnKey(Key(kBackSpace));
  Type(field, {"\xc3\xa9"}); // é: two bytes, one character
  EXPECT_EQ(field.GetText(), "123456\xc3\xa9");
  // With seven characters already in the field, one more is refused whatever its size.
  EXPECT_FALSE(field.Insert("x"));

  // Replacing a selection makes room; a longer initial text can still be shortened.
  field.SelectAll();
  // Inserting "ab" over all seven selected characters leaves two, within the limit.
  EXPECT_TRUE(field.Insert("ab"));
  // A ten-character initial text over a limit of 4 is kept; BackSpace from the end leaves nine,
  // still over the limit, so "9" cannot go back in.
  PlatformTextField longer = Field("0123456789", Chars::Any, 4);
  longer.OnKey(Key(kEnd));
  longer.OnKey(Key(kBackSpace));
  EXPECT_EQ(longer.GetText(), "012345678");
  EXPECT_FALSE(longer.Insert("9"));

  PlatformTextField unlimited = Field("", Chars::Any, 0);
  EXPECT_EQ(unlimited.GetMaxLength(), PlatformTextField::kMaxCharsUnlimited);
}

TEST(PlatformTextField, EditingKeysMoveAndDeleteByCharacters)
{
  // Three characters in four bytes, opened with all of them selected.
  PlatformTextField field = Field("a\xc3\xa9z", Chars::Any, 20); // a é z
  field.OnKey(Key(kLeft));
  EXPECT_EQ(field.GetCaret(), 0) << "Left collapses the selection at its start";
  field.OnKey(Key(kRight));
  field.OnKey(Key(kRight));
  // The caret counts bytes: 1 after a, then 3 after é.
  EXPECT_EQ(field.GetCaret(), 3) << "over é, two bytes, in one step";
  // BackSpace at byte 3 removes both bytes of é together, so the caret lands on byte 1.
  field.OnKey(Key(kBackSpace));
  EXPECT_EQ(field.GetText(), "az");
  EXPECT_EQ(field.GetCaret(), 1);
  field.OnKey(Key(kDelete));
  EXPECT_EQ(field.GetText(), "a");
  field.OnKey(Key(kDelete));
  EXPECT_EQ(field.GetText(), "a") << "Delete at the end deletes nothing";
  field.OnKey(Key(kHome));
  field.OnKey(Key(kBackSpace));
  EXPECT_EQ(field.GetText(), "a") << "BackSpace at the start deletes nothing";

  // Home put the caret at 0, so typing gives "xya" with the caret at byte 2, and Shift-End selects
  // bytes 2 to 3.
  Type(field, {"x", "y"});
  field.OnKey(Key(kEnd, true)); // Shift-End selects to the end
  EXPECT_EQ(field.GetSelectionStart(), 2);
  EXPECT_EQ(field.GetSelectionEnd(), 3);
  // Shift-Home moves only the free end, to 0, while the anchor stays at 2, giving the selection 0
  // to 2.
  field.OnKey(Key(kHome, true));
  EXPECT_EQ(field.GetSelectionEnd(), 2) << "the anchor stays where the selection began";
  field.OnKey(Key('A', false, true));
  EXPECT_EQ(field.GetSelectionEnd(), 3);
  EXPECT_EQ(field.GetSelectionStart(), 0) << "Control-A selects all";
  // This press carries the text "c" with Control held, and the text stays "xya".
  field.OnKey(IKeyPress("c", 'C', false, true));
  EXPECT_EQ(field.GetText(), "xya") << "a Control key types nothing";

  // A caret asked for inside a character goes back to its start.
  PlatformTextField accented = Field("\xc3\xa9", Chars::Any, 4);
  // Byte 1 lies between the two bytes of é.
  accented.PlaceCaret(1, false);
  EXPECT_EQ(accented.GetCaret(), 0);
}

TEST(PlatformTextField, ReturnAndEnterCommitEscapeCancels)
{
  PlatformTextField field = Field("1");
  // Neither committing nor cancelling changes the text, so the same field answers every key.
  EXPECT_EQ(field.OnKey(Key(kReturn)), Result::Commit);
  EXPECT_EQ(field.OnKey(Key(kEnter)), Result::Commit) << "the keypad's Enter";
  EXPECT_EQ(field.OnKey(Key(kEscape)), Result::Cancel);
  EXPECT_EQ(field.OnKey(Key(kF1)), Result::Handled) << "F1 is taken and does nothing";
  EXPECT_EQ(field.GetText(), "1");
}
