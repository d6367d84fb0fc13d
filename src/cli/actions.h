#pragma once
// The command actions.

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::cli {

Status Backup(const std::vector<std::string>& args);
Status Convert(const std::vector<std::string>& args);
Status Install(const std::vector<std::string>& args);
Status Restore(const std::vector<std::string>& args);
Status Upgrade(const std::vector<std::string>& args);

// The wizard command's action: the terminal-size tip, then the wizard.
Status WizardAction();

}  // namespace otx::cli
