// StrBuf: bounded copies and formatting on top of std::string.
#include "Plug/Common/StrBuf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plug {

namespace {

size_t BoundedLength(const char* text, int maxLen)
{
  if (!text)
    return 0;
  // A maxLen of zero or less means no bound. Otherwise memchr looks at no more than maxLen bytes,
  // so the text need not be zero-terminated within them.
  if (maxLen <= 0)
    return std::strlen(text);
  const void* zero = std::memchr(text, 0, static_cast<size_t>(maxLen));
  return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : static_cast<size_t>(maxLen);
}

std::string FormatV(int maxLen, const char* fmt, va_list args)
{
  va_list copy;
  va_copy(copy, args);
  // The first pass measures, using a copy because one vsnprintf uses up a va_list. The second pass
  // formats into exactly needed bytes plus the terminator.
  const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // An empty result or a formatting error gives an empty string.
  if (needed <= 0)
    return {};
  std::vector<char> buf(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  size_t len = static_cast<size_t>(needed);
  // The result is cut to maxLen bytes: "%d" with 12345 and maxLen 3 gives "123".
  if (maxLen > 0)
    len = std::min(len, static_cast<size_t>(maxLen));
  return std::string(buf.data(), len);
}

} // namespace

void StrBuf::Set(const char* text, int maxLen)
{
  mStr.assign(text ? text : "", BoundedLength(text, maxLen));
}

void StrBuf::Append(const char* text, int maxLen)
{
  mStr.append(text ? text : "", BoundedLength(text, maxLen));
}

void StrBuf::Insert(const char* text, int pos)
{
  // A pos outside [0, length] is clamped, so -5 inserts at the front and a large pos appends.
  const size_t at = static_cast<size_t>(std::clamp(pos, 0, GetLength()));
  mStr.insert(at, text ? text : "");
}

void StrBuf::DeleteSub(int pos, int len)
{
  if (pos < 0 || pos >= GetLength() || len <= 0)
    return;
  // std::string::erase clamps len to the text that is left, so DeleteSub(2, 100) on "abcdef"
  // leaves "ab".
  mStr.erase(static_cast<size_t>(pos), static_cast<size_t>(len));
}

void StrBuf::SetLen(int newLen)
{
  // Never lengthens the text: a negative newLen, or one at or above the length, changes nothing.
  if (newLen >= 0 && newLen < GetLength())
    mStr.resize(static_cast<size_t>(newLen));
}

void StrBuf::SetFormatted(int maxLen, const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  mStr = FormatV(maxLen, fmt, args);
  va_end(args);
}

void StrBuf::AppendFormatted(int maxLen, const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  mStr += FormatV(maxLen, fmt, args);
  va_end(args);
}

} // namespace plug
