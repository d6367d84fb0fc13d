/*
 * Builds the RunSetup that makes the generic plan-run screen into the install run: its title, the
 * qxadm::install plan, the stored answers it reads, and the hooks it calls. Before each start,
 * prepare puts a freshly generated console password into the values. runForm turns the filtered
 * values into the parameters document. success and failure build the screen that follows from the
 * run's outcome.
 */
#include "wizard/screens/run/install_progress.h"

#include "wizard/params_document.h"
#include "wizard/run/console_password.h"
#include "wizard/screens/run/install_success.h"
#include "wizard/screens/run/run_failure.h"

namespace otx::wizard {

RunSetup installRunSetup() {
  RunSetup setup;
  setup.title = "Install - Review and install";
  setup.activity = " Installing Quarion... ";
  setup.plan = "qxadm::install";
  // The stored answers the run is given. The install test shows some of them, such as
  // managed_node_count, reaching the run's record but not the parameters document.
  setup.keys = {kDownloadModeKey,  kPrimaryHostKey,        kDnsAltNamesKey,           kCompilerHostsKey,
               kVersionKey,        kReplicaHostKey,        kPrimaryPostgresqlHostKey, kReplicaPostgresqlHostKey,
               kSshUserKey,        kSshKeyPathKey,          kSshPasswordKey,             kManagedNodeCountKey,
               kTotalStepsKey,   kCurrentStepKey,       kDisasterRecoveryEnabledKey, kConfigKey};
  setup.job = ParamsJob::kInstall;
  setup.localInventory = true;
  setup.resetAtEnd = true;
  // A new password on every start: a retried install never reuses one that
  // may have reached a half-built cluster.
  setup.prepare = [](Values& values) -> Status {
    auto password = generateConsolePassword();
    // A generation error stops the start and is returned wrapped with what was being done.
    if (!password) return failWrap("error generating the console password", password.error());
    // Stored under the console password key, replacing any password an earlier start left in
    // `values`.
    values[kConsolePasswordKey] = std::move(*password);
    return {};
  };
  setup.runForm = [](const Values& filtered) { return createParamsJson(filtered); };
  setup.success = [](const RunOutcome& o) {
    // The console address comes from the primary host in the outcome's data, or an empty string
    // when it is missing.
    return tea::Model(InstallSuccess(o.logFilePath, o.paramsFilePath, readText(o.data, kPrimaryHostKey).value_or(""),
                                     o.stepNumber, o.totalSteps));
  };
  setup.failure = [](const RunOutcome& o) {
    return tea::Model(RunFailure(installFailureTexts(), o.output, o.logFilePath, o.paramsFilePath));
  };
  return setup;
}

// The hooks default to RunHooks::real(); the tests pass hooks that launch the runner simulator
// instead.
PlanRunScreen installProgressScreen(RunHooks hooks) { return PlanRunScreen(installRunSetup(), std::move(hooks)); }

}  // namespace otx::wizard
