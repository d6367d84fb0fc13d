#include "wizard/screens/runner_install/install_sarvik_progress.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "base/terminal_text.h"
#include "runner/sarvik_get.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/runner_install/install_log.h"
#include "wizard/screens/runner_install/install_sarvik.h"
#include "wizard/screens/runner_install/install_sarvik_failed.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using runner::sarvik_get::kDoneMarker;
using runner::sarvik_get::kFailedMarker;

// What the queues and checks brought. They wait in the screen's mailbox, so
// that one read while an overlay was on top is taken when it closes.
struct ReadDueMsg {};
struct PercentMsg {
  double value;
};
struct ResultMsg {
  std::string text;
};
struct QueueClosedMsg {};
struct DownloadFailedMsg {
  std::string reason;  // empty when the task gave none
};
struct ProgressCheckMsg {
  bool afterInstall;
  RunnerVersion runner;
};

const char* const kInstalling = "Installing Sarvik...";
const char* const kNotDetected =
    "\n\nSarvik is installed but OTX can't detect it. \nSometimes the terminal needs to be restarted for sarvik to "
    "be available, so please restart your terminal.\nIf you still see this message after restarting your "
    "terminal, please check the log above for any errors.";
const char* const kDownloadFailed = "Error downloading sarvik: Please check your internet connection and try again";
const char* const kFinishOnPopup =
    "Sarvik isnt detected. Please finish installing Sarvik on the popup window.\nIf Sarvik installation is "
    "finished, please press enter to continue.\n\n";

// Room for one or two lines on the failure screen.
constexpr std::size_t kReasonMaxBytes = 160;

// "Reason: ..." on one line, neutralised, and cut short at a character
// boundary when the text is long (a signature tool's message, an address).
std::string reasonLine(std::string_view reason) {
  std::string shown = oneLineForTerminal(reason);
  if (shown.size() > kReasonMaxBytes) {
    std::size_t at = 0;
    while (at < shown.size()) {
      const std::size_t next = at + terminalUnit(shown, at).length;
      if (next > kReasonMaxBytes) break;
      at = next;
    }
    shown = shown.substr(0, at) + "…";
  }
  return "Reason: " + shown;
}

bool endsTheAttempt(const std::string& text) {
  return text.starts_with("\n\nSarvik is installed but OTX can't detect it. \n") ||
         text.starts_with("Error downloading sarvik") || text.starts_with("Error installing sarvik");
}

}  // namespace

InstallSarvikProgress::InstallSarvikProgress(Mode mode, RunnerHooks hooks, std::string logPath)
    : mode_(mode),
      hooks_(std::move(hooks)),
      logPath_(std::move(logPath)),
      bar_(terminalWidth() - 2, terminalWidth() - 2, 2),
      log_(15),
      // ENTER is not in the key help (the text says to press it) but checks again.
      frame_({.title = runnerInstallTitle(mode_),
              .helpPage = "",
              .keys = createKeyLine({{Control::kScroll, {" ↑↓:", "scroll"}}}).withHidden({Control::kContinue}),
              .stepScreen = true}) {
  viewport_.setStyle(ui::theme().box);
  resize(terminalWidth(), terminalHeight());
}

// The engine runs init again on the screen in place when an overlay (the
// exit warning) opens or closes above it: the attempt under way goes on, only
// the step numbers are asked for again.
tea::Cmd InstallSarvikProgress::init() {
  if (percent_) return resume();
  mailbox_ = Mailbox();
  percent_ = makeChannel<double>();
  output_ = makeChannel<std::string>();
  reason_ = makeChannel<std::string>(1);
  if (hooks_.startDownload) hooks_.startDownload(percent_, reason_);
  refresh();
  return tea::batch({getDataCmd({kTotalStepsKey, kCurrentStepKey}), readLater()});
}

tea::Cmd InstallSarvikProgress::readLater() const { return mailbox_.deliverAfter(hooks_.pause, ReadDueMsg{}); }

// Blocks a worker, never the event loop, until the task sends or closes.
tea::Cmd InstallSarvikProgress::readNow() const {
  if (downloading_ || next_ == Queue::kPercent) {
    return mailbox_.deliver([percent = percent_, reason = reason_, downloading = downloading_]() -> tea::Msg {
      auto value = percent->receive();
      if (!value) return QueueClosedMsg{};
      if (downloading && *value == kFailedMarker) {
        // The task put its reason before the marker: it is there already.
        return DownloadFailedMsg{reason->receiveFor(std::chrono::milliseconds(0)).value_or("")};
      }
      return PercentMsg{*value};
    });
  }
  return mailbox_.deliver([output = output_]() -> tea::Msg {
    auto text = output->receive();
    if (!text) return QueueClosedMsg{};
    return ResultMsg{std::move(*text)};
  });
}

tea::Cmd InstallSarvikProgress::checkRunner(bool afterInstall) const {
  return mailbox_.deliver([hooks = hooks_, afterInstall]() -> tea::Msg {
    return ProgressCheckMsg{afterInstall, queryRunner(hooks)};
  });
}

// Back from under an overlay: the step numbers again, what arrived meanwhile,
// and the bar's animation, whose frames went to the overlay.
tea::Cmd InstallSarvikProgress::resume() {
  tea::Cmd frames = bar_.setPercent(bar_.percent());
  return tea::batch({getDataCmd({kTotalStepsKey, kCurrentStepKey}), std::move(frames), mailbox_.ping()});
}

tea::Cmd InstallSarvikProgress::startInstall() {
  downloading_ = false;
  next_ = Queue::kPercent;
  percent_ = makeChannel<double>();
  if (hooks_.startInstall) hooks_.startInstall(percent_, output_);
  refresh();
  tea::Cmd reset = bar_.resetProgress();
  return tea::batch({std::move(reset), mailbox_.deliverAfter(hooks_.pause, ResultMsg{kInstalling})});
}

tea::Next InstallSarvikProgress::update(const tea::Msg& msg) {
  if (done_) return tea::stay();
  if (auto* mail = std::any_cast<MailMsg>(&msg)) return mailbox_.owns(*mail) ? takeMail() : tea::stay();
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    frame_.handle(msg);
    resize(size->width, size->height);
    return tea::stay(tea::clearScreen());
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay();
  if (std::any_cast<tea::KeyMsg>(&msg)) return handleKey(msg);
  return tea::stay(bar_.update(msg));
}

// Everything that waited, in the order it came; a hand-over ends the visit.
tea::Next InstallSarvikProgress::takeMail() {
  std::vector<tea::Cmd> cmds;
  while (!done_) {
    auto item = mailbox_.take();
    if (!item) break;
    tea::Next next = handleItem(*item);
    if (next.replacement) return next;
    cmds.push_back(std::move(next.cmd));
  }
  return tea::stay(tea::batch(std::move(cmds)));
}

tea::Next InstallSarvikProgress::handleItem(const tea::Msg& msg) {
  if (std::any_cast<ReadDueMsg>(&msg)) return tea::stay(readNow());
  if (auto* p = std::any_cast<PercentMsg>(&msg)) {
    double shown = p->value;
    if (downloading_) {
      lastDownloadValue_ = p->value;
      if (firstRead_) shown = 0;  // the bar starts empty
    } else {
      next_ = Queue::kOutput;
    }
    firstRead_ = false;
    return tea::stay(tea::batch({bar_.setPercent(std::clamp(shown, 0.0, 1.0)), readLater()}));
  }
  if (std::any_cast<QueueClosedMsg>(&msg)) {
    // A download ends with its success marker just before the queue closes.
    if (downloading_) return lastDownloadValue_ == kDoneMarker ? tea::stay(startInstall()) : downloadFailed("");
    checking_ = true;
    return tea::stay(checkRunner(true));
  }
  if (auto* failed = std::any_cast<DownloadFailedMsg>(&msg)) return downloadFailed(failed->reason);
  if (auto* r = std::any_cast<ResultMsg>(&msg)) {
    auto next = addLine(r->text);
    if (next.replacement || done_) return next;
    next_ = Queue::kPercent;
    return tea::stay(readLater());
  }
  if (auto* c = std::any_cast<ProgressCheckMsg>(&msg)) {
    checking_ = false;
    spdlog::debug("Sarvik installed: {}", c->runner.supported);
    spdlog::debug("Sarvik version: {}", singleLine(c->runner.text));
    if (c->runner.supported) return finish();
    if (c->afterInstall) return addLine(kNotDetected);
    // Only a notice: the exchange with the installation task goes on as it was.
    return addLine(kFinishOnPopup);
  }
  return tea::stay();
}

tea::Next InstallSarvikProgress::handleKey(const tea::Msg& key) {
  if (frame_.matches(Control::kContinue, key)) {
    if (downloading_ || checking_) return tea::stay();
    checking_ = true;
    return tea::stay(checkRunner(false));
  }
  if (frame_.matches(Control::kScroll, key)) viewport_.update(key);
  return tea::stay();
}

tea::Next InstallSarvikProgress::addLine(const std::string& text) {
  log_.push_back(text);
  appendRunnerInstallLog(logPath_, text);
  if (endsTheAttempt(text)) return handOver();
  refresh();
  return tea::stay();
}

// The failure text as it always reads, then what really went wrong, on the
// screen and in the runner installation log (written without debug mode too).
tea::Next InstallSarvikProgress::downloadFailed(const std::string& reason) {
  log_.push_back(kDownloadFailed);
  appendRunnerInstallLog(logPath_, kDownloadFailed);
  if (!reason.empty()) {
    const std::string line = reasonLine(reason);
    log_.push_back(line);
    appendRunnerInstallLog(logPath_, line);
  }
  return handOver();
}

tea::Next InstallSarvikProgress::handOver() {
  done_ = true;
  std::vector<std::string> lines;
  for (const auto& line : log_) {
    if (!line.empty()) lines.push_back(line);
  }
  InstallSarvikFailed failed(std::move(lines), logPath_, mode_);
  tea::Cmd start = failed.init();
  return tea::replaceWith(std::move(failed), std::move(start));
}

tea::Next InstallSarvikProgress::finish() {
  done_ = true;
  return tea::stay(tea::batch({bar_.setPercent(1), nextScreenCmd()}));
}

void InstallSarvikProgress::resize(int width, int height) {
  viewport_.setSize(std::max(10, width - 3), std::max(3, height - 12));
  bar_.onTerminalResize(width);
  refresh();
}

// The newest lines stay in sight.
void InstallSarvikProgress::refresh() {
  std::string content = downloading_ ? "Downloading Sarvik...please wait..."
                                     : "Please finish installing Sarvik on the popup window/terminal and press enter "
                                       "to continue";
  content += "\n\n";
  const int width = std::max(1, viewport_.contentWidth());
  for (std::size_t i = 0; i < log_.size(); ++i) {
    if (i > 0 && log_[i].empty()) continue;
    if (i > 0) content += "\n";
    content += ui::wrap(neutraliseForTerminal(log_[i]), width);
  }
  viewport_.setContent(content);
  viewport_.gotoBottom();
}

std::string InstallSarvikProgress::view() const {
  std::string body = std::string(downloading_ ? "Downloading Sarvik..." : kInstalling) + "\n\n" + bar_.view() +
                     "\n\n" + ui::addScrollBar(viewport_) + "\n";
  return frame_.view(body);
}

}  // namespace otx::wizard
