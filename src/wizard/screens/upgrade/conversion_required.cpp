#include "wizard/screens/upgrade/conversion_required.h"

#include "wizard/messages.h"
#include "wizard/screens/upgrade/installation_text.h"
#include "wizard/workflow.h"

namespace otx::wizard {

tea::Cmd backToSshAccessCmd() {
  return tea::sequence({setWorkflowCmd(kUpgradeWorkflow), goToScreenCmd(kSshAccessStepName)});
}

ConversionRequired::ConversionRequired()
    : frame_({.title = "Upgrade - Installation conversion required",
              .helpPage = "convertUpgrade.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      choices_({"Yes, show me the required changes, so I can decide whether to run the conversion.",
                "No, I want to exit the upgrade process."}) {}

tea::Cmd ConversionRequired::init() {
  return frame_.request(
      {"primary_host", "replica_host", "compiler_hosts", "primary_postgresql_host", "replica_postgresql_host"});
}

tea::Next ConversionRequired::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    currentInfo_ = installationComponents(data->values, VersionLine::kLeftOut);
    return tea::stay(tea::clearScreen());
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    // Declining needs no warning: nothing was changed yet, and the session
    // record is written on the way out.
    if (choices_.selected() == 1) return tea::stay(tea::quit());
    return tea::stay(saveThen(frame_.save({}), nextScreenCmd()));
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(backToSshAccessCmd());
  if (frame_.matches(Control::kExit, msg)) return tea::stay(saveThen(frame_.save({}), goToWarningScreenCmd()));
  return tea::stay();
}

std::string ConversionRequired::view() const {
  return frame_.view(
      "Current installation details were retrieved successfully.\n\n"
      "Your installation includes the following QX infrastructure components:\n" +
      currentInfo_ +
      "\nYour current installation is not compatible with this upgrade management tool. However, you can "
      "automatically convert your QX installation for compatibility, and then proceed to upgrade.\n\n"
      "Would you like to convert your QX installation?\n\n" +
      choices_.view());
}

}  // namespace otx::wizard
