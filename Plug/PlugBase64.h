// Base64 text of byte runs, as the preset blob dumps write it and MakePresetFromBlob reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plug {

/** The standard alphabet (A-Z, a-z, 0-9, "+", "/"), padded with "=" to whole groups of four characters. */
std::string EncodeBase64(const uint8_t* data, size_t size);

/**
 * Decodes text into dst until the first character outside the alphabet (a "=", the terminator, anything else) or
 * until dstSize bytes are written; returns the number of bytes written. Bits that do not make a whole byte are
 * dropped. A null text decodes nothing.
 */
size_t DecodeBase64(const char* text, uint8_t* dst, size_t dstSize);

} // namespace plug
