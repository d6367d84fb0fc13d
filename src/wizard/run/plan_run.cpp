#include "wizard/run/plan_run.h"

#include <spdlog/spdlog.h>

#include "base/log.h"
#include "wizard/run_log.h"
#include "wizard/run/run_text.h"

namespace otx::wizard {
namespace {

std::string textOr(const Values& values, const std::string& key) { return readText(values, key).value_or(""); }

}  // namespace

std::vector<std::string> accessArguments(const std::string& user, const std::string& password,
                                         const std::string& keyPath) {
  std::vector<std::string> args;
  if (!user.empty()) args.insert(args.end(), {"--user", user});
  if (!password.empty()) {
    args.insert(args.end(), {"--password", password});
  } else if (!keyPath.empty()) {
    args.insert(args.end(), {"--private-key", keyPath});
  }
  return args;
}

std::vector<std::string> accessArguments(const Values& data) {
  return accessArguments(textOr(data, kSshUserKey), textOr(data, kSshPasswordKey), textOr(data, kSshKeyPathKey));
}

std::vector<std::string> planRunArguments(const std::string& plan, const std::string& document,
                                          const std::string& user, const std::string& password,
                                          const std::string& keyPath) {
  std::vector<std::string> args{"plan", "run", plan, "--params", document};
  auto access = accessArguments(user, password, keyPath);
  args.insert(args.end(), access.begin(), access.end());
  return args;
}

PlanRun::PlanRun(std::shared_ptr<const RunSetup> setup, std::shared_ptr<const RunHooks> hooks, int barWidth)
    : setup_(std::move(setup)), hooks_(std::move(hooks)), bar_(barWidth, barWidth, 2), rows_(kBlankRows) {}

void PlanRun::receive(Values values) {
  data_ = std::move(values);
  if (setup_->prepare) {
    // Without its password the cluster cannot be set up: nothing sensible
    // is left to do.
    if (auto st = setup_->prepare(data_); !st) log::fatal(st.error().message());
  }
  stepNumber_ = readInt(data_, kCurrentStepKey).value_or(0);
  totalSteps_ = readInt(data_, kTotalStepsKey).value_or(0);
  logFile_ = logFileOf(data_);
  phase_ = Phase::kStarting;
}

Values PlanRun::params() const { return hooks_->paramsFilter(data_); }

tea::Cmd PlanRun::start() {
  const Values filtered = params();
  if (setup_->showBar && setup_->fixedTotal > 0) {
    bar_.setTotalProgress(setup_->fixedTotal);
  } else if (setup_->showBar) {
    bar_.calculateTotalProgress(filtered);
  }
  const std::string document = setup_->runForm ? setup_->runForm(filtered) : std::string();
  fileName_ = paramsFileName(setup_->job, hooks_->now());
  logFilePath_ = logFile_.empty() ? std::string() : absoluteOrSame(logFile_);

  auto failStart = [this](const Error& err) -> tea::Cmd {
    startError_ = err.message();
    phase_ = Phase::kStartError;
    return {};
  };
  if (setup_->lockFolder) {
    if (auto locked = hooks_->lockFolder(); !locked) return failStart(locked.error());
  }
  // Everything the run writes is in place before the runner starts: a log or
  // a record that cannot be written stops the run before anything happened
  // on the cluster.
  auto log = hooks_->openLog(logFile_);
  if (!log) return failStart(Error::wrap("the log file " + logFile_ + " cannot be opened; nothing was started", log.error()));
  logLines_ = std::move(*log);
  if (auto started = hooks_->writeRecordAhead(filtered, fileName_)) {
    started_ = std::move(*started);
  } else if (setup_->recordRequired) {
    return failStart(Error::wrap("the record of this run cannot be written; nothing was started", started.error()));
  } else {
    spdlog::debug("error writing the record of {}: {}", fileName_, started.error().message());
  }
  // Nothing started: the record of a run that never was goes again.
  auto failBeforeRunner = [&](const Error& err) {
    if (!started_.empty()) {
      if (auto st = hooks_->discardRecord(started_); !st) spdlog::debug("{}", st.error().message());
      started_.clear();
    }
    return failStart(err);
  };
  if (setup_->localInventory) {
    if (auto st = hooks_->prepareInventory(document); !st) return failBeforeRunner(st.error());
  }
  // Watching before the start: no signal can fall between the runner's start
  // and the watch, and the record it writes is this run's.
  watch_ = FailureWatch(filtered, fileName_, hooks_->writeFailureRecord);
  auto run = hooks_->exec(setup_->arguments ? setup_->arguments(data_, document)
                                            : planRunArguments(setup_->plan, document, textOr(data_, kSshUserKey),
                                                               textOr(data_, kSshPasswordKey),
                                                               textOr(data_, kSshKeyPathKey)));
  if (!run) {
    watch_.stop();
    return failBeforeRunner(run.error());
  }
  pump_ = std::make_unique<LinePump>(std::move(*run));
  phase_ = Phase::kRunning;
  return pump_->wait();
}

bool PlanRun::takeLines() {
  bool rowsChanged = false;
  for (const auto& line : pump_->take()) handleLine(line, rowsChanged);
  return rowsChanged;
}

// The log keeps the line cleaned of colours and breaks; the screen shows the
// milestone as printed (made harmless for the terminal when drawn).
void PlanRun::handleLine(const std::string& line, bool& rowsChanged) {
  output_.push_back(line);
  if (setup_->keptOutput > 0 && output_.size() > setup_->keptOutput) output_.pop_front();
  // A log that cannot take the line (a full disk) costs the log, never the
  // run: the operator is told once, and later lines are still tried.
  if (auto st = logLines_(cleanString(line)); !st && !logFailing_) {
    logFailing_ = true;
    addRow("⚠️ The log file cannot be written (" + st.error().message() + "); the run goes on.");
    rowsChanged = true;
  } else if (st) {
    logFailing_ = false;
  }
  auto milestone = matchMilestone(setup_->milestones, line);
  if (!milestone) return;
  if (milestone->advances) bar_.bumpProgress();
  addRow(std::move(milestone->shown));
  rowsChanged = true;
}

void PlanRun::addRow(std::string row) {
  rows_.push_back(std::move(row));
  if (rows_.size() > kKeptMilestones) rows_.pop_front();
}

RunOutcome PlanRun::finish(int exitStatus) {
  watch_.stop();
  phase_ = Phase::kEnded;
  // The record written ahead takes its final name; when that fails it stays
  // where it is, and the outcome screen names it there.
  std::string path = started_;
  if (!started_.empty()) {
    if (auto done = hooks_->completeRecord(started_, exitStatus == 0, fileName_)) {
      path = *done;
    } else {
      spdlog::debug("error naming the record {}: {}", started_, done.error().message());
      if (logLines_) (void)logLines_("The record of this run stays at " + started_ + ": " + done.error().message());
    }
  }
  RunOutcome outcome{.exitStatus = exitStatus,
                     .output = {output_.begin(), output_.end()},
                     .logFilePath = logFilePath_,
                     .paramsFilePath = path.empty() ? std::string() : absoluteOrSame(path),
                     .data = data_,
                     .stepNumber = stepNumber_,
                     .totalSteps = totalSteps_,
                     .log = logLines_};
  output_.clear();
  // The screen gives way to the outcome screen: the frames of an emptying
  // bar would draw nothing.
  if (setup_->resetAtEnd) {
    (void)bar_.resetProgress();
    rows_.assign(kBlankRows, std::string());
  }
  return outcome;
}

}  // namespace otx::wizard
