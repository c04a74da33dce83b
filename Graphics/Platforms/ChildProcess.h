// ChildProcess: starting helper programs (dialogs, the desktop's opener) from an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

namespace plug {
namespace graphics {

/** The full path of the executable program name found on $PATH (as it is at the call), empty when there is
 *  none. A name with a slash is not searched for. */
std::string FindProgramOnPath(const std::string& name);

/** Runs the program at path with args (args[0] is its name), its standard input empty, and waits for it.
 *  Collects at most 64 KiB of its standard output into output when given. Answers its exit status (0..255), or
 *  -1 when it could not be started or did not exit by itself. */
int RunProgram(const std::string& path, const std::vector<std::string>& args, std::string* output = nullptr);

/** Starts the program at path with args without waiting for it; it is detached at once, so no finished child
 *  is left for the host to reap. False when it could not be started. */
bool LaunchDetached(const std::string& path, const std::vector<std::string>& args);

} // namespace graphics
} // namespace plug
