#pragma once
// The SSH screens serve both workflows; their texts name the mode.

#include <string>

#include "wizard/toolkit/layout.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

inline std::string modeName(Mode mode) { return mode == Mode::kInstall ? "install" : "upgrade"; }
inline std::string sshTitle(Mode mode) { return std::string(modeTitle(modeName(mode))) + " - SSH credentials"; }

}  // namespace otx::wizard
