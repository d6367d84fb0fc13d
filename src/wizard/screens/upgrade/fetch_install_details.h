#pragma once
// The discovery step of the upgrade: runs the summary plan against the
// primary server, shows its milestones, and decides where the upgrade goes:
// the failure overlay, the cannot-upgrade overlay, or on with the discovered
// installation saved. A plan run like the others (run/plan_run_screen.h);
// what sets it apart is its setup: the summary plan's arguments, no progress
// bar, a record that costs only itself when it cannot be written, and every
// showing of the screen asking again (after a start error, a new try).

#include <string>
#include <vector>

#include "wizard/run/plan_run_screen.h"
#include "wizard/run/run_setup.h"
#include "wizard/screens/planning/version_list.h"

namespace otx::wizard {

struct DiscoveryHooks {
  RunHooks run;
  std::vector<ProductVersion> offered;  // the versions this program can install
  std::string downloadPage;             // where a newer OTX is published

  static DiscoveryHooks real();
};

RunSetup discoveryRunSetup(std::vector<ProductVersion> offered, std::string downloadPage);

PlanRunScreen fetchInstallDetailsScreen(DiscoveryHooks hooks);

}  // namespace otx::wizard
