#pragma once
// The two workflow tables, "qxInstall" and "qxUpgrade": which screen each step
// shows, its condition, whether it counts as a step of its own, and its name.
// The tables are built once at start from a screen source; a step whose
// screen the source cannot build yet is left out of the table.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tea/model.h"
#include "wizard/workflow.h"

namespace otx::wizard {

// Every step screen of both workflows.
enum class ScreenId {
  kManagingNodes,
  kDisasterRecovery,
  kSizingCompilers,
  kCompilerCalculation,
  kSizingSummary,
  kVersion,
  kDownloadMode,
  kSshAccessChoice,
  kSshUser,
  kSshCredentials,
  kSshKeyFilePicker,
  kPrimaryServer,
  kAltDns,
  kPrimaryReplica,
  kDatabase,
  kDatabaseReplica,
  kCompilerHosts,
  kSummary,
  kInstallSarvik,
  kInstallSarvikProgress,
  kInstallProgress,
  kUpgradePrimaryServer,
  kFetchInstallDetails,
  kConversionRequired,
  kConfirmConvert,
  kConvertProgress,
  kCurrentInstall,
  kContinueUpgrade,
  kUpgradeProgress,
};

// Screens that serve both workflows are built once per mode.
enum class Mode { kInstall, kUpgrade };

// Builds the screen of a step, or nullopt while that screen does not exist.
using ScreenSource = std::function<std::optional<tea::Model>(ScreenId, Mode)>;

// What the conditions reach outside through.
struct ConditionHooks {
  // True when the task runner is missing or of an unsupported version.
  std::function<bool()> runnerUnusable;
  static ConditionHooks real();
};

// Names of the steps screens jump to (GoToScreenMsg).
// The step that asks for SSH access (both workflows): where going back from
// the discovered installation lands, after the upgrade workflow restarts.
inline constexpr const char* kSshAccessStepName = "sshcredentials";
// The steps that ask for each host: where a check that found the answer at
// fault leads back to.
inline constexpr const char* kPrimaryServerStepName = "primaryServer";
inline constexpr const char* kAltDnsStepName = "altDns";
inline constexpr const char* kPrimaryReplicaStepName = "primaryReplica";
inline constexpr const char* kDatabaseStepName = "database";
inline constexpr const char* kDatabaseReplicaStepName = "databaseReplica";
inline constexpr const char* kCompilerHostsStepName = "compilerHosts";
inline constexpr const char* kUpgradePrimaryServerStepName = "upgradePrimaryServer";

// One row of a table.
struct StepRow {
  ScreenId screen;
  Condition condition;  // empty: always shown
  bool excluded = false;
  std::string_view name;
};

// The rows, stage by stage.
std::vector<std::vector<StepRow>> installSteps(const ConditionHooks& hooks);
std::vector<std::vector<StepRow>> upgradeSteps(const ConditionHooks& hooks);

// Both workflows, with the steps whose screens `source` can build.
WorkflowTable buildWorkflows(const ScreenSource& source, const ConditionHooks& hooks);

}  // namespace otx::wizard
