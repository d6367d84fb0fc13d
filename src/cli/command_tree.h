#pragma once
// The command tree of the console program and its entry.

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::cli {

// Parses `args` (without the program name) against the command tree and runs
// the chosen command with its hooks. A failure comes back wrapped as
// "there was an error while executing cli command: ...". Success also covers
// the cases that end with status 0 without running a command (runner missing,
// the wizard started from the root).
Status execute(const std::string& version, const std::vector<std::string>& args);

}  // namespace otx::cli
