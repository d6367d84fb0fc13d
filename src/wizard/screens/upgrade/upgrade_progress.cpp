/*
 * Configures the upgrade run that the shared plan-run screen carries out: titles, the
 * qxadm::upgrade plan, the store keys it uses, and how its outcome turns into the next screen.
 * upgradeRunSetup fills a RunSetup with hooks. prepare rewrites the values, runForm builds the run
 * from the filtered values, and success and failure build the following model from the RunOutcome.
 * upgradeProgressScreen hands that setup and the caller's hooks to PlanRunScreen.
 */
#include "wizard/screens/upgrade/upgrade_progress.h"

#include "wizard/params_document.h"
#include "wizard/screens/upgrade/upgrade_success.h"

namespace otx::wizard {
namespace {

// A missing value becomes empty text, so the success screen always receives strings.
std::string textOr(const Values& values, const char* key) { return readText(values, key).value_or(""); }

}  // namespace

FailureTexts upgradeFailureTexts() {
  FailureTexts texts;
  texts.title = "Upgrade - Review and upgrade";
  texts.headline = "❌ Your upgrade is incomplete.\n";
  texts.advice = "View the details of the upgrade log to understand what went wrong. To retry upgrading, press CTRL+R.\n\n";
  texts.paramsIntro = "The parameters used for this upgrade can be found here: \n";
  // A retry from the failure screen reopens in upgrade mode; the failure test sees this as a
  // "Retry upgrade" subscreen.
  texts.retryMode = Mode::kUpgrade;
  return texts;
}

RunSetup upgradeRunSetup() {
  RunSetup setup;
  setup.title = "Upgrade - Review and upgrade";
  setup.activity = " Upgrading Quarion... ";
  setup.plan = "qxadm::upgrade";
  setup.keys = {kPrimaryHostKey, kCompilerHostsKey, kCurrentVersionKey, kUpgradeVersionKey, kReplicaHostKey,
               kPrimaryPostgresqlHostKey, kReplicaPostgresqlHostKey, kSshUserKey, kSshKeyPathKey, kSshPasswordKey,
               kTotalStepsKey, kCurrentStepKey, kDownloadModeKey, kConfigKey};
  setup.job = ParamsJob::kUpgrade;
  setup.localInventory = false;
  // A retried upgrade goes on from where the bar stood.
  setup.resetAtEnd = false;
  // The document names the target version as "version", whatever an earlier
  // step stored under that key.
  setup.prepare = [](Values& values) -> Status {
    // Without this copy, a "version" left over from an install walk would be sent as the target.
    // The test stores 2021.7.9 there and expects 2025.11.3 in the params. With no upgrade version
    // stored, the stale key is removed rather than sent.
    if (auto target = values.find(kUpgradeVersionKey); target != values.end()) {
      values[kVersionKey] = target->second;
    } else {
      values.erase(kVersionKey);
    }
    return {};
  };
  setup.runForm = [](const Values& filtered) { return paramsRunForm(filtered); };
  // The host and both versions are read from the outcome's data, with empty text for any that is
  // missing.
  setup.success = [](const RunOutcome& o) {
    return tea::Model(UpgradeSuccess({.logFilePath = o.logFilePath,
                                      .paramsFilePath = o.paramsFilePath,
                                      .primaryHostname = textOr(o.data, kPrimaryHostKey),
                                      .currentVersion = textOr(o.data, kCurrentVersionKey),
                                      .upgradeVersion = textOr(o.data, kUpgradeVersionKey)}));
  };
  setup.failure = [](const RunOutcome& o) {
    return tea::Model(RunFailure(upgradeFailureTexts(), o.output, o.logFilePath, o.paramsFilePath));
  };
  return setup;
}

PlanRunScreen upgradeProgressScreen(RunHooks hooks) { return PlanRunScreen(upgradeRunSetup(), std::move(hooks)); }

}  // namespace otx::wizard
