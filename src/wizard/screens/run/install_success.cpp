/*
 * Shows the closing message of a successful install and waits for ENTER. The constructor stores
 * the log path, the parameters path and the host, and sets the title figures. `update` lets the
 * frame take each message first, and only the continue key pushes the final screen as a subscreen.
 * `view` rebuilds the text from the three stored strings on every call and wraps it to the current
 * terminal width.
 */
#include "wizard/screens/run/install_success.h"

#include "ui/text.h"
#include "wizard/messages.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

// The frame and the final screen pushed on ENTER both use this title, so the two screens read the
// same.
const char* const kTitle = "Install - Review and install";

}  // namespace

InstallSuccess::InstallSuccess(std::string logFilePath, std::string paramsFilePath, std::string primaryHostname,
                               int stepNumber, int totalSteps)
    : logFilePath_(std::move(logFilePath)),
      paramsFilePath_(std::move(paramsFilePath)),
      primaryHostname_(std::move(primaryHostname)),
      frame_({.title = kTitle, .helpPage = "", .keys = createKeyLine({{Control::kContinue}})}) {
  frame_.setFigures(stepNumber, totalSteps);
}

tea::Next InstallSuccess::update(const tea::Msg& msg) {
  // The frame gets each message first. A message it handles never reaches the continue check, so
  // ENTER only counts when the frame leaves it unused.
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kContinue, msg)) {
    return tea::stay(gotoSubscreenCmd(tea::Model(FinalScreen(kTitle))));
  }
  return tea::stay();
}

std::string InstallSuccess::view() const {
  const std::string body =
      "✅ You successfully installed Quarion!\n\n"
      "Remember to create regular backups of your installation.\n\n"
      "The installation log file is located here: " + logFilePath_ + "\n\n"
      "You can now access the QX console at https://" + primaryHostname_ + "\n\n"
      "You must reset your password immediately when you first login to the QX console.\n\n"
      "1) Login to the QX console as admin using the temporary password stored in the same JSON file as "
      "installation parameters: " + paramsFilePath_ + "\n\n"
      "2) Reset your password.\n\n";
  return frame_.view(ui::wrap(body, terminalWidth()));
}

}  // namespace otx::wizard
