// Copying a file's extended attributes, its POSIX access list among them, to a new file that is to take its place.
#pragma once

namespace plug {

/**
 * Makes the extended attributes of the open file to, which is to take the place of the open file from, those of
 * from: each of from's is set on to, and each that to holds and from lacks (such as an access list inherited from
 * the folder) is removed. Call it once to has its owner and mode, since an access list sets the mode's group bits.
 * An attribute that the caller cannot set (one of the security namespace, for a user without privileges) counts as
 * copied when to already holds it with the same value. A file system without extended attributes has none to copy.
 * False when to cannot be given exactly from's attributes, or when from's cannot all be read (a user attribute of a
 * file its owner may not read); to may then hold some of them.
 */
bool CopyExtendedAttributes(int from, int to);

} // namespace plug
