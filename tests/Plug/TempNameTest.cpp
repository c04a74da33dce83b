// Tests of a save's temporary file name: cut to the name limit between whole UTF-8 characters.
#include "Plug/PlugTempName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plug;

namespace {

/** Whether text is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
 *  nothing above U+10FFFF. */
bool ValidUtf8(const std::string& text)
{
  for (size_t i = 0; i < text.size();)
  {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned int code = 0;
    if (c < 0x80)
      length = 1, code = c;
    else if ((c & 0xe0) == 0xc0)
      length = 2, code = c & 0x1fu;
    else if ((c & 0xf0) == 0xe0)
      length = 3, code = c & 0x0fu;
    else if ((c & 0xf8) == 0xf0)
      length = 4, code = c & 0x07u;
    else
      return false;
    if (i + length > text.size())
      return false;
    for (size_t k = 1; k < length; ++k)
    {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3fu);
    }
    const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
      return false;
    i += length;
  }
  return true;
}

TEST(TempName, FitsTheNameLimitDiffersFromTheTargetAndCutsBetweenWholeCharacters)
{
  struct Character
  {
    const char* name;
    std::string bytes;
  };
  const std::vector<Character> characters = {
    {"1-byte", "a"}, {"2-byte", "\xc3\xa9"}, {"3-byte", "\xe2\x82\xac"}, {"4-byte", "\xf0\x9f\x98\x80"}};
  // The shortest suffix a save makes and the longest (the largest process id and counter).
  const std::vector<std::string> suffixes = {".tmp-1-0", ".tmp-4194304-4294967295"};
  const size_t nameMax = 255;

  for (const Character& character : characters)
    for (const std::string& suffix : suffixes)
      // Names from a few bytes below the room left beside the suffix to the longest the folder takes, each length
      // with every alignment of the characters to the cut (a lead of 0 to 3 ASCII bytes).
      for (size_t length = nameMax - suffix.size() - 8; length <= nameMax; ++length)
        for (size_t lead = 0; lead < character.bytes.size() && lead <= length; ++lead)
        {
          std::string name(lead, 'x');
          while (name.size() + character.bytes.size() <= length)
            name += character.bytes;
          name.append(length - name.size(), 'y');
          SCOPED_TRACE(std::string(character.name) + " characters, " + std::to_string(length) + " bytes, lead " +
                       std::to_string(lead) + ", suffix " + suffix);
          ASSERT_TRUE(ValidUtf8(name));

          const std::string temp = TempFileName(name, suffix, nameMax);
          EXPECT_TRUE(ValidUtf8(temp)) << "a character was split";
          EXPECT_LE(temp.size(), nameMax);
          EXPECT_NE(temp, name);
          ASSERT_GE(temp.size(), suffix.size());
          EXPECT_EQ(temp.substr(temp.size() - suffix.size()), suffix);
          const std::string kept = temp.substr(0, temp.size() - suffix.size());
          EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "the name is not kept from its start";
          // Cut no further than to the start of the character that would not fit.
          const size_t room = nameMax - suffix.size();
          if (name.size() <= room)
            EXPECT_EQ(kept, name);
          else
            EXPECT_GT(kept.size() + character.bytes.size(), room) << "cut shorter than it needs";
        }
}

TEST(TempName, ANameThatIsNotUtf8StillFitsAndDiffers)
{
  // Bytes that are no characters (continuation bytes alone) cannot be cut between characters; the name still fits.
  const std::string suffix = ".tmp-42-7";
  for (const std::string& name : {std::string(255, '\x80'), std::string(250, 'a') + std::string(5, '\xbf')})
  {
    const std::string temp = TempFileName(name, suffix, 255);
    EXPECT_LE(temp.size(), 255u);
    EXPECT_NE(temp, name);
    EXPECT_EQ(temp.substr(temp.size() - suffix.size()), suffix);
  }
}

} // namespace
