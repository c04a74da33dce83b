// Fixed-point formatting and leading-number parsing on std::to_chars / std::from_chars, which ignore the locale.
#include "Plug/PlugNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace plug {

namespace {

// A finite double has at most 309 integer digits; add room for the sign and the point.
constexpr int kMaxIntegerChars = 320;

bool IsSpace(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// from_chars leaves the value alone when the number is out of a double's range, where atof gives an
// infinity or a zero. Which one follows from the decimal power of the first significant digit.
double OutOfRangeValue(const char* first, const char* last)
{
  long long digitsBeforePoint = -1;
  long long digitCount = 0;
  long long firstSignificant = -1;
  const char* p = first;
  for (; p < last && *p != 'e' && *p != 'E'; ++p)
  {
    if (*p == '.')
      digitsBeforePoint = digitCount;
    else if (IsDigit(*p))
    {
      if (firstSignificant < 0 && *p != '0')
        firstSignificant = digitCount;
      ++digitCount;
    }
  }
  if (digitsBeforePoint < 0)
    digitsBeforePoint = digitCount;
  if (firstSignificant < 0)
    return 0.0;

  long long exponent = 0;
  bool negativeExponent = false;
  if (p < last)
  {
    ++p;
    if (p < last && (*p == '+' || *p == '-'))
      negativeExponent = *p++ == '-';
    // Saturate: anything this large is far outside a double's range either way.
    for (; p < last && IsDigit(*p); ++p)
      exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
  }
  const long long power = digitsBeforePoint - firstSignificant - 1 + (negativeExponent ? -exponent : exponent);
  return power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

} // namespace

std::string FormatFixed(double v, int precision, bool forceSign)
{
  if (std::isnan(v))
    return "nan";
  if (precision < 0)
    precision = 6;
  precision = std::min(precision, kMaxFixedPrecision);

  std::string text;
  if (forceSign && !std::signbit(v))
    text = "+";
  if (std::isinf(v))
    return text + (v < 0.0 ? "-inf" : "inf");

  std::string digits(static_cast<size_t>(kMaxIntegerChars + precision), '\0');
  const auto result =
    std::to_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed, precision);
  digits.resize(static_cast<size_t>(result.ptr - digits.data()));
  return text + digits;
}

double ParseLeadingNumber(const char* text)
{
  if (!text)
    return 0.0;
  const char* p = text;
  while (IsSpace(*p))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  // from_chars would take a second '-' as the sign; atof finds no number in "+-1" or "--1".
  if (*p == '+' || *p == '-')
    return 0.0;

  const char* end = p + std::strlen(p);
  double value = 0.0;
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = OutOfRangeValue(p, result.ptr);
  else if (result.ec != std::errc())
    return 0.0;
  return negative ? -value : value;
}

} // namespace plug
