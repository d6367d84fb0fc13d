/*
 * Turns a finished summary run into one of three outcomes and maps the reported summary to store
 * values. judgeDiscovery checks the exit status, decodes the result line, checks the reported
 * status, and then compares the reported version with the offered versions through decideUpgrade.
 * discoveredValues builds the values that are saved whatever the outcome.
 */
#include "wizard/screens/upgrade/discovery_outcome.h"

namespace otx::wizard {

Result<Discovery> judgeDiscovery(int exitStatus, const std::vector<std::string>& lines,
                                 const std::vector<ProductVersion>& offered) {
  // A non-zero exit gives the default Discovery (failed, with empty details and no reason) without
  // reading the output, even when a successful result line is present.
  if (exitStatus != 0) return Discovery{};
  auto record = runner::fromPlanOutput(runner::selectResultLine(lines));
  // A result line that cannot be decoded comes back as an error, not as a failed Discovery.
  if (!record) return fail(record.error());
  // Any other status drops the details and adds a reason, because the runner's output would not
  // explain it.
  if (record->status != "success") {
    return Discovery{.kind = DiscoveryKind::kFailed,
                     .details = {},
                     .reason = "The summary task reported the status \"" + record->status + "\"."};
  }
  const auto decision = decideUpgrade(record->value.qxVersion, offered);
  switch (decision.verdict) {
    case UpgradeVerdict::kVersionUnknown:
      // Details are kept, so the unreadable version is still saved and can be shown.
      return Discovery{.kind = DiscoveryKind::kFailed, .details = record->value, .reason = decision.reason};
    case UpgradeVerdict::kNothingNewer:
      return Discovery{.kind = DiscoveryKind::kNothingNewer, .details = record->value, .reason = {}};
    case UpgradeVerdict::kProceed:
      break;
  }
  return Discovery{.kind = DiscoveryKind::kProceed, .details = record->value, .reason = {}};
}

Values discoveredValues(const runner::InfraSummary& d, const std::string& typedHost) {
  // The typed host replaces only the top-level primary host. The nested record keeps what was
  // reported: with "" reported and "typed.example.test" typed, primary_host is the typed name but
  // installation_details holds "".
  const std::string primary = d.primaryHost.empty() ? typedHost : d.primaryHost;
  const Values record = {{kQxVersionKey, d.qxVersion},
                         {kPrimaryHostKey, d.primaryHost},
                         {kReplicaHostKey, d.primaryReplica},
                         {kCompilersKey, d.compilers},
                         {kPrimaryPostgresqlHostKey, d.databaseHost},
                         {kReplicaPostgresqlHostKey, d.databaseReplica},
                         {kConvertRequiredKey, d.convertRequired}};
  return {{kInstallationDetailsKey, record},
          {kCurrentVersionKey, d.qxVersion},
          {kPrimaryHostKey, primary},
          {kReplicaHostKey, d.primaryReplica},
          {kCompilerHostsKey, d.compilers},
          {kPrimaryPostgresqlHostKey, d.databaseHost},
          {kReplicaPostgresqlHostKey, d.databaseReplica},
          {kConvertRequiredKey, d.convertRequired}};
}

}  // namespace otx::wizard
