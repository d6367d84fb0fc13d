#pragma once
// The conversion run: the conversion plan with live milestones. Success moves
// on to the continue question; failure shows its overlay above this step,
// whose CTRL+R goes back to the conversion question.

#include <string>
#include <vector>

#include "wizard/run/plan_run_screen.h"
#include "wizard/run/run_setup.h"
#include "wizard/screens/run/run_failure.h"

namespace otx::wizard {

RunSetup convertRunSetup();
RunFailure convertFail(const std::vector<std::string>& lines, std::string logFilePath, std::string paramsFilePath);
PlanRunScreen convertProgressScreen(RunHooks hooks);

}  // namespace otx::wizard
