#include "wizard/screens/upgrade/fetch_install_details.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "base/log.h"
#include "base/terminal_text.h"
#include "runner/infra_summary.h"
#include "ui/help.h"
#include "ui/scroll_bar.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/params_document.h"
#include "wizard/run/milestones.h"
#include "wizard/run/outcome_record.h"
#include "wizard/run/run_text.h"
#include "wizard/run_log.h"
#include "wizard/screens/planning/version.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/discovery_outcome.h"
#include "wizard/screens/upgrade/install_details_fail.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

const char* const kTitle = "Upgrade - Current installation information";
constexpr std::size_t kBlankRows = 15;

// The summary plan marks its steps with these words.
const MilestoneTable& discoveryMilestones() {
  static const MilestoneTable table = {{"Started", "🔨 ", false}, {"Finished", "🏁 ", false}};
  return table;
}

std::string textOr(const Values& values, const char* key) { return readText(values, key).value_or(""); }

// The operator's access to the primary server: the user, then a password or
// else a key path; empty values are left out.
std::vector<std::string> accessArgs(const Values& data) {
  std::vector<std::string> args;
  if (auto user = textOr(data, kSshUserKey); !user.empty()) args.insert(args.end(), {"--user", user});
  if (auto password = textOr(data, kSshPasswordKey); !password.empty()) {
    args.insert(args.end(), {"--password", password});
  } else if (auto key = textOr(data, kSshKeyPathKey); !key.empty()) {
    args.insert(args.end(), {"--private-key", key});
  }
  return args;
}

}  // namespace

DiscoveryHooks DiscoveryHooks::real() {
  return {.run = RunHooks::real(), .offered = offeredVersions(), .downloadPage = otxDownloadPage()};
}

FetchInstallDetails::FetchInstallDetails(DiscoveryHooks hooks)
    : hooks_(std::make_shared<const DiscoveryHooks>(std::move(hooks))),
      spinner_(ui::spinners::points()),
      frame_({.title = kTitle, .helpPage = "", .keys = createKeyLine({{Control::kScroll}})}),
      errorFrame_({.title = kTitle, .helpPage = "", .keys = createKeyLine({{Control::kScroll}, {Control::kExit}}, "  ")}) {
  viewport_.setStyle(ui::theme().box);
  viewport_.setSize(std::max(terminalWidth() - 3, 0), std::max(terminalHeight() - 12, 3));
}

// Each visit keeps its own runs; the milestone rows of a visit stay for the
// runs that follow in it.
tea::Cmd FetchInstallDetails::init() {
  if (!rows_) {
    rows_ = std::make_shared<std::vector<std::string>>(kBlankRows);
    showRows();
  }
  std::vector<tea::Cmd> cmds{tea::clearScreen(), spinner_.tick(),
                             getDataCmd({kPrimaryHostKey, kSshUserKey, kSshPasswordKey, kSshKeyPathKey, kTotalStepsKey,
                                         kCurrentStepKey, kConfigKey})};
  if (run_ && run_->phase == Run::Phase::kRunning) cmds.push_back(run_->pump->rearm());
  return tea::batch(std::move(cmds));
}

// The newest milestone in sight, shown as printed but harmless for the terminal.
void FetchInstallDetails::showRows() {
  std::string text;
  for (const auto& row : *rows_) text += (text.empty() ? "" : "\n") + neutraliseForTerminal(row);
  viewport_.setContent(text);
  viewport_.gotoBottom();
}

void FetchInstallDetails::resize(int width, int height) {
  viewport_.setSize(std::max(width - 3, 0), std::max(height - 10, 3));
}

tea::Next FetchInstallDetails::update(const tea::Msg& msg) {
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    return tea::stay(tea::clearScreen());
  }
  if (std::any_cast<ui::SpinnerTickMsg>(&msg)) return tea::stay(spinner_.update(msg));
  const bool startError = run_ && run_->phase == Run::Phase::kStartError;
  const ScreenFrame& frame = startError ? errorFrame_ : frame_;
  if (std::any_cast<AskKeysMsg>(&msg)) return tea::stay(tea::send(KeysMsg{frame.keys()}));
  if (std::any_cast<tea::KeyMsg>(&msg)) {
    // The start-error view offers its footer's way out.
    if (frame.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
    return tea::stay(frame.matches(Control::kScroll, msg) ? viewport_.update(msg) : tea::Cmd{});
  }
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // An answer while a run is still going (the screen shown again after an
    // overlay) must not start a second runner beside it.
    if (run_ && run_->phase == Run::Phase::kRunning) return tea::stay();
    // The previous step's answer can still be on its way when this screen
    // shows; only this screen's request asks for "config".
    if (!data->values.contains(kConfigKey)) return tea::stay();
    run_ = std::make_shared<Run>();
    run_->data = data->values;
    run_->hostname = textOr(data->values, kPrimaryHostKey);
    run_->logFile = logFileOf(data->values);
    const int step = readInt(data->values, kCurrentStepKey).value_or(0);
    const int total = readInt(data->values, kTotalStepsKey).value_or(0);
    frame_.setFigures(step, total);
    errorFrame_.setFigures(step, total);
    return tea::stay(tea::send(StartDiscoveryMsg{run_.get()}));
  }
  if (!run_) return tea::stay();
  if (auto* start = std::any_cast<StartDiscoveryMsg>(&msg)) {
    if (start->run != run_.get() || run_->phase != Run::Phase::kWaitingForData) return tea::stay();
    return tea::stay(this->start());
  }
  if (auto* pumped = std::any_cast<PumpMsg>(&msg)) {
    if (run_->phase != Run::Phase::kRunning || !run_->pump->owns(*pumped)) return tea::stay();
    return tea::stay(takeLines(*pumped));
  }
  if (auto* ended = std::any_cast<DiscoveryEndedMsg>(&msg)) {
    if (ended->run != run_.get() || run_->phase != Run::Phase::kRunning) return tea::stay();
    return tea::stay(finish(ended->exitStatus));
  }
  return tea::stay();
}

tea::Cmd FetchInstallDetails::start() {
  const RunHooks& hooks = hooks_->run;
  run_->fileName = paramsFileName(ParamsJob::kUpgrade, hooks.now());
  if (!run_->logFile.empty()) {
    run_->logFilePath = absoluteOrSame(run_->logFile);
  }
  // The record is on disk before the runner starts, as a plan run's is. It
  // is the operator's note of what was asked: discovery changes nothing on
  // the cluster, so a record that cannot be written costs the record only.
  if (auto ahead = hooks.writeRecordAhead(hooks.paramsFilter(run_->data), run_->fileName)) {
    run_->started = std::move(*ahead);
  } else {
    spdlog::debug("error writing the record of {}: {}", run_->fileName, ahead.error().message());
  }
  auto args = runner::infraSummaryArgs(run_->hostname, accessArgs(run_->data));
  auto started = hooks.exec(args);
  if (!started) {
    if (!run_->started.empty()) {
      if (auto st = hooks.discardRecord(run_->started); !st) spdlog::debug("{}", st.error().message());
      run_->started.clear();
    }
    run_->startError = started.error().message();
    run_->phase = Run::Phase::kStartError;
    return {};
  }
  run_->pump = std::make_unique<LinePump>(std::move(*started));
  run_->phase = Run::Phase::kRunning;
  return run_->pump->wait();
}

// The log keeps every line cleaned; the rows show the milestones as printed.
tea::Cmd FetchInstallDetails::takeLines(const PumpMsg& msg) {
  for (auto& line : run_->pump->take()) {
    hooks_->run.log(run_->logFile, cleanString(line));
    if (auto milestone = matchMilestone(discoveryMilestones(), line)) rows_->push_back(std::move(milestone->shown));
    run_->fullLog.push_back(std::move(line));
  }
  showRows();
  if (run_->pump->finished()) {
    return [run = run_]() -> tea::Msg { return DiscoveryEndedMsg{run.get(), run->pump->exitStatus()}; };
  }
  return run_->pump->live(msg) ? run_->pump->wait() : tea::Cmd{};
}

tea::Cmd FetchInstallDetails::finish(int exitStatus) {
  run_->phase = Run::Phase::kEnded;
  // The record written ahead takes its final name, never one already taken.
  if (!run_->started.empty()) {
    if (auto done = hooks_->run.completeRecord(run_->started, exitStatus == 0, run_->fileName); !done) {
      spdlog::debug("error naming the record {}: {}", run_->started, done.error().message());
      hooks_->run.log(run_->logFile, "The record of this run stays at " + run_->started + ": " + done.error().message());
    }
  }
  auto judged = judgeDiscovery(exitStatus, run_->fullLog, hooks_->offered);
  if (!judged) {
    // The run's own log keeps the reason beside the lines that caused it.
    hooks_->run.log(run_->logFile, judged.error().message());
    log::fatal(judged.error().message());
  }
  switch (judged->kind) {
    case DiscoveryKind::kFailed: {
      auto lines = run_->fullLog;
      if (!judged->reason.empty()) {
        hooks_->run.log(run_->logFile, judged->reason);
        lines.push_back(judged->reason);
      }
      return tea::batch({gotoSubscreenCmd(tea::Model(installDetailsFail(lines, run_->logFilePath))),
                         saveDataCmd(discoveredValues(judged->details, run_->hostname))});
    }
    case DiscoveryKind::kNothingNewer:
      return tea::batch(
          {gotoSubscreenCmd(tea::Model(CantUpgrade(judged->details, hooks_->offered, hooks_->downloadPage))),
           saveDataCmd(discoveredValues(judged->details, run_->hostname))});
    case DiscoveryKind::kProceed:
      break;
  }
  return saveThen(discoveredValues(judged->details, run_->hostname), nextScreenCmd());
}

std::string FetchInstallDetails::view() const {
  if (run_ && run_->phase == Run::Phase::kStartError) {
    return errorFrame_.view("💔 Something went wrong!\n\n" + run_->startError + "\nPlease check the full logs here " +
                            run_->logFilePath + " for more information.");
  }
  const std::string body = spinner_.view() + " Fetching details about your current installation\n\n" +
                           "Retrieving information from your primary server might take a few minutes.\n\n" +
                           ui::addScrollBar(viewport_) + "\n\n";
  return frame_.view(body);
}

}  // namespace otx::wizard
