// A forgiving pull reader for the XML of SVG files: elements with their attributes, nothing else.
#include "Graphics/SVG/SVGXml.h"

#include "Graphics/SVG/SVGDocument.h"
#include "Graphics/SVG/SVGNumber.h"
#include "Plug/Common/Utf16.h"

#include <cmath>
#include <cstdint>

namespace plug {
namespace graphics {

namespace {

// '=' and '<' also end a name, so 'width=5' splits at '=' and a stray '<' is not taken into a
// name.
bool IsNameEnd(char c) { return IsSvgSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

/** The code point of a character reference body ("#65", "#x41"); 0 when malformed or not a character. */
std::uint32_t CharacterReference(std::string_view body)
{
  // Needs '#' and at least one more character, so named references such as "amp" return 0 here.
  if (body.size() < 2 || body[0] != '#')
    return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::string_view digits = body.substr(hex ? 2 : 1);
  // At most eight digits are accepted, which keeps the value within 32 bits: eight hex digits fit
  // exactly.
  if (digits.empty() || digits.size() > 8)
    return 0;
  std::uint32_t cp = 0;
  for (char c : digits)
  {
    // For '#x41' the digits 4 and 1 are read in base 16, giving 65. Any character that is not a
    // digit of the chosen base fails the reference.
    const int d = hex ? SvgHexDigit(c) : IsSvgDigit(c) ? c - '0' : -1;
    if (d < 0)
      return 0;
    cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // Values above U+10FFFF and UTF-16 surrogates are refused. The result 0, which '#0' also gives,
  // makes the caller keep the reference as written.
  return cp > 0x10FFFF || surrogate ? 0 : cp;
}

} // namespace

std::string DecodeSvgXmlText(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size())
  {
    const char c = text[i];
    if (c != '&')
    {
      out += c;
      ++i;
      continue;
    }
    // Entity names are short; a missing ';' within reach leaves the '&' as it is.
    constexpr std::size_t kLongestReference = 12;
    // Only a ';' at most 12 bytes after the '&' completes a reference. '&amp;' has semi - i = 4; a
    // '&' whose next ';' lies farther off is copied literally.
    const std::size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > kLongestReference)
    {
      out += c;
      ++i;
      continue;
    }
    const std::string_view body = text.substr(i + 1, semi - i - 1);
    struct Named
    {
      std::string_view name;
      char ch;
    };
    // Names are matched in full and by case, so '&AMP;' or '&nbsp;' stay as written.
    static constexpr Named kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool replaced = false;
    for (const Named& n : kNamed)
    {
      if (body == n.name)
      {
        out += n.ch;
        replaced = true;
      }
    }
    if (!replaced)
    {
      if (const std::uint32_t cp = CharacterReference(body))
      {
        AppendUTF8(out, cp);
        replaced = true;
      }
    }
    // On success the scan resumes after the ';'. Otherwise only the '&' is copied, and the text
    // after it is copied one character at a time in later rounds.
    if (replaced)
      i = semi + 1;
    else
    {
      out += c;
      ++i;
    }
  }
  return out;
}

const std::string* FindSvgAttribute(const std::vector<SVGXmlAttribute>& attributes, std::string_view name)
{
  // Searches from the back so that an attribute written twice resolves to its last occurrence.
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
  {
    if (it->name == name)
      return &it->value;
  }
  return nullptr;
}

bool SVGLengthAttributes::Get(const char* name, ESvgAxis axis, double& out) const
{
  // A missing attribute, unparsable text or a non-finite pixel value all give false; in the last
  // case out has already been written.
  const std::string* text = FindSvgAttribute(mAttributes, name);
  SVGLength length;
  if (!text || !ParseSvgLength(*text, length))
    return false;
  out = SvgLengthToPixels(length, mUnits, axis);
  return std::isfinite(out);
}

double SVGLengthAttributes::Get(const char* name, ESvgAxis axis) const
{
  double v = 0.0;
  // Falls back to 0 whenever the checked Get fails, instead of using whatever that call left in v.
  return Get(name, axis, v) ? v : 0.0;
}

SVGXmlReader::EEvent SVGXmlReader::Stop()
{
  // With mPos at the end, every later Next call finds no '<' and reports End as well.
  mPos = mText.size();
  return EEvent::End;
}

bool SVGXmlReader::SkipPast(std::string_view terminator)
{
  // The search starts at mPos. On failure mPos does not move and the caller stops reading.
  const std::size_t at = mText.find(terminator, mPos);
  if (at == std::string_view::npos)
    return false;
  mPos = at + terminator.size();
  return true;
}

bool SVGXmlReader::SkipDeclaration()
{
  // <!DOCTYPE ...> may hold an internal subset in brackets and quoted texts that contain '>'.
  int brackets = 0;
  // Quotes are tracked first, so '[' , ']' or '>' inside a quoted text count for nothing. Only a
  // '>' outside quotes and at bracket depth 0 ends the declaration.
  char quote = 0;
  while (mPos < mText.size())
  {
    const char c = mText[mPos++];
    if (quote)
    {
      if (c == quote)
        quote = 0;
    }
    else if (c == '"' || c == '\'')
      quote = c;
    else if (c == '[')
      ++brackets;
    else if (c == ']' && brackets > 0)
      --brackets;
    else if (c == '>' && brackets == 0)
      return true;
  }
  // Reaching the end of the text inside the declaration means it was cut off.
  return false;
}

std::string_view SVGXmlReader::ReadName()
{
  const std::size_t start = mPos;
  // Returns an empty view when the current character already ends a name.
  while (mPos < mText.size() && !IsNameEnd(mText[mPos]))
    ++mPos;
  return mText.substr(start, mPos - start);
}

bool SVGXmlReader::ReadAttributes()
{
  const std::size_t n = mText.size();
  while (true)
  {
    while (mPos < n && IsSvgSpace(mText[mPos]))
      ++mPos;
    // Running out of text before the closing '>' means the tag was cut off, so the element is not
    // reported.
    if (mPos >= n)
      return false;
    const char c = mText[mPos];
    if (c == '>')
    {
      ++mPos;
      return true;
    }
    if (c == '/')
    {
      ++mPos;
      if (mPos < n && mText[mPos] == '>')
      {
        mSelfClosing = true;
        ++mPos;
        return true;
      }
      // After a '/' that is not followed by '>', reading goes on from the next character as usual.
      continue; // a stray slash
    }
    const std::string_view name = ReadName();
    if (name.empty())
    {
      ++mPos; // a stray '=' or '<': step over it
      continue;
    }
    while (mPos < n && IsSvgSpace(mText[mPos]))
      ++mPos;
    // mPos stays on the next character, so 'hidden x=1' reads 'hidden' and then goes on with 'x'.
    if (mPos >= n || mText[mPos] != '=')
      continue; // an attribute without a value is ignored
    ++mPos;
    while (mPos < n && IsSvgSpace(mText[mPos]))
      ++mPos;
    if (mPos >= n)
      return false;
    std::string_view raw;
    const char quote = mText[mPos];
    if (quote == '"' || quote == '\'')
    {
      const std::size_t end = mText.find(quote, mPos + 1);
      if (end == std::string_view::npos)
        return false;
      // A quoted value may contain '>' and the other quote character; only the same quote ends it.
      raw = mText.substr(mPos + 1, end - mPos - 1);
      mPos = end + 1;
    }
    else
    {
      // Not XML, but seen in hand-written files: a value up to white space or the tag's end.
      const std::size_t start = mPos;
      while (mPos < n && !IsSvgSpace(mText[mPos]) && mText[mPos] != '>')
        ++mPos;
      raw = mText.substr(start, mPos - start);
    }
    // Attributes beyond kSvgMaxAttributes are still parsed so the tag's end is found, but they are
    // dropped. Names are views into mText, so the text must outlive them.
    if (mAttributes.size() < kSvgMaxAttributes)
      mAttributes.push_back({name, DecodeSvgXmlText(raw)});
  }
}

SVGXmlReader::EEvent SVGXmlReader::Next()
{
  const std::size_t n = mText.size();
  while (true)
  {
    // Everything before the next '<' is text and is skipped.
    const std::size_t open = mText.find('<', mPos);
    if (open == std::string_view::npos)
    {
      mPos = n;
      return EEvent::End;
    }
    mPos = open + 1;
    const std::string_view rest = mText.substr(mPos);
    // The longer prefixes are tested before the bare '!', so comments and CDATA sections are not
    // read as declarations.
    if (rest.substr(0, 3) == "!--")
    {
      if (!SkipPast("-->"))
        return Stop();
    }
    else if (rest.substr(0, 8) == "![CDATA[")
    {
      if (!SkipPast("]]>"))
        return Stop();
    }
    else if (rest.substr(0, 1) == "!")
    {
      if (!SkipDeclaration())
        return Stop();
    }
    else if (rest.substr(0, 1) == "?")
    {
      if (!SkipPast("?>"))
        return Stop();
    }
    else if (rest.substr(0, 1) == "/")
    {
      // End tags keep only the name. Anything else up to '>' is skipped, and Attributes still
      // holds those of the last start tag.
      ++mPos;
      mName = ReadName();
      if (!SkipPast(">"))
        return Stop();
      if (mName.substr(0, 4) == "svg:")
        mName.remove_prefix(4);
      return EEvent::EndElement;
    }
    else
    {
      mName = ReadName();
      // Text such as 'a < b' gives an empty name; the '<' is passed over and the search goes on
      // after it.
      if (mName.empty())
        continue; // a '<' that opens no tag is text
      if (mName.substr(0, 4) == "svg:")
        mName.remove_prefix(4);
      // Clearing here means Attributes and SelfClosing always describe the latest start tag.
      mAttributes.clear();
      mSelfClosing = false;
      if (!ReadAttributes())
        return Stop();
      return EEvent::StartElement;
    }
  }
}

} // namespace graphics
} // namespace plug
