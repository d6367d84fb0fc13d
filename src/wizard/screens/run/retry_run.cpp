#include "wizard/screens/run/retry_run.h"

#include "wizard/messages.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

struct RetryTexts {
  const char* title;
  const char* intro;
  const char* fresh;
  const char* review;
  const char* workflow;
};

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

RetryRun::RetryRun(Mode mode)
    : mode_(mode),
      frame_({.title = textsOf(mode).title,
              .helpPage = {},
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit},
                                   HelpEntry::kHidden),
              .saveToggleAtOnce = true}),
      choices_({textsOf(mode).fresh, textsOf(mode).review}) {}

tea::Cmd RetryRun::init() { return tea::batch({tea::clearScreen(), frame_.request({})}); }

// Each message of a choice is handled before the next is sent: the store is
// emptied before the workflow restarts, and the workflow is set before the
// jump to its version step.
tea::Next RetryRun::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (choices_.update(msg)) return tea::stay();
  const std::string workflow = textsOf(mode_).workflow;
  if (frame_.matches(Control::kContinue, msg)) {
    if (choices_.selected() == 0) {
      return tea::stay(tea::sequence({clearDataCmd(), setWorkflowCmd(workflow), exitSubscreensCmd()}));
    }
    return tea::stay(tea::sequence({setWorkflowCmd(workflow), goToScreenCmd("version"), exitSubscreensCmd()}));
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(prevScreenCmd());
  if (frame_.matches(Control::kExit, msg)) {
    return tea::stay(tea::batch({saveDataCmd(frame_.save({})), goToWarningScreenCmd()}));
  }
  return tea::stay();
}

std::string RetryRun::view() const { return frame_.view(textsOf(mode_).intro + choices_.view()); }

}  // namespace otx::wizard
