// StateCheck: one input of the state fuzzer, read into a fresh KVOR and checked; also replayed by the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plug {
namespace fuzz {

/** Reads the bytes as a component state (through a stream whose behaviour the input's size chooses), then checks
 *  that a refused state changed nothing, an accepted one round-trips, and processing stays finite. Answers the
 *  first broken invariant, or an empty text. */
std::string CheckStateInput(const uint8_t* data, size_t size);

} // namespace fuzz
} // namespace plug
