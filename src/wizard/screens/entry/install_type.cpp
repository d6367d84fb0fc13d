#include "wizard/screens/entry/install_type.h"

#include <utility>

#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/session_catalog.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

// What each row saves as "installType", in row order.
const std::vector<std::string> kChoiceValues = {"Install", "Upgrade", "Load"};
const char* const kLoadRow = "I want to select and load a previous session";

std::vector<std::string> rowsOnDisk() {
  std::vector<std::string> rows{kChoiceValues[0], kChoiceValues[1]};
  if (hasSessions()) rows.push_back(kLoadRow);
  return rows;
}

const char* const kIntro =
    "Install or upgrade Quarion (QX).\n\n"
    "Tolvane also makes companion products you can add to your QX installation at any time: "
    "Quarion Insight, for reports and dashboards on the state of your managed nodes, and "
    "Quarion Guard, which watches your nodes for drift and policy changes between runs. Each is "
    "installed separately.\n\nWhat would you like to do?\n\n";

const char* const kUpgradeCaution =
    "Before upgrading your installation, check for any major changes introduced in the new QX "
    "version. You can review version-specific upgrade cautions on the QX documentation site.";

}  // namespace

InstallType::InstallType(std::function<tea::Model()> sessionList)
    : frame_({.title = "Welcome to Tolvane Installation Manager",
              .helpPage = "installType.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kExit})}),
      choices_(rowsOnDisk()),
      sessionList_(std::move(sessionList)) {}

tea::Cmd InstallType::init() { return frame_.request({kInstallTypeKey}); }

tea::Next InstallType::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    auto choice = readText(data->values, kInstallTypeKey);
    for (std::size_t i = 0; choice && i < choices_.options().size(); ++i) {
      if (kChoiceValues[i] == *choice) choices_.select(static_cast<int>(i));
    }
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) return tea::stay(choose());
  if (frame_.matches(Control::kExit, msg)) {
    return tea::stay(saveThen(dataToSave(), goToWarningScreenCmd()));
  }
  return tea::stay();
}

tea::Cmd InstallType::choose() {
  const int row = choices_.selected();
  tea::Cmd next = row == 2   ? gotoSubscreenCmd(sessionList_())
                  : row == 1 ? setWorkflowCmd(kUpgradeWorkflow)
                             : setWorkflowCmd(kInstallWorkflow);
  return saveThen(dataToSave(), std::move(next));
}

Values InstallType::dataToSave() const {
  return frame_.save({{kInstallTypeKey, kChoiceValues[static_cast<std::size_t>(choices_.selected())]}});
}

std::string InstallType::view() const {
  // The list draws one line per row; the "Load" row stands apart, under a
  // line of its own.
  const std::string rows = choices_.view();
  const std::size_t afterUpgrade = rows.find('\n', rows.find('\n') + 1) + 1;
  std::string body = kIntro + rows.substr(0, afterUpgrade);
  if (afterUpgrade < rows.size()) {
    body += "\nOr you can return to one of your previous Tolvane Installation Manager (OTX) sessions:\n\n" +
            rows.substr(afterUpgrade);
  }
  if (choices_.selected() == 1) body += "\n" + ui::theme().caution.render(kUpgradeCaution);
  return frame_.view(body);
}

}  // namespace otx::wizard
