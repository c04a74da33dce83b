// Base64 encoding with padding, and decoding that stops at the first character outside the alphabet.
#include "Plug/PlugBase64.h"

namespace plug {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/** The 6-bit value of c, or -1 outside the alphabet. */
int SextetOf(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

std::string EncodeBase64(const uint8_t* data, size_t size)
{
  std::string text;
  if (!data)
    return text;
  // Four characters per started group of three bytes: 4 bytes reserve 8.
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3)
  {
    // n is how many bytes remain in this group, 1 to 3; a group of 2 bytes yields three characters
    // and one "=".
    const size_t n = size - i < 3 ? size - i : 3;
    uint32_t group = static_cast<uint32_t>(data[i]) << 16;
    if (n > 1)
      group |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (n > 2)
      group |= data[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

size_t DecodeBase64(const char* text, uint8_t* dst, size_t dstSize)
{
  if (!text || !dst)
    return 0;
  size_t written = 0;
  uint32_t bits = 0;
  int nBits = 0;
  // Stops at dstSize even when text goes on, so a full dst can hide extra input.
  for (const char* c = text; written < dstSize; ++c)
  {
    const int sextet = SextetOf(*c);
    if (sextet < 0)
      break;
    // Bits collect six at a time; 12 bits give one byte and leave 4, so bits stays below 2^14.
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    nBits += 6;
    if (nBits >= 8)
    {
      nBits -= 8;
      dst[written++] = static_cast<uint8_t>(bits >> nBits);
      // Keeps only the nBits not yet written.
      bits &= (1u << nBits) - 1u;
    }
  }
  return written;
}

} // namespace plug
