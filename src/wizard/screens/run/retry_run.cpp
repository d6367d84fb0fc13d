/*
 * Builds the retry overlay as a two-row ChoiceScreen whose texts and workflow depend on the mode.
 * The `choose` callback turns the selected row into an ordered sequence of engine messages:
 * starting afresh clears the store, while reviewing keeps the entered values and jumps to the
 * version step. Both choices set the workflow and then close every overlay. Back returns to the
 * previous screen, and exit saves the screen's values before going to the warning screen.
 */
#include "wizard/screens/run/retry_run.h"

#include "wizard/messages.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

// Every text that differs between the install and upgrade retry overlays, plus the workflow that
// the chosen row restarts.
struct RetryTexts {
  const char* title;
  const char* intro;
  const char* fresh;
  const char* review;
  const char* workflow;
};

// Only kUpgrade gets the upgrade texts; every other mode falls through to the install texts and
// workflow.
RetryTexts textsOf(Mode mode) {
  if (mode == Mode::kUpgrade) {
    return {"Retry upgrade",
            "You have chosen to retry upgrading.\n\n"
            "Do you want to clear the upgrade setup details you entered and start again?\n\n",
            "Yes, I want to start a new upgrade setup.",
            "No, I want to review my existing setup details and retry the upgrade.", kUpgradeWorkflow};
  }
  return {"Retry installation",
          "You have chosen to retry installation.\n\n"
          "Do you want to clear the installation setup details you entered and start again?\n\n",
          "Yes, I want to start a new install setup.",
          "No, I want to review my existing setup details and retry installation.", kInstallWorkflow};
}

}  // namespace

// Each message of a choice is handled before the next is sent: the store is
// emptied before the workflow restarts, and the workflow is set before the
// jump to its version step.
RetryRun::RetryRun(Mode mode)
    : ChoiceScreen({
          .frame = {.title = textsOf(mode).title,
                    .helpPage = {},
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit},
                                         HelpEntry::kHidden),
                    .saveToggleAtOnce = true},
          .rows = {textsOf(mode).fresh, textsOf(mode).review},
          .body = questionThenList(textsOf(mode).intro),
          .clearsOnInit = true,
          .choose =
              [workflow = std::string(textsOf(mode).workflow)](int row, const Values&) {
                // Row 0, the first row, starts afresh: the store is cleared before the workflow is
                // set, and closing the overlays comes last.
                if (row == 0) return tea::sequence({clearDataCmd(), setWorkflowCmd(workflow), exitSubscreensCmd()});
                // Any other row reviews the setup: there is no clear, so the entered values stay
                // and the engine resumes at the version step. The exit callback below uses a batch
                // rather than a sequence, so the save and the warning carry no order.
                return tea::sequence({setWorkflowCmd(workflow), goToScreenCmd("version"), exitSubscreensCmd()});
              },
          .back = [](const Values&) { return prevScreenCmd(); },
          .exit = [](Values saved) { return tea::batch({saveDataCmd(std::move(saved)), goToWarningScreenCmd()}); },
      }) {}

}  // namespace otx::wizard
