#include "wizard/screens/upgrade/fetch_install_details.h"

#include "base/log.h"
#include "runner/infra_summary.h"
#include "wizard/messages.h"
#include "wizard/run/milestones.h"
#include "wizard/run/plan_run.h"
#include "wizard/run/run_text.h"
#include "wizard/screens/planning/version.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/discovery_outcome.h"
#include "wizard/screens/upgrade/install_details_fail.h"

namespace otx::wizard {
namespace {

// The summary plan marks its steps with these words; they move no bar.
MilestoneTable discoveryMilestones() { return {{"Started", "🔨 ", false}, {"Finished", "🏁 ", false}}; }

// A line into the run's log; one that cannot be written costs the line only
// (the log's trouble was told on screen while the run went).
void logLine(const RunOutcome& outcome, const std::string& line) {
  if (outcome.log) (void)outcome.log(line);
}

// Where the upgrade goes from the summary's result.
tea::Cmd concludeDiscovery(const RunOutcome& outcome, const std::vector<ProductVersion>& offered,
                           const std::string& downloadPage) {
  const std::string hostname = readText(outcome.data, kPrimaryHostKey).value_or("");
  auto judged = judgeDiscovery(outcome.exitStatus, outcome.output, offered);
  if (!judged) {
    // The run's own log keeps the reason beside the lines that caused it.
    logLine(outcome, judged.error().message());
    log::fatal(judged.error().message());
  }
  const tea::Cmd save = saveDataCmd(discoveredValues(judged->details, hostname));
  switch (judged->kind) {
    case DiscoveryKind::kFailed: {
      auto lines = outcome.output;
      if (!judged->reason.empty()) {
        logLine(outcome, judged->reason);
        lines.push_back(judged->reason);
      }
      return tea::batch({gotoSubscreenCmd(tea::Model(installDetailsFail(lines, outcome.logFilePath))), save});
    }
    case DiscoveryKind::kNothingNewer:
      return tea::batch({gotoSubscreenCmd(tea::Model(CantUpgrade(judged->details, offered, downloadPage))), save});
    case DiscoveryKind::kProceed:
      break;
  }
  return saveThen(discoveredValues(judged->details, hostname), nextScreenCmd());
}

}  // namespace

DiscoveryHooks DiscoveryHooks::real() {
  return {.run = RunHooks::real(), .offered = offeredVersions(), .downloadPage = otxDownloadPage()};
}

RunSetup discoveryRunSetup(std::vector<ProductVersion> offered, std::string downloadPage) {
  RunSetup setup;
  setup.title = "Upgrade - Current installation information";
  setup.activity = " Fetching details about your current installation";
  setup.intro = "Retrieving information from your primary server might take a few minutes.\n\n";
  setup.plan = std::string(runner::kInfraSummaryPlan);
  setup.keys = {kPrimaryHostKey, kSshUserKey,     kSshPasswordKey, kSshKeyPathKey,
                kTotalStepsKey,  kCurrentStepKey, kConfigKey};
  setup.job = ParamsJob::kUpgrade;
  setup.milestones = discoveryMilestones();
  setup.showBar = false;
  setup.resetAtEnd = false;
  setup.stepFigures = true;
  // Discovery changes nothing on the cluster: no folder to hold, and the
  // record is the operator's note of what was asked.
  setup.lockFolder = false;
  setup.recordRequired = false;
  setup.keptOutput = 0;  // the result line is judged from the whole output
  setup.runPerAnswer = true;
  setup.arguments = [](const Values& data, const std::string&) {
    return runner::infraSummaryArgs(readText(data, kPrimaryHostKey).value_or(""), accessArguments(data));
  };
  setup.conclude = [offered = std::move(offered), page = std::move(downloadPage)](const RunOutcome& outcome) {
    return concludeDiscovery(outcome, offered, page);
  };
  return setup;
}

PlanRunScreen fetchInstallDetailsScreen(DiscoveryHooks hooks) {
  return PlanRunScreen(discoveryRunSetup(std::move(hooks.offered), std::move(hooks.downloadPage)),
                       std::move(hooks.run));
}

}  // namespace otx::wizard
