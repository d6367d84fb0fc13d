/*
 * Turns the install and upgrade step tables into Workflows. Each row names a screen, a condition
 * on the data store, whether it shares the previous step's number, and a jump name. build asks the
 * screen source for each row's screen in the workflow's mode, skips rows it cannot build, and
 * hands the stages to makeWorkflow, which drops stages left empty. Conditions are closures
 * evaluated at navigation time; the runner check goes through ConditionHooks, so a test can
 * replace it.
 */
#include "wizard/workflow_tables.h"

#include <string>
#include <utility>

#include "runner/sarvik_version.h"

namespace otx::wizard {
namespace {

// The node-count class is stored as text ("1999", "19999", "20000").
Condition nodesAtLeast(long long n) {
  // With the stored classes: "1999" fails both 2000 and 20000, "19999" passes only 2000, and
  // "20000" passes both.
  return [n](const Values& s) { return readCount(s, kManagedNodeCountKey) >= n; };
}
Condition flag(std::string key) {
  // A missing or unreadable flag counts as false, so the step stays hidden until the flag is
  // stored as true.
  return [key = std::move(key)](const Values& s) { return readBool(s, key).value_or(false); };
}
Condition notFlag(std::string key) {
  // Also treats a missing flag as false, so notFlag(k) is exactly the negation of flag(k):
  // kCurrentInstall and the convert steps never show together.
  return [key = std::move(key)](const Values& s) { return !readBool(s, key).value_or(false); };
}
Condition allOf(std::vector<Condition> all) {
  // Evaluates in order and stops at the first failure; an empty list passes.
  return [all = std::move(all)](const Values& s) {
    for (const auto& c : all) {
      if (!c(s)) return false;
    }
    return true;
  };
}
Condition runnerUnusable(const ConditionHooks& hooks) {
  // The hook is copied into the closure and called on every evaluation, so the runner is checked
  // when navigation reaches the step, not when the table is built; an empty hook counts as usable.
  return [check = hooks.runnerUnusable](const Values&) { return check && check(); };
}

// Compared for exact equality with the stored credential type, so the key-file picker shows only
// for this choice.
const std::string kBrowseForKey = "Browse directories for the SSH key file.";

}  // namespace

ConditionHooks ConditionHooks::real() {
  return {.runnerUnusable = [] { return !runner::isSarvikVersionSupported(runner::getSarvikVersion()); }};
}

std::vector<std::vector<StepRow>> installSteps(const ConditionHooks& hooks) {
  using enum ScreenId;
  const auto sshRequired = flag(kSshCredentialsRequiredKey);
  const auto disasterRecovery = flag(kDisasterRecoveryEnabledKey);
  // A missing database host passes: only an explicitly empty one fails.
  const Condition databaseHostNotEmpty = [](const Values& s) {
    return readText(s, kPrimaryPostgresqlHostKey).value_or("x") != "";
  };
  // Two stages. Rows marked true share the number of the row before them: the SSH user, credential
  // and key-file steps all carry the number of the SSH access choice.
  return {
      {
          {kManagingNodes, {}, false, {}},
          {kDisasterRecovery, {}, false, {}},
          {kSizingCompilers, nodesAtLeast(2000), false, {}},
          {kCompilerCalculation, flag("compilerCalculation"), false, {}},
          {kSizingSummary, {}, false, {}},
      },
      {
          {kVersion, {}, false, "version"},
          {kDownloadMode, {}, false, {}},
          {kSshAccessChoice, {}, false, kSshAccessStepName},
          {kSshUser, sshRequired, true, {}},
          {kSshCredentials, sshRequired, true, {}},
          {kSshKeyFilePicker,
           allOf({sshRequired,
                  [](const Values& s) { return readText(s, kSshCredTypeKey) == kBrowseForKey; }}),
           true, {}},
          {kPrimaryServer, {}, false, kPrimaryServerStepName},
          {kAltDns, {}, false, kAltDnsStepName},
          {kPrimaryReplica, disasterRecovery, false, kPrimaryReplicaStepName},
          {kDatabase, nodesAtLeast(20000), false, kDatabaseStepName},
          {kDatabaseReplica, allOf({disasterRecovery, databaseHostNotEmpty, nodesAtLeast(20000)}),
           false, kDatabaseReplicaStepName},
          {kCompilerHosts, nodesAtLeast(2000), false, kCompilerHostsStepName},
          {kSummary, {}, false, {}},
          {kInstallSarvik, runnerUnusable(hooks), false, {}},
          {kInstallSarvikProgress, runnerUnusable(hooks), true, {}},
          {kInstallProgress, {}, false, {}},
      },
  };
}

std::vector<std::vector<StepRow>> upgradeSteps(const ConditionHooks& hooks) {
  using enum ScreenId;
  const auto sshRequired = flag(kSshCredentialsRequiredKey);
  const auto convert = flag(kConvertRequiredKey);
  // One stage. With the convert flag set, a run passes through the conversion steps; without it,
  // it passes through kCurrentInstall instead.
  return {{
      {kUpgradePrimaryServer, {}, false, kUpgradePrimaryServerStepName},
      {kSshAccessChoice, {}, false, kSshAccessStepName},
      {kSshUser, sshRequired, true, {}},
      {kSshCredentials, sshRequired, true, {}},
      {kInstallSarvik, runnerUnusable(hooks), false, {}},
      {kInstallSarvikProgress, runnerUnusable(hooks), true, {}},
      {kFetchInstallDetails, {}, false, {}},
      {kConversionRequired, convert, true, "conversionRequired"},
      {kConfirmConvert, convert, true, {}},
      {kConvertProgress, convert, true, {}},
      {kCurrentInstall, notFlag(kConvertRequiredKey), false, {}},
      {kContinueUpgrade, convert, true, {}},
      {kVersion, {}, false, "version"},
      {kDownloadMode, {}, false, {}},
      {kSummary, {}, false, {}},
      {kUpgradeProgress, {}, false, {}},
  }};
}

namespace {

// A stage is pushed even when none of its rows got a screen; makeWorkflow then drops it. An empty
// source yields no steps at all.
Workflow build(std::string name, Mode mode, const std::vector<std::vector<StepRow>>& rows,
               const ScreenSource& source) {
  std::vector<Stage> stages;
  for (const auto& stageRows : rows) {
    Stage stage;
    for (const auto& row : stageRows) {
      auto screen = source ? source(row.screen, mode) : std::nullopt;
      if (!screen) continue;
      // stepNumber and totalSteps stay 0 here until numberSteps runs.
      stage.steps.push_back(Step{.condition = row.condition,
                                 .screen = std::move(*screen),
                                 .excludedFromStepCount = row.excluded,
                                 .name = std::string(row.name)});
    }
    stages.push_back(std::move(stage));
  }
  return makeWorkflow(std::move(name), std::move(stages));
}

}  // namespace

WorkflowTable buildWorkflows(const ScreenSource& source, const ConditionHooks& hooks) {
  WorkflowTable table;
  // Each workflow gets fresh rows and conditions; screens that serve both workflows are requested
  // separately for each mode.
  table.emplace(kInstallWorkflow, build(kInstallWorkflow, Mode::kInstall, installSteps(hooks), source));
  table.emplace(kUpgradeWorkflow, build(kUpgradeWorkflow, Mode::kUpgrade, upgradeSteps(hooks), source));
  return table;
}

}  // namespace otx::wizard
