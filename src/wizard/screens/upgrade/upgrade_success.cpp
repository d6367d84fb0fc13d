/*
 * Shows the closing screen of a successful upgrade: the console host, the log and parameter file
 * paths and, when `hint_` is set, a paragraph pointing to the host-key warning. The constructor
 * computes `hint_` once from the start and target versions. `keysFor` then builds the key line
 * from `hint_`. `update` lets the frame act on a message first, then turns the continue or warning
 * control into a pushed subscreen.
 */
#include "wizard/screens/upgrade/upgrade_success.h"

#include <fmt/core.h>

#include <utility>

#include "wizard/messages.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/upgrade/upgrade_rules.h"
#include "wizard/screens/upgrade/vrenk_warning.h"

namespace otx::wizard {
namespace {

const char* const kTitle = "Upgrade - Review and upgrade";

// The warning opens whether or not the hint advertises it.
KeyMap keysFor(bool hint) {
  // The two-entry key line is shown only with the hint; without it, only continue is listed.
  const auto keys = hint ? createKeyLine({{Control::kContinue}, {Control::kWarning, {"CTRL+W:", "Warning"}}}, " | ")
                         : createKeyLine({{Control::kContinue}}, " | ");
  // Keeping `kWarning` as a hidden binding is what lets CTRL+W match in `update` even when the key
  // line does not list it.
  return keys.withHidden({Control::kWarning});
}

}  // namespace

UpgradeSuccess::UpgradeSuccess(UpgradeSuccessInfo info)
    : info_(std::move(info)),
      hint_(crossesHostKeyRelease(info_.currentVersion, info_.upgradeVersion)),
      frame_({.title = kTitle, .helpPage = "", .keys = keysFor(hint_)}) {
  // With one figure out of one, the frame reports the run as complete; the test expects "Progress:
  // 100%" here.
  frame_.setFigures(1, 1);
}

tea::Next UpgradeSuccess::update(const tea::Msg& msg) {
  // The frame goes first, so any message it consumes never reaches the control checks below; the
  // test shows CTRL+B and ESC push nothing.
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kContinue, msg)) {
    // `FinalScreen` receives this screen's title, and the test reads that title back from its
    // view.
    return tea::stay(gotoSubscreenCmd(tea::Model(FinalScreen(kTitle))));
  }
  if (frame_.matches(Control::kWarning, msg)) {
    // Both actions keep this screen and push a subscreen over it, so returning from the warning
    // lands back here.
    return tea::stay(gotoSubscreenCmd(tea::Model(VrenkWarning())));
  }
  return tea::stay();
}

std::string UpgradeSuccess::view() const {
  std::string body = "✅ You successfully upgraded Quarion!\n\nYou can now access the QX console at https://" +
                     info_.primaryHostname + "\n\n" +
                     fmt::format("The upgrade log file is located here: {}\n\n", info_.logFilePath) +
                     "The JSON file containing the parameters used for this upgrade is located \n" +
                     fmt::format("here: {}\n\n", info_.paramsFilePath) +
                     "Remember to create regular backups of your installation.\n\n";
  // The hint paragraph is appended after the fixed text, so it is always the last thing in the
  // body.
  if (hint_) {
    body += "Press CTRL+W to review important information about configuring Git host key\n"
            "verification, which is now a requirement if you use QX code management tools.\n\n";
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
