#include "wizard/screens/upgrade/continue_upgrade.h"

#include "wizard/messages.h"

namespace otx::wizard {

ContinueUpgrade::ContinueUpgrade()
    : frame_({.title = "Upgrade - Converting installation",
              .helpPage = "convertUpgradeSuccess.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kExit}),
              .stepScreen = true,
              .saveToggleAtOnce = true}),
      choices_({"Yes, I want to upgrade now.", "No, I want to exit the upgrade process at this time."}) {}

tea::Cmd ContinueUpgrade::init() { return frame_.request({}); }

// Leaving here needs no warning: the conversion is done and the session
// record is written on the way out.
tea::Next ContinueUpgrade::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    return tea::stay(choices_.selected() == 0 ? nextScreenCmd() : tea::quit());
  }
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  return tea::stay();
}

std::string ContinueUpgrade::view() const {
  return frame_.view(
      "You successfully converted your installation!\n\nWould you like to continue with upgrading QX?\n\n" +
      choices_.view());
}

}  // namespace otx::wizard
