/*
 * Builds the wizard's first screen as a ChoiceScreen setup. It always offers the Install and
 * Upgrade rows, and adds the load row only when hasSessions() reports saved sessions at the moment
 * the screen is built. Row numbers index kChoiceValues in both directions: storedRow maps a stored
 * installType to its row, and answer maps the highlighted row back. choose turns row 0, 1 or 2
 * into the install workflow, the upgrade workflow or the session-list subscreen, saving the
 * screen's values first.
 */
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
  // The check runs once, at construction, so a session that appears later only shows on a newly
  // built screen.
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

// The list draws one line per row; the "Load" row stands apart, under a line
// of its own.
std::string body(const std::string& rows, int row) {
  // This is the position just past the line break after the second row, which is the Upgrade row.
  const std::size_t afterUpgrade = rows.find('\n', rows.find('\n') + 1) + 1;
  std::string text = kIntro + rows.substr(0, afterUpgrade);
  // Whatever follows the Upgrade row is the load row, set under a heading of its own.
  if (afterUpgrade < rows.size()) {
    text += "\nOr you can return to one of your previous Tolvane Installation Manager (OTX) sessions:\n\n" +
            rows.substr(afterUpgrade);
  }
  // The caution follows the list only while Upgrade is highlighted, so it comes and goes as the
  // arrows move.
  if (row == 1) text += "\n" + ui::theme().caution.render(kUpgradeCaution);
  return text;
}

std::optional<int> storedRow(const Values& values) {
  auto choice = readText(values, kInstallTypeKey);
  // A missing or unknown stored value gives nullopt, which leaves the highlight where it is.
  for (std::size_t i = 0; choice && i < kChoiceValues.size(); ++i) {
    if (kChoiceValues[i] == *choice) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

InstallType::InstallType(std::function<tea::Model()> sessionList)
    : ChoiceScreen({
          .frame = {.title = "Welcome to Tolvane Installation Manager",
                    .helpPage = "installType.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kExit})},
          .rows = rowsOnDisk(),
          .body = [](const std::string& list, int row, const Values&) { return body(list, row); },
          .storeKeys = {kInstallTypeKey},
          .storedRow = storedRow,
          .answer = [](int row) { return Values{{kInstallTypeKey, kChoiceValues[static_cast<std::size_t>(row)]}}; },
          .choose =
              [sessionList = std::move(sessionList)](int row, Values saved) {
                // Row 2 exists only when the load row was added, and the session list is built
                // only when that row is chosen.
                tea::Cmd next = row == 2   ? gotoSubscreenCmd(sessionList())
                                : row == 1 ? setWorkflowCmd(kUpgradeWorkflow)
                                           : setWorkflowCmd(kInstallWorkflow);
                // The choice is saved before moving on, so the stored value highlights the same
                // row when the screen is shown again.
                return saveThen(std::move(saved), std::move(next));
              },
      }) {}

}  // namespace otx::wizard
