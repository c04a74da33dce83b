// The name of a save's temporary file beside its target: the target's name and a suffix, within the name limit.
#pragma once

#include <cstddef>
#include <string>

namespace plug {

/**
 * name followed by suffix, name cut short when both would not fit in nameMax bytes. The cut falls between whole
 * UTF-8 characters, so that the result is valid UTF-8 whenever name is (some file systems take only valid names).
 * A suffix longer than nameMax is not cut: such a result does not fit, and the file system refuses it.
 */
std::string TempFileName(const std::string& name, const std::string& suffix, size_t nameMax);

} // namespace plug
