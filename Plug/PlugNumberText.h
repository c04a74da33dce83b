// Locale-independent number text for parameter display and parsing (hosts may run under a comma-decimal locale).
#pragma once

#include <string>

namespace plug {

/**
 * v as "%.*f" (or "%+.*f" when forceSign is set) prints it in the C locale, whatever locale the process uses.
 * NaN prints "nan" (never signed), infinities "inf" and "-inf" ("+inf" with forceSign); a negative precision
 * means 6, as for printf, and a precision above kMaxFixedPrecision is taken as that (only zeros would follow).
 */
std::string FormatFixed(double v, int precision, bool forceSign = false);

/** Every digit of a double's exact decimal expansion fits in this many decimals. */
constexpr int kMaxFixedPrecision = 1100;

/**
 * The decimal number at the start of text, read as atof reads it in the C locale: leading white space is
 * skipped, one '+' or '-' is taken, then digits, a '.' and an exponent; anything after it is ignored.
 * 0 when there is no number (or text is null); too large a magnitude gives an infinity, too small a zero.
 */
double ParseLeadingNumber(const char* text);

} // namespace plug
