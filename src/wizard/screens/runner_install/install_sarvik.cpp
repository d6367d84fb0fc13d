/*
 * Asks whether the missing runner should be installed automatically. Choosing yes saves and moves
 * to the next screen. Choosing no starts a runner check off the event loop, and its result either
 * moves on or shows why the runner cannot be used. Each `init` takes a new visit number, and a
 * result whose visit does not match is ignored, so a check started on an earlier visit cannot act
 * on this one.
 */
#include "wizard/screens/runner_install/install_sarvik.h"

#include <atomic>

#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

std::string runnerInstallTitle(Mode mode) {
  return std::string(modeTitle(mode == Mode::kInstall ? "install" : "upgrade")) + " - Install Tolvane Sarvik";
}

// The counter is shared by the whole process and starts at 1, so no two visits share a number,
// even across screens.
std::uint64_t newVisit() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

tea::Cmd checkRunnerCmd(const RunnerHooks& hooks, std::uint64_t visit) {
  // The hooks are copied into the command, and `queryRunner` runs only when the command is
  // executed. Its result is tagged with the visit that started it.
  return [hooks, visit]() -> tea::Msg { return RunnerCheckedMsg{visit, queryRunner(hooks)}; };
}

InstallSarvik::InstallSarvik(Mode mode, RunnerHooks hooks)
    : frame_({.title = runnerInstallTitle(mode),
              .helpPage = mode == Mode::kInstall ? "installSarvik.md" : "installSarvikUpgrade.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true,
              .saveToggleAtOnce = true}),
      choices_({"Yes, install Sarvik automatically.",
                "No, I will resume my QX installation after I manually download and install Sarvik."}),
      hooks_(std::move(hooks)),
      mode_(mode) {}

tea::Cmd InstallSarvik::init() {
  // Any check still running from a previous visit now carries a stale number.
  visit_ = newVisit();
  return frame_.request({});
}

tea::Next InstallSarvik::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* checked = std::any_cast<RunnerCheckedMsg>(&msg)) {
    // A result from an earlier visit changes nothing, and `checking_` stays as it is.
    if (checked->visit != visit_) return tea::stay();
    checking_ = false;
    // A supported runner clears the error, then saves and moves on, with the same effect as
    // choosing row 0.
    if (checked->runner.supported) {
      found_.reset();
      return tea::stay(saveThen(frame_.save({}), nextScreenCmd()));
    }
    // An unsupported or missing runner is kept so that `view` can explain it; the screen stays.
    found_ = checked->runner;
    return tea::stay();
  }
  // The choice list takes the arrow keys before the continue check.
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    if (choices_.selected() == 0) {
      found_.reset();
      return tea::stay(saveThen(frame_.save({}), nextScreenCmd()));
    }
    // The version query runs the runner: never on the event loop, and once at a time.
    if (checking_) return tea::stay();
    checking_ = true;
    return tea::stay(checkRunnerCmd(hooks_, visit_));
  }
  // Back and exit both save the screen's data as they leave.
  if (auto left = frame_.leave(msg, [this] { return frame_.save({}); })) return tea::stay(std::move(*left));
  return tea::stay();
}

std::string InstallSarvik::view() const {
  std::string body =
      "OTX depends on Sarvik, a Tolvane orchestration tool, which is not currently installed on your local "
      "machine.\nWould you like to install Sarvik automatically now as part of the QX " +
      std::string(mode_ == Mode::kInstall ? "installation" : "upgrade") + " process?\n\n" + choices_.view();
  if (found_) {
    // Empty runner text means nothing was found, so the view says the runner is not installed.
    // Otherwise the text names the installed version, which is reported as unsupported.
    body += errorStyle(found_->text.empty()
                           ? "\n- Sarvik is not installed on this machine. Please install Sarvik before continuing."
                           : "\n- Sarvik version installed on this machine, " + found_->text +
                                 " is not supported.\nPlease install a supported version of Sarvik before "
                                 "continuing.");
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
