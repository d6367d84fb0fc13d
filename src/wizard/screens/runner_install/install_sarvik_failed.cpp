/*
 * Shows a failed runner download or installation: the attempt's log lines in a styled, scrollable
 * box sized to the terminal, the path of the log file, and keys to scroll, retry or exit. The
 * constructor fills the box once through resize, and each window size message rebuilds it at the
 * new width. A message the frame uses goes no further. CTRL+R sets the workflow that matches the
 * mode, exit saves and then goes to the warning screen, and any other message goes to the box.
 */
#include "wizard/screens/runner_install/install_sarvik_failed.h"

#include <algorithm>

#include "base/terminal_text.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/runner_install/install_log.h"
#include "wizard/toolkit/layout.h"
#include "wizard/workflow.h"

namespace otx::wizard {

// Any mode other than kInstall gets the upgrade title, so an upgrade failure reads "Upgrade -
// Downloading Sarvik".
InstallSarvikFailed::InstallSarvikFailed(std::vector<std::string> logLines, std::string logFilePath, Mode mode)
    : frame_({.title = std::string(modeTitle(mode == Mode::kInstall ? "install" : "upgrade")) +
                       " - Downloading Sarvik",
              .helpPage = "",
              .keys = createKeyMap({Control::kScroll, Control::kExit, Control::kRetry}, HelpEntry::kHidden),
              .saveToggleAtOnce = true}),
      logLines_(std::move(logLines)),
      logFilePath_(std::move(logFilePath)),
      mode_(mode) {
  viewport_.setStyle(ui::theme().box);
  // The box has to have a size and content before the first view, so it is filled here rather than
  // waiting for a window size message.
  resize(terminalWidth(), terminalHeight());
}

tea::Cmd InstallSarvikFailed::init() { return tea::batch({tea::clearScreen(), frame_.request({})}); }

// The log is shown as it was written, cleaned the way the log file is:
// file names and runner output keep every character.
void InstallSarvikFailed::resize(int width, int height) {
  // The box leaves 3 columns and 17 rows for the text around it and never gets smaller than 10 by
  // 3. An 80 by 24 terminal gives a 77 by 7 box.
  viewport_.setSize(std::max(10, width - 3), std::max(3, height - 17));
  std::string content;
  for (const auto& line : logLines_) {
    if (!content.empty()) content += "\n";
    // Log lines are joined by newlines, with none before the first, and wrapped 7 columns narrower
    // than the terminal, never below 1. At width 80 they wrap at 73.
    content += ui::wrap(neutraliseForTerminal(cleanLogText(line)), std::max(1, width - 2 - 5));
  }
  viewport_.setContent(content);
}

tea::Next InstallSarvikFailed::update(const tea::Msg& msg) {
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    // The frame gets the size too, and the screen is cleared so no text drawn at the old size
    // stays behind.
    frame_.handle(msg);
    return tea::stay(tea::clearScreen());
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kRetry, msg)) {
    // The workflow follows the mode, so retrying an upgrade starts the upgrade workflow again, not
    // the install one.
    return tea::stay(setWorkflowCmd(mode_ == Mode::kInstall ? kInstallWorkflow : kUpgradeWorkflow));
  }
  // The save is made first and the move to the warning screen comes after it.
  if (frame_.matches(Control::kExit, msg)) return tea::stay(saveThen(frame_.save({}), goToWarningScreenCmd()));
  // Scroll keys and anything else not taken above go to the box.
  return tea::stay(viewport_.update(msg));
}

std::string InstallSarvikFailed::view() const {
  const int width = terminalWidth();
  std::string body = "❌ Sarvik installation failed.\n" + ui::addScrollBar(viewport_) + "\n\n";
  body += ui::wrap(
      "View the details of the installation log to understand what went wrong. To retry installation, press "
      "CTRL+R.\n\n",
      width);
  // The path is neutralised so control characters in it can't act on the terminal.
  body += "The log file is located at: \n" + neutraliseForTerminal(logFilePath_) + "\n\n";
  return frame_.view(body);
}

}  // namespace otx::wizard
