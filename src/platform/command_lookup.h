#pragma once
// Finding programs on the search path.

#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::platform {

// The full path of the executable `name` as the system would find it: a name
// with a path separator is checked as it is, a bare name is searched for in
// the directories of PATH.
Result<std::string> lookPath(std::string_view name);

// True when `name` is a command this machine can run. On Linux: an executable
// of that name is on PATH. On Windows: PowerShell's `gcm <name>` knows it
// (cmdlets and functions included), exit code 0.
bool commandExists(std::string_view name);

}  // namespace otx::platform
