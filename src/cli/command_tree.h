#pragma once
// The command tree of the console program and its entry.

#include <string>
#include <vector>

#include "base/error.h"
#include "cli/operations.h"

namespace otx::cli {

// Parses `args` (without the program name) against the command tree and runs
// the chosen command with its hooks, reaching outside through `ops`. A failure comes back wrapped as
// "there was an error while executing cli command: ...". Success also covers
// the cases that end with status 0 without running a command (runner missing,
// the wizard started from the root).
Status execute(const std::string& version, const std::vector<std::string>& args, const Operations& ops);

}  // namespace otx::cli
