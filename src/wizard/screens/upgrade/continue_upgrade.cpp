#include "wizard/screens/upgrade/continue_upgrade.h"

#include "wizard/messages.h"

namespace otx::wizard {

// Leaving here needs no warning: the conversion is done and the session
// record is written on the way out.
ContinueUpgrade::ContinueUpgrade()
    : ChoiceScreen({
          .frame = {.title = "Upgrade - Converting installation",
                    .helpPage = "convertUpgradeSuccess.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kExit}),
                    .stepScreen = true,
                    .saveToggleAtOnce = true},
          .rows = {"Yes, I want to upgrade now.", "No, I want to exit the upgrade process at this time."},
          .body = questionThenList(
              "You successfully converted your installation!\n\nWould you like to continue with upgrading QX?\n\n"),
          .choose = [](int row, const Values&) { return row == 0 ? nextScreenCmd() : tea::quit(); },
          .exit = [](const Values&) { return goToWarningScreenCmd(); },
      }) {}

}  // namespace otx::wizard
