#pragma once
// The last step of the install workflow: the install plan run, with a console
// password made for the new cluster, ending on the install success or
// failure screen.

#include "wizard/run/plan_run_screen.h"
#include "wizard/run/run_setup.h"

namespace otx::wizard {

RunSetup installRunSetup();

PlanRunScreen installProgressScreen(RunHooks hooks = RunHooks::real());

}  // namespace otx::wizard
