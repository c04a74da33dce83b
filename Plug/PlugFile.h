// Whole-file reads and writes for preset files and source dumps: bounded reads, atomic replacement.
#pragma once

#include <cstddef>

namespace plug {

class IByteChunk;

/** Replaces data with the whole regular file at path. False, with data unchanged, when path is null or empty, the
 *  file cannot be opened or read, is not a regular file, or holds more than maxBytes bytes. */
bool ReadWholeFile(const char* path, IByteChunk& data, int maxBytes);

/**
 * Makes the file at path hold exactly size bytes of data, without ever writing over a file that the caller may not open
 * for writing (false, and it stays as it was, whatever its folder allows). A new file or one with a single name is
 * written beside it first (under a name cut to fit the folder, made and renamed within the open folder, so that any
 * path the file itself can take serves), flushed to disk and renamed over path, so that a reader sees the old file or
 * the new one and never a part; the new file takes the old one's owner, group, permissions and extended attributes, its
 * access list among them. When it cannot take them all (another user's file, a group the caller is not in, an attribute
 * the caller may not read or set, a mode on a file system that takes no mode change), when the file has further names,
 * or when its folder takes no new file (one the caller may not add to, or without room for a new entry: no free
 * inode, a full folder, a quota reached), the file is overwritten in place instead, after its room is reserved. A
 * symbolic link is followed, from the folder that holds it, and keeps pointing where it did; a link to nothing is
 * refused. No absolute path is built, so a file whose full path would pass PATH_MAX is saved too. Just before the new
 * file is renamed over the old one, the save checks that the name still names the file that was opened (else false);
 * a file put under the name in the instant between that check and the rename is replaced, as by any save through a
 * rename. False, with no temporary file left, on any failure.
 */
bool ReplaceFile(const char* path, const void* data, size_t size);

/** Appends size bytes to the file at path (made when missing) by replacing it whole, as ReplaceFile does (so never
 *  to a file the caller may not write); false when an existing file cannot be read or holds more than maxBytes
 *  bytes. */
bool AppendToFile(const char* path, const void* data, size_t size, int maxBytes);

} // namespace plug
