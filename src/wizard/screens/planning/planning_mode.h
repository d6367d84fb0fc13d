#pragma once
// The planning screens serve both workflows; their titles and texts name the
// mode.

#include <string>

#include "wizard/toolkit/layout.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// "install" or "upgrade", as the texts print it.
inline const char* modeWord(Mode mode) { return mode == Mode::kInstall ? "install" : "upgrade"; }

// "Install - <name>" or "Upgrade - <name>".
inline std::string planningTitle(Mode mode, const std::string& name) {
  return std::string(modeTitle(modeWord(mode))) + " - " + name;
}

}  // namespace otx::wizard
