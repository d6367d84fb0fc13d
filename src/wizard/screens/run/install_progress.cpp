#include "wizard/screens/run/install_progress.h"

#include "wizard/params_document.h"
#include "wizard/run/console_password.h"
#include "wizard/screens/run/install_success.h"
#include "wizard/screens/run/run_failure.h"

namespace otx::wizard {

RunSpec installRunSpec() {
  RunSpec spec;
  spec.title = "Install - Review and install";
  spec.activity = " Installing Quarion... ";
  spec.plan = "qxadm::install";
  spec.keys = {"download_mode",  "primary_host",        "dns_alt_names",           "compiler_hosts",
               "version",        "replica_host",        "primary_postgresql_host", "replica_postgresql_host",
               "sshUser",        "sshKeyPath",          "sshPassword",             "managed_node_count",
               kTotalStepsKey,   kCurrentStepKey,       "disaster_recovery_enabled", kConfigKey};
  spec.job = ParamsJob::kInstall;
  spec.localInventory = true;
  spec.resetBarAtEnd = true;
  // A new password on every start: a retried install never reuses one that
  // may have reached a half-built cluster.
  spec.prepare = [](Values& values) -> Status {
    auto password = generateConsolePassword();
    if (!password) return failWrap("error generating the console password", password.error());
    values[kConsolePasswordKey] = std::move(*password);
    return {};
  };
  spec.runForm = [](const Values& filtered) { return createParamsJSON(filtered); };
  spec.success = [](const RunOutcome& o) {
    return tea::Model(InstallSuccess(o.logFilePath, o.paramsFilePath, readText(o.data, "primary_host").value_or(""),
                                     o.stepNumber, o.totalSteps));
  };
  spec.failure = [](const RunOutcome& o) {
    return tea::Model(RunFailure(installFailureTexts(), o.output, o.logFilePath, o.paramsFilePath));
  };
  return spec;
}

PlanRunScreen installProgressScreen(RunHooks hooks) { return PlanRunScreen(installRunSpec(), std::move(hooks)); }

}  // namespace otx::wizard
