/*
 * Builds the failure overlay for a discovery from fixed texts, the run's output lines and the log
 * path. Retry sets the upgrade workflow and then closes the overlays.
 */
#include "wizard/screens/upgrade/install_details_fail.h"

#include "wizard/messages.h"
#include "wizard/workflow.h"

namespace otx::wizard {

RunFailure installDetailsFail(const std::vector<std::string>& lines, std::string logFilePath) {
  FailureTexts texts;
  texts.title = "Upgrade - Current installation information";
  texts.headline = "❌ It was not possible to fetch the required information.\n";
  texts.advice =
      "View the details of the upgrade log to understand what went wrong. To retry the upgrade, press CTRL+R.\n\n";
  // No parameters text, because a discovery has no parameters to hand on.
  texts.paramsIntro = {};  // a discovery hands no parameters on
  texts.retryMode = Mode::kUpgrade;
  texts.figures = 0;
  // A sequence keeps the order: the workflow is set before the overlays close.
  texts.retry = [] { return tea::sequence({setWorkflowCmd(kUpgradeWorkflow), exitSubscreensCmd()}); };
  return RunFailure(std::move(texts), lines, std::move(logFilePath), {});
}

}  // namespace otx::wizard
