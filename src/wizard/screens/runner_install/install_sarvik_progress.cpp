#include "wizard/screens/runner_install/install_sarvik_progress.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "base/terminal_text.h"
#include "runner/sarvik_get.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "wizard/messages.h"
#include "wizard/screens/runner_install/install_log.h"
#include "wizard/screens/runner_install/install_sarvik.h"
#include "wizard/screens/runner_install/install_sarvik_failed.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using runner::getSarvik::kDoneMarker;
using runner::getSarvik::kFailedMarker;

// What the queues brought, each for the visit that read it.
struct ReadDueMsg {
  std::uint64_t visit;
};
struct PercentMsg {
  std::uint64_t visit;
  double value;
};
struct ResultMsg {
  std::uint64_t visit;
  std::string text;
};
struct QueueClosedMsg {
  std::uint64_t visit;
};
struct DownloadFailedMsg {
  std::uint64_t visit;
};
struct ProgressCheckMsg {
  std::uint64_t visit;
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

bool endsTheAttempt(const std::string& text) {
  return text.starts_with("\n\nSarvik is installed but OTX can't detect it. \n") ||
         text.starts_with("Error downloading sarvik") || text.starts_with("Error installing sarvik");
}

bool matchesVisit(const tea::Msg& msg, std::uint64_t visit) {
  if (auto* m = std::any_cast<PercentMsg>(&msg)) return m->visit == visit;
  if (auto* m = std::any_cast<ResultMsg>(&msg)) return m->visit == visit;
  if (auto* m = std::any_cast<QueueClosedMsg>(&msg)) return m->visit == visit;
  if (auto* m = std::any_cast<DownloadFailedMsg>(&msg)) return m->visit == visit;
  if (auto* m = std::any_cast<ReadDueMsg>(&msg)) return m->visit == visit;
  if (auto* m = std::any_cast<ProgressCheckMsg>(&msg)) return m->visit == visit;
  return true;
}

}  // namespace

InstallSarvikProgress::InstallSarvikProgress(Mode mode, RunnerHooks hooks, std::string logPath)
    : mode_(mode), hooks_(std::move(hooks)), logPath_(std::move(logPath)), log_(15) {
  viewport_.setStyle(ui::Style().border(ui::roundedBorder()).paddingRight(2));
  viewport_.keysEnabled = false;
  barMax_ = std::max(1, terminalWidth() - 2);
  bar_.setWidth(barMax_);
  resize(terminalWidth(), terminalHeight());
}

// A second init on the same value leaves the queues of the first behind:
// closing them stops a task that would otherwise wait for a reader forever.
tea::Cmd InstallSarvikProgress::init() {
  if (percent_) percent_->close();
  if (output_) output_->close();
  visit_ = newVisit();
  percent_ = makeChannel<double>();
  output_ = makeChannel<std::string>();
  if (hooks_.startDownload) hooks_.startDownload(percent_);
  refresh();
  return tea::batch({getDataCmd({kTotalStepsKey, kCurrentStepKey}), readLater()});
}

tea::Cmd InstallSarvikProgress::readLater() const {
  return tea::tick(hooks_.pause, [visit = visit_](auto) -> tea::Msg { return ReadDueMsg{visit}; });
}

// Blocks a worker, never the event loop, until the task sends or closes.
tea::Cmd InstallSarvikProgress::readNow() const {
  const std::uint64_t visit = visit_;
  if (downloading_ || next_ == Queue::kPercent) {
    return [percent = percent_, visit, downloading = downloading_]() -> tea::Msg {
      auto value = percent->receive();
      if (!value) return QueueClosedMsg{visit};
      if (downloading && *value == kFailedMarker) return DownloadFailedMsg{visit};
      return PercentMsg{visit, *value};
    };
  }
  return [output = output_, visit]() -> tea::Msg {
    auto text = output->receive();
    if (!text) return QueueClosedMsg{visit};
    return ResultMsg{visit, std::move(*text)};
  };
}

tea::Cmd InstallSarvikProgress::checkRunner(bool afterInstall) const {
  return [hooks = hooks_, visit = visit_, afterInstall]() -> tea::Msg {
    return ProgressCheckMsg{visit, afterInstall, queryRunner(hooks)};
  };
}

tea::Cmd InstallSarvikProgress::startInstall() {
  downloading_ = false;
  next_ = Queue::kPercent;
  percent_ = makeChannel<double>();
  if (hooks_.startInstall) hooks_.startInstall(percent_, output_);
  refresh();
  tea::Cmd reset = bar_.setPercent(0);
  return tea::batch({std::move(reset), tea::tick(hooks_.pause, [visit = visit_](auto) -> tea::Msg {
                       return ResultMsg{visit, kInstalling};
                     })});
}

tea::Next InstallSarvikProgress::update(const tea::Msg& msg) {
  if (done_ || !matchesVisit(msg, visit_)) return tea::stay();
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    step_ = readInt(data->values, kCurrentStepKey).value_or(step_);
    total_ = readInt(data->values, kTotalStepsKey).value_or(total_);
    return tea::stay();
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    return tea::stay(tea::clearScreen());
  }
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
    if (downloading_) return lastDownloadValue_ == kDoneMarker ? tea::stay(startInstall()) : addLine(kDownloadFailed);
    checking_ = true;
    return tea::stay(checkRunner(true));
  }
  if (std::any_cast<DownloadFailedMsg>(&msg)) return addLine(kDownloadFailed);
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
  if (auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
    if (key->name() == "enter") {
      if (downloading_ || checking_) return tea::stay();
      checking_ = true;
      return tea::stay(checkRunner(false));
    }
    if (key->name() == "up") viewport_.lineUp();
    if (key->name() == "down") viewport_.lineDown();
    if (key->name() == "pgup") viewport_.pageUp();
    if (key->name() == "pgdown") viewport_.pageDown();
    return tea::stay();
  }
  return tea::stay(bar_.update(msg));
}

tea::Next InstallSarvikProgress::addLine(const std::string& text) {
  log_.push_back(text);
  appendRunnerInstallLog(logPath_, text);
  if (endsTheAttempt(text)) {
    done_ = true;
    std::vector<std::string> lines;
    for (const auto& line : log_) {
      if (!line.empty()) lines.push_back(line);
    }
    InstallSarvikFailed failed(std::move(lines), logPath_, mode_);
    tea::Cmd start = failed.init();
    return tea::replaceWith(std::move(failed), std::move(start));
  }
  refresh();
  return tea::stay();
}

tea::Next InstallSarvikProgress::finish() {
  done_ = true;
  return tea::stay(tea::batch({bar_.setPercent(1), nextScreenCmd()}));
}

void InstallSarvikProgress::resize(int width, int height) {
  viewport_.setSize(std::max(10, width - 3), std::max(3, height - 12));
  bar_.setWidth(std::clamp(width - 2 * 2 - 4, 1, barMax_));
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
  return printWithLayout(getTitle(runnerInstallTitle(mode_), step_, total_), body, " ↑↓: scroll");
}

}  // namespace otx::wizard
