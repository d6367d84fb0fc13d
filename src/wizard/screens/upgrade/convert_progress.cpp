#include "wizard/screens/upgrade/convert_progress.h"

#include "wizard/messages.h"
#include "wizard/params_document.h"

namespace otx::wizard {
namespace {

// The conversion plan's steps: both words move the bar; its failures are
// only logged (the failure screen shows them).
const MilestoneTable& conversionMilestones() {
  static const MilestoneTable table = {{"Starting", "🔨 ", true}, {"Finished", "🏁 ", true}};
  return table;
}

// The conversion plan reports this many steps.
constexpr int kConversionSteps = 54;

}  // namespace

RunFailure convertFail(const std::vector<std::string>& lines, std::string logFilePath, std::string paramsFilePath) {
  FailureTexts texts;
  texts.title = "Upgrade - Converting installation";
  texts.headline = "❌ The conversion could not be completed.\n";
  texts.advice =
      "View the details of the upgrade log to understand what went wrong. To retry conversion, press CTRL+R.\n\n";
  texts.paramsIntro = "The parameters used for this upgrade can be found here: \n";
  texts.retryMode = Mode::kUpgrade;
  texts.retry = [] { return tea::sequence({goToScreenCmd("conversionRequired"), exitSubscreensCmd()}); };
  return RunFailure(std::move(texts), lines, std::move(logFilePath), std::move(paramsFilePath));
}

RunSetup convertRunSetup() {
  RunSetup setup;
  setup.title = "Upgrade - Converting installation";
  setup.activity = " Conversion in progress... ";
  setup.plan = "qxadm::convert";
  setup.keys = {kPrimaryHostKey, kSshUserKey,     kSshPasswordKey, kSshKeyPathKey,
                kTotalStepsKey,  kCurrentStepKey, kConfigKey};
  setup.job = ParamsJob::kConvert;
  setup.milestones = conversionMilestones();
  setup.localInventory = false;
  setup.resetAtEnd = false;
  setup.fixedTotal = kConversionSteps;
  setup.stepFigures = true;
  setup.runForm = [](const Values& filtered) { return paramsRunForm(filtered); };
  // The step stays in place: on to the continue question, or the failure
  // shown above it.
  setup.conclude = [](const RunOutcome& o) -> tea::Cmd {
    if (o.exitStatus == 0) return nextScreenCmd();
    return gotoSubscreenCmd(tea::Model(convertFail(o.output, o.logFilePath, o.paramsFilePath)));
  };
  return setup;
}

PlanRunScreen convertProgressScreen(RunHooks hooks) { return PlanRunScreen(convertRunSetup(), std::move(hooks)); }

}  // namespace otx::wizard
