#pragma once
// The command actions.

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::cli {

Status backup(const std::vector<std::string>& args);
Status convert(const std::vector<std::string>& args);
Status install(const std::vector<std::string>& args);
Status restore(const std::vector<std::string>& args);
Status upgrade(const std::vector<std::string>& args);

// The wizard command's action: the terminal-size tip, then the wizard.
Status wizardAction();

}  // namespace otx::cli
