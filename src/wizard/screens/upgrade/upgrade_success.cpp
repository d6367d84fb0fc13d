#include "wizard/screens/upgrade/upgrade_success.h"

#include <fmt/core.h>

#include <utility>

#include "ui/help.h"
#include "wizard/messages.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/upgrade/upgrade_rules.h"
#include "wizard/screens/upgrade/vrenk_warning.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

const char* const kTitle = "Upgrade - Review and upgrade";

const ui::Binding& continueKey() {
  static const ui::Binding b({"enter"}, {"ENTER:", "continue"});
  return b;
}
const ui::Binding& warningKey() {
  static const ui::Binding b({"ctrl+w"}, {"CTRL+W:", "Warning"});
  return b;
}

}  // namespace

UpgradeSuccess::UpgradeSuccess(UpgradeSuccessInfo info) : info_(std::move(info)) {}

// The warning opens whether or not the hint advertises it.
tea::Next UpgradeSuccess::update(const tea::Msg& msg) {
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (!key) return tea::stay();
  if (continueKey().matches(*key)) {
    return tea::stay(gotoSubscreenCmd(tea::Model(FinalScreen(kTitle))));
  }
  if (warningKey().matches(*key)) {
    return tea::stay(gotoSubscreenCmd(tea::Model(VrenkWarning())));
  }
  return tea::stay();
}

std::string UpgradeSuccess::view() const {
  const bool hint = crossesHostKeyRelease(info_.currentVersion, info_.upgradeVersion);
  std::string body = "✅ You successfully upgraded Quarion!\n\nYou can now access the QX console at https://" +
                     info_.primaryHostname + "\n\n" +
                     fmt::format("The upgrade log file is located here: {}\n\n", info_.logFilePath) +
                     "The JSON file containing the parameters used for this upgrade is located \n" +
                     fmt::format("here: {}\n\n", info_.paramsFilePath) +
                     "Remember to create regular backups of your installation.\n\n";
  if (hint) {
    body += "Press CTRL+W to review important information about configuring Git host key\n"
            "verification, which is now a requirement if you use QX code management tools.\n\n";
  }
  ui::Help help;
  help.setShortSeparator(" | ");
  std::vector<ui::Binding> keys = {continueKey()};
  if (hint) keys.push_back(warningKey());
  return printWithLayout(getTitle(kTitle, 1, 1), body, help.shortHelpView(keys));
}

}  // namespace otx::wizard
