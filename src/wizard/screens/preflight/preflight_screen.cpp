/*
 * Runs preflight checks on a worker against the hosts that the wizard's answers name, and shows
 * the results in a scrolling grid with a summary above and guidance below. The screen waits for
 * data, starts checking once answers arrive, becomes done when the final results come in, and asks
 * for confirmation when the user chooses to run despite failures. Each round owns an Attempt that
 * it shares with the worker through a weak pointer. The worker appends partial results under its
 * mutex, spinner ticks copy them into found_, and the final PreflightDoneMsg arrives through a
 * Mailbox. Each start or stop replaces that Mailbox, so mail from an older round is ignored.
 */
#include "wizard/screens/preflight/preflight_screen.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/env.h"
#include "preflight/settings.h"
#include "preflight/system_hooks.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/params_document.h"
#include "wizard/screens/planning/planning_mode.h"
#include "wizard/screens/preflight/preflight_table.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using preflight::CheckResults;

// Every check of one round, sorted, as the mailbox brings it.
struct PreflightDoneMsg {
  CheckResults results;
};

// These are read from the terminal on every call, so each fit follows a resize.
int boxWidth() { return terminalWidth() - 3; }
int boxHeight() { return terminalHeight() - 12; }

std::string runWords(Mode mode) { return mode == Mode::kInstall ? "the installation" : "the upgrade"; }

// For example, plural(1, "host", "hosts") gives "1 host" and plural(3, "host", "hosts") gives "3
// hosts".
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The hosts whose own checks have come in: each reports its port (or why it
// was not tried) with everything else it found.
std::size_t hostsDone(const CheckResults& found) {
  return static_cast<std::size_t>(std::count_if(found.begin(), found.end(), [](const preflight::CheckResult& r) {
    return r.check == preflight::kSshPortCheck;
  }));
}

// The document the run would hand the runner, read back as the hosts it names.
Result<preflight::Inventory> inventoryOfValues(const Values& values, Mode mode) {
  const Values filtered = filterParams(values);
  // Install answers go through createParamsJson and upgrade answers through paramsRunForm. The
  // managed node count is set afterwards from its own answer.
  auto inventory = preflight::inventoryOf(mode == Mode::kInstall ? createParamsJson(filtered) : paramsRunForm(filtered));
  if (inventory) inventory->managedNodes = readCount(values, kManagedNodeCountKey);
  return inventory;
}

// The access the run would use: its user, and its password or else its key.
preflight::SshAccess accessOfValues(const Values& values) {
  preflight::SshAccess access;
  access.user = readText(values, kSshUserKey).value_or("");
  access.password = readText(values, kSshPasswordKey).value_or("");
  // A password takes precedence: the key path is read only when no password is stored.
  if (access.password.empty()) access.privateKeyPath = readText(values, kSshKeyPathKey).value_or("");
  return access;
}

}  // namespace

// Holds the state one round shares with its worker. The worker keeps only a weak reference, so
// once the screen drops the round, later partial results go nowhere.
struct PreflightScreen::Attempt {
  std::mutex mu;
  CheckResults found;
  preflight::RunCanceller cancel;
  // Dropping the last reference cancels the round, so resetting or replacing attempt_ also stops
  // any checks still running.
  ~Attempt() { cancel.cancel(); }
};

PreflightChecks systemPreflightChecks() {
  // Adapts the system hooks to the PreflightChecks shape by putting the caller's partial-result
  // callback and canceller into them.
  return [](const preflight::Inventory& inventory, const preflight::PreflightOptions& options,
            std::function<void(const CheckResults&)> found, preflight::RunCanceller cancel) {
    preflight::PreflightHooks hooks = preflight::systemHooks();
    hooks.found = std::move(found);
    hooks.cancel = std::move(cancel);
    return preflight::runPreflight(inventory, options, hooks);
  };
}

bool wizardPreflightEnabled() {
  auto value = platform::getEnv("OTX_WIZARD_PREFLIGHT");
  // An unset variable means enabled. A value disables the checks only when it reads off, 0, no or
  // false in any letter case, so "OFF" disables them and an empty value does not.
  if (!value) return true;
  std::string v = *value;
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
  return v != "off" && v != "0" && v != "no" && v != "false";
}

PreflightScreen::PreflightScreen(Mode mode, PreflightChecks checks)
    : mode_(mode),
      checks_(std::move(checks)),
      frame_({.title = planningTitle(mode, "Preflight checks"),
              .helpPage = "preflight.md",
              .keys = {},
              .stepScreen = false,
              .saveToggleAtOnce = true}),
      spinner_(ui::spinners::points()),
      box_({.width = boxWidth(), .height = boxHeight(), .style = ui::theme().box}) {
  setKeys();
}

// Shown again (the exit warning closed over it): what arrived meanwhile is
// taken, and the spinner, whose ticks the warning had, starts again.
tea::Cmd PreflightScreen::init() {
  std::vector<tea::Cmd> cmds{tea::clearScreen(),
                             frame_.request({kPrimaryHostKey, kReplicaHostKey, kPrimaryPostgresqlHostKey,
                                             kReplicaPostgresqlHostKey, kCompilerHostsKey, kDnsAltNamesKey,
                                             kManagedNodeCountKey, kDisasterRecoveryEnabledKey, kDownloadModeKey,
                                             kVersionKey, kSshUserKey, kSshPasswordKey, kSshKeyPathKey})};
  // Only a round still checking needs its mailbox polled and the spinner restarted.
  if (phase_ == Phase::kChecking) cmds.push_back(tea::batch({mailbox_.ping(), spinner_.tick()}));
  return tea::batch(std::move(cmds));
}

void PreflightScreen::receive(const Values& values) {
  // Settings are read afresh each time, and the access taken from the answers then replaces
  // theirs.
  options_ = preflight::preflightSettings();
  options_.access = accessOfValues(values);
  auto inventory = inventoryOfValues(values, mode_);
  if (inventory) {
    inventory_ = std::move(*inventory);
  } else {
    // The error is kept in place of an inventory, and start then ends the round at once without
    // running any check.
    inventoryError_ = inventory.error().message();
  }
}

tea::Cmd PreflightScreen::start() {
  // With no results, failed() is false, so the done keys offer ENTER, which below() describes as
  // running without the checks.
  if (!inventoryError_.empty()) {
    phase_ = Phase::kDone;
    setKeys();
    return {};
  }
  // The previous round is cancelled before its Attempt is replaced, so it does not keep running
  // alongside the new one.
  if (attempt_) attempt_->cancel.cancel();
  attempt_ = std::make_shared<Attempt>();
  // A new Mailbox leaves mail from any earlier round unowned, so update drops it.
  mailbox_ = Mailbox();
  found_.clear();
  results_.clear();
  phase_ = Phase::kChecking;
  setKeys();
  std::weak_ptr<Attempt> weak = attempt_;
  // The worker captures its own copies of the checks, inventory, options and canceller, so it
  // reads nothing of the screen while it runs.
  auto work = [checks = checks_, inventory = inventory_, options = options_, weak,
               cancel = attempt_->cancel]() -> tea::Msg {
    auto found = [weak](const CheckResults& part) {
      // The lock fails once the screen has dropped this round, and the part is then discarded.
      if (auto attempt = weak.lock()) {
        // The mutex guards found against refreshFound reading it on the update side.
        std::lock_guard lock(attempt->mu);
        attempt->found.insert(attempt->found.end(), part.begin(), part.end());
      }
    };
    return PreflightDoneMsg{checks(inventory, options, found, cancel)};
  };
  return tea::batch({mailbox_.deliver(std::move(work)), spinner_.tick()});
}

// The checks of this round end at once; nothing they bring is taken.
void PreflightScreen::stop() {
  if (attempt_) attempt_->cancel.cancel();
  attempt_.reset();
  // Replacing the mailbox disowns the pending done message, so a stopped round never reaches
  // finish.
  mailbox_ = Mailbox();
}

void PreflightScreen::refreshFound() {
  if (!attempt_) return;
  std::lock_guard lock(attempt_->mu);
  // The copy is taken under the lock, so the grid draws from a snapshot the worker cannot change.
  found_ = attempt_->found;
}

void PreflightScreen::finish(CheckResults results) {
  results_ = std::move(results);
  // found_ mirrors the final results, so anything that reads found_ sees the whole round.
  found_ = results_;
  attempt_.reset();
  phase_ = Phase::kDone;
  setKeys();
}

bool PreflightScreen::failed() const { return preflight::tally(results_).failed > 0; }

void PreflightScreen::setKeys() {
  // While data is awaited or checks run, only scrolling, Back and Exit work. Afterwards Retry is
  // offered, together with Start anyway when a check failed and Continue otherwise.
  if (phase_ == Phase::kWaitingForData || phase_ == Phase::kChecking) {
    frame_.setKeys(createKeyMap({Control::kScroll, Control::kBack, Control::kExit}));
  } else if (failed()) {
    frame_.setKeys(createKeyMap({Control::kScroll, Control::kBack, Control::kRetry, Control::kStartAnyway,
                                 Control::kExit}));
  } else {
    frame_.setKeys(createKeyMap({Control::kScroll, Control::kContinue, Control::kBack, Control::kRetry,
                                 Control::kExit}));
  }
}

tea::Cmd PreflightScreen::takeMail() {
  while (auto item = mailbox_.take()) {
    // Only the done message is acted on; any other item taken from the mailbox is dropped.
    if (auto* done = std::any_cast<PreflightDoneMsg>(&*item)) finish(std::move(done->results));
  }
  return {};
}

tea::Next PreflightScreen::update(const tea::Msg& msg) {
  // Resizes are handled first and in every phase: the box is refitted and the screen cleared.
  if (std::any_cast<tea::WindowSizeMsg>(&msg)) {
    frame_.handle(msg);
    fit(box_);
    return tea::stay(tea::clearScreen());
  }
  if (phase_ == Phase::kConfirming) {
    // While confirming, any key ends the question. Y or y runs anyway past the subscreens, and any
    // other key leaves the screen done.
    if (auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
      phase_ = Phase::kDone;
      if (key->key == "y" || key->key == "Y") return tea::stay(tea::sequence({exitSubscreensCmd(), nextScreenCmd()}));
      return tea::stay();
    }
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // Answers are taken only once, so the request that init sends again when the screen reappears
    // neither restarts nor clears the round.
    if (phase_ != Phase::kWaitingForData) return tea::stay();
    receive(data->values);
    tea::Cmd started = start();
    fit(box_);
    return tea::stay(std::move(started));
  }
  if (auto* mail = std::any_cast<MailMsg>(&msg)) {
    // Mail from a mailbox that stop or start has replaced is ignored.
    if (!mailbox_.owns(*mail)) return tea::stay();
    tea::Cmd taken = takeMail();
    fit(box_);
    return tea::stay(std::move(taken));
  }
  if (std::any_cast<ui::SpinnerTickMsg>(&msg)) {
    // Outside checking no new tick is returned, which ends the spinner loop.
    if (phase_ != Phase::kChecking) return tea::stay();
    refreshFound();
    fit(box_);
    return tea::stay(spinner_.update(msg));
  }
  if (frame_.matches(Control::kBack, msg)) {
    const bool done = phase_ == Phase::kDone;
    stop();
    if (done) {
      // After a finished round, Back goes to the step that answerAtFault blames, if there is one,
      // and leaves the subscreens; otherwise it goes to the previous screen, as it does during
      // checking.
      if (auto fault = answerAtFault(inventory_, results_, mode_)) {
        return tea::stay(tea::sequence({goToScreenCmd(fault->step), exitSubscreensCmd()}));
      }
    }
    return tea::stay(prevScreenCmd());
  }
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  // Continue, Retry and Start anyway are acted on only once a round is done.
  if (phase_ == Phase::kDone) {
    if (frame_.matches(Control::kContinue, msg)) return tea::stay(tea::sequence({exitSubscreensCmd(), nextScreenCmd()}));
    if (frame_.matches(Control::kRetry, msg)) {
      tea::Cmd started = start();
      fit(box_);
      return tea::stay(std::move(started));
    }
    if (frame_.matches(Control::kStartAnyway, msg)) {
      phase_ = Phase::kConfirming;
      return tea::stay();
    }
  }
  // Anything else, such as scroll keys, goes to the box.
  return tea::stay(box_.update(msg));
}

std::string PreflightScreen::above() const {
  // The distinctHosts count serves both in the heading and as the total in the progress line.
  const std::size_t hosts = preflight::distinctHosts(inventory_).size();
  const std::string what = plural(hosts, "host", "hosts") +
                           (inventory_.dnsAltNames.empty()
                                ? std::string()
                                : " and " + plural(inventory_.dnsAltNames.size(), "DNS alternative name",
                                                   "DNS alternative names"));
  switch (phase_) {
    case Phase::kWaitingForData: return "\n\n";
    case Phase::kChecking:
      // For example, with 5 hosts of which 3 have reported their port check, this reads "Checking
      // 5 hosts... 3 of 5 hosts done".
      return spinner_.view() + " Checking " + what + "... " + std::to_string(hostsDone(found_)) + " of " +
             std::to_string(hosts) + " hosts done\n\n";
    case Phase::kDone:
    case Phase::kConfirming: break;
  }
  // An inventory error replaces the tally, since no check ran.
  if (!inventoryError_.empty()) return ui::theme().caution.render("The hosts could not be checked") + "\n\n";
  const auto t = preflight::tally(results_);
  const auto& theme = ui::theme();
  // Passed is always shown and the other counts only when they are nonzero: 4 passed and 1 failed
  // reads "4 passed, 1 failed".
  std::string counts = theme.success.render(std::to_string(t.passed) + " passed");
  if (t.warned > 0) counts += ", " + theme.caution.render(plural(static_cast<std::size_t>(t.warned), "warning", "warnings"));
  if (t.failed > 0) counts += ", " + theme.error.render(std::to_string(t.failed) + " failed");
  if (t.skipped > 0) counts += ", " + std::to_string(t.skipped) + " skipped";
  return "Checked " + what + ": " + counts + "\n\n";
}

std::string PreflightScreen::below() const {
  const std::string run = runWords(mode_);
  std::string text;
  switch (phase_) {
    case Phase::kWaitingForData:
    case Phase::kChecking:
      text = "The checks change nothing on the hosts. CTRL+B stops them and goes back to the review.";
      break;
    case Phase::kConfirming:
      text = "Run " + run + " although these checks failed: " + failedChecks(results_) +
             "?\nPress Y to run it anyway, or any other key to stay here.";
      break;
    case Phase::kDone: {
      const auto t = preflight::tally(results_);
      // The inventory error must be tested first: results_ is then empty, and the tally alone
      // would report that every check passed.
      if (!inventoryError_.empty()) {
        text = inventoryError_ + ".\nPress ENTER to run " + run + " without the checks, or CTRL+B to go back.";
      } else if (t.failed > 0) {
        auto fault = answerAtFault(inventory_, results_, mode_);
        // The wording follows the count: one failure reads "A check failed: ... stop on it", while
        // more read "Checks failed: ... stop on them". Back is named after the step answerAtFault
        // finds, or else the review.
        text = std::string(t.failed == 1 ? "A check" : "Checks") + " failed: " + run + " would stop on " +
               (t.failed == 1 ? "it" : "them") + ". Press CTRL+B to go back to " +
               (fault ? fault->words : std::string("the review")) +
               ", CTRL+R to check again once the hosts are put right, or CTRL+Y to run " + run + " anyway.";
      } else if (t.warned > 0) {
        text = "Read the warnings above. Press ENTER to run " + run + " anyway, or CTRL+B to go back.";
      } else {
        text = "Every check passed. Press ENTER to run " + run + ".";
      }
      break;
    }
  }
  // The text is wrapped two columns inside the terminal width, and never narrower than 20.
  return "\n\n" + ui::wordWrap(text, std::max(terminalWidth() - 2, 20));
}

std::string PreflightScreen::content(int width) const {
  if (phase_ == Phase::kWaitingForData) return {};
  const bool running = phase_ == Phase::kChecking;
  // While running, the grid is drawn from the partial results, with the unstyled spinner frame as
  // its pending text; afterwards it is drawn from the final results with the findings appended.
  const std::string pending = running ? ui::stripAnsi(spinner_.view()) : std::string();
  std::string text = preflightGrid(inventory_, running ? found_ : results_, pending, width);
  if (!running) {
    if (auto findings = preflightFindings(results_, width); !findings.empty()) text += "\n" + findings;
  }
  return text;
}

void PreflightScreen::fit(ui::Viewport& box) const {
  box.setSize(boxWidth(), boxHeight());
  // The content is laid out one column narrower than the box, but at least 20 wide, and the frame
  // then fits the box between the text above and below.
  box.setContent(content(std::max(box.contentWidth() - 1, 20)));
  frame_.fitBox(box, above(), below());
}

std::string PreflightScreen::view() const {
  // view is const, so it fits a copy of the box; update keeps box_ itself fitted and scrolled.
  ui::Viewport box = box_;
  fit(box);
  return frame_.view(above() + ui::addScrollBar(box) + below());
}

}  // namespace otx::wizard
