#pragma once
// Running the runner's installation command lines (see platform/install_steps.h).

#include <string>
#include <vector>

#include "base/error.h"
#include "platform/install_steps.h"
#include "runner/sarvik_settings.h"

namespace otx::runner {

// The command line joined with single blanks, as it is logged.
std::string joinCommand(const platform::InstallCommand& command);

// Runs one command line to its end without a shell. Its combined standard
// output and standard error on success; on failure the reason (it could not
// start, or its exit code followed by what it printed).
Result<std::string> runInstallCommand(const platform::InstallCommand& command);

// The command line's installation: the four command lines one after another.
// A failing one gives a warning (its own warning text and the reason) and the
// sequence goes on. Returns the warnings, none when every step passed; the
// caller logs them once the screen that started the installation has gone, so
// they never land inside its frame.
std::vector<std::string> runCommandLineInstall(const SarvikSettings& settings);

}  // namespace otx::runner
