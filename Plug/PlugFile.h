// Whole-file reads and writes for preset files and source dumps: bounded reads, atomic replacement.
#pragma once

#include <cstddef>

namespace plug {

class IByteChunk;

/** Replaces data with the whole regular file at path. False, with data unchanged, when path is null or empty, the
 *  file cannot be opened or read, is not a regular file, or holds more than maxBytes bytes. */
bool ReadWholeFile(const char* path, IByteChunk& data, int maxBytes);

/**
 * Makes the file at path hold exactly size bytes of data: they go to a new file beside it, which is flushed to
 * disk and then renamed over path, so a reader sees the old file or the new one and never a part. An existing
 * file keeps its permissions, and a symbolic link keeps pointing where it did (its target is replaced). False,
 * with path untouched and no temporary file left, on any failure.
 */
bool ReplaceFile(const char* path, const void* data, size_t size);

/** Appends size bytes to the file at path (made when missing) by replacing it whole, as ReplaceFile does; false
 *  when an existing file cannot be read or holds more than maxBytes bytes. */
bool AppendToFile(const char* path, const void* data, size_t size, int maxBytes);

} // namespace plug
