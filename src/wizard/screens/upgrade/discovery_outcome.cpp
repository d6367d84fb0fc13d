#include "wizard/screens/upgrade/discovery_outcome.h"

namespace otx::wizard {

Result<Discovery> judgeDiscovery(int exitStatus, const std::vector<std::string>& lines,
                                 const std::vector<ProductVersion>& offered) {
  if (exitStatus != 0) return Discovery{};
  auto record = runner::fromPlanOutput(runner::selectResultLine(lines));
  if (!record) return fail(record.error());
  if (record->status != "success") {
    return Discovery{.kind = DiscoveryKind::kFailed,
                     .details = {},
                     .reason = "The summary task reported the status \"" + record->status + "\"."};
  }
  const auto decision = decideUpgrade(record->value.qxVersion, offered);
  switch (decision.verdict) {
    case UpgradeVerdict::kVersionUnknown:
      return Discovery{.kind = DiscoveryKind::kFailed, .details = record->value, .reason = decision.reason};
    case UpgradeVerdict::kNothingNewer:
      return Discovery{.kind = DiscoveryKind::kNothingNewer, .details = record->value, .reason = {}};
    case UpgradeVerdict::kProceed:
      break;
  }
  return Discovery{.kind = DiscoveryKind::kProceed, .details = record->value, .reason = {}};
}

Values discoveredValues(const runner::InfraSummary& d, const std::string& typedHost) {
  const std::string primary = d.primaryHost.empty() ? typedHost : d.primaryHost;
  const Values record = {{"qx_version", d.qxVersion},
                         {"primary_host", d.primaryHost},
                         {"replica_host", d.primaryReplica},
                         {"compilers", d.compilers},
                         {"primary_postgresql_host", d.databaseHost},
                         {"replica_postgresql_host", d.databaseReplica},
                         {"convert_required", d.convertRequired}};
  return {{"installation_details", record},
          {"current_version", d.qxVersion},
          {"primary_host", primary},
          {"replica_host", d.primaryReplica},
          {"compiler_hosts", d.compilers},
          {"primary_postgresql_host", d.databaseHost},
          {"replica_postgresql_host", d.databaseReplica},
          {"convert_required", d.convertRequired}};
}

}  // namespace otx::wizard
