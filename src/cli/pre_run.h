#pragma once
// The hooks every command runs before its action.

#include <string>

#include "base/error.h"
#include "cli/operations.h"

namespace otx::cli {

// Sets the logging mode for the command whose use line starts with `commandName`.
// Returns whether the parser's own error printing stays on (debug mode).
bool toggleDebug(bool debug, const std::string& commandName);

// Both hooks first refuse a working directory (and for the wizard a "data/"
// folder) that another user owns or could write (platform/folder_safety.h),
// before anything is written.

// backup, convert, install, restore, upgrade: logging mode, runner check,
// project folder. `endProcess` is set when the operator had the missing runner
// installed: the process ends with status 0 without running the command. A
// runner still missing is the error kSarvikNotInstalled.
Status preRun(const Invocation& run, const std::string& commandName, bool& endProcess);

// wizard and the root: logging mode and project folder only.
Status preRunWizard(const Invocation& run, const std::string& commandName);

}  // namespace otx::cli
