// Commands: the kvor-host sub-commands; each takes the arguments after its name and answers the exit code.
#pragma once

#include <string>
#include <vector>

namespace plug {
namespace host {

using Args = std::vector<std::string>;

/** Exit codes: 0 done, 1 the work failed (reason on stderr), 2 the command line was wrong. */
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunInfo(const Args& args);
int RunRender(const Args& args);
int RunStateSave(const Args& args);
int RunStateLoad(const Args& args);
int RunDemoSignal(const Args& args);
int RunEditor(const Args& args);

/** Prints "kvor-host: error: <text>" to stderr and answers code. */
int Fail(const std::string& text, int code = kExitFailed);
bool ReadBinaryFile(const std::string& path, std::vector<char>& data, std::string& error);
bool WriteBinaryFile(const std::string& path, const std::vector<char>& data, std::string& error);

} // namespace host
} // namespace plug
