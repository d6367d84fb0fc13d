#pragma once
// The last step of the upgrade workflow: the cluster upgrade plan run with
// live milestones, ending on the upgrade's success or failure screen.

#include "wizard/run/plan_run_screen.h"
#include "wizard/run/run_setup.h"
#include "wizard/screens/run/run_failure.h"

namespace otx::wizard {

RunSetup upgradeRunSetup();
FailureTexts upgradeFailureTexts();
PlanRunScreen upgradeProgressScreen(RunHooks hooks);

}  // namespace otx::wizard
