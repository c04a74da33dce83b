// StrBuf: a growable 8-bit string for names, labels and display texts (never used on the audio thread).
#pragma once

#include <string>

namespace plug {

class StrBuf
{
public:
  StrBuf() = default;
  explicit StrBuf(const char* text) { Set(text); }

  /** The text, zero-terminated; never null. */
  const char* Get() const { return mStr.c_str(); }
  int GetLength() const { return static_cast<int>(mStr.size()); }
  bool Empty() const { return mStr.empty(); }

  /** Replaces the text; with maxLen > 0 at most maxLen bytes of text are taken. A null text clears. */
  void Set(const char* text, int maxLen = 0);
  /** Appends text; with maxLen > 0 at most maxLen bytes of it. */
  void Append(const char* text, int maxLen = 0);
  /** Inserts text at byte position pos (clamped to the length). */
  void Insert(const char* text, int pos);
  /** Removes len bytes from pos on (clamped). */
  void DeleteSub(int pos, int len);
  /** Cuts the text to newLen bytes when it is longer. */
  void SetLen(int newLen);
  void Clear() { mStr.clear(); }

  /** printf-style formatting (C locale rules of the process); the result is cut to maxLen bytes. */
  void SetFormatted(int maxLen, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  void AppendFormatted(int maxLen, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

  bool operator==(const StrBuf& other) const { return mStr == other.mStr; }

private:
  std::string mStr;
};

} // namespace plug
