#pragma once
// What a discovery run of the summary plan found out, and what it leaves in
// the data store: the discovered installation, or why the upgrade cannot go on.

#include <string>
#include <vector>

#include "base/error.h"
#include "runner/infra_summary.h"
#include "wizard/data_store.h"
#include "wizard/screens/upgrade/upgrade_rules.h"

namespace otx::wizard {

enum class DiscoveryKind {
  kFailed,        // the plan failed, reported another status, or the version cannot be read
  kNothingNewer,  // the installation is at or above every offered version
  kProceed,       // go on with the discovered installation
};

struct Discovery {
  DiscoveryKind kind = DiscoveryKind::kFailed;
  runner::InfraSummary details;  // empty unless the plan reported success
  std::string reason;            // a failure the runner's output does not explain
};

// Judges a finished run from its exit status and output lines. Errors (the
// result line cannot be decoded) are fatal for the caller.
Result<Discovery> judgeDiscovery(int exitStatus, const std::vector<std::string>& lines,
                                 const std::vector<ProductVersion>& offered);

// The values a discovery saves, whatever its outcome: every field of the
// record under its store key, "installation_details" holding the record as
// an object, and "primary_host" falling back to the name the operator typed.
Values discoveredValues(const runner::InfraSummary& details, const std::string& typedHost);

}  // namespace otx::wizard
