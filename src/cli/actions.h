#pragma once
// The command actions.

#include <string>
#include <vector>

#include "base/error.h"
#include "cli/operations.h"

namespace otx::cli {

Status backup(const Invocation& run, const std::vector<std::string>& args);
Status convert(const Invocation& run, const std::vector<std::string>& args);
Status install(const Invocation& run, const std::vector<std::string>& args);
Status restore(const Invocation& run, const std::vector<std::string>& args);
Status upgrade(const Invocation& run, const std::vector<std::string>& args);

// Checks every host the parameters name, prints the table and the summary;
// an error when a check failed.
Status preflightCheck(const Invocation& run, const std::vector<std::string>& args);

// The wizard command's action: the terminal-size tip, then the wizard.
Status wizardAction(const Invocation& run);

}  // namespace otx::cli
