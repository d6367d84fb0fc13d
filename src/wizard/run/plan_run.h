#pragma once
// One plan run of a run screen, from the received values to its outcome:
// the document and the runner's arguments, the start, every output line (log
// file, milestones, progress) and the outcome record. It lives behind the
// screen's shared pointer for the length of one visit.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tea/cmd.h"
#include "wizard/run/line_pump.h"
#include "wizard/run/outcome_record.h"
#include "wizard/run/run_setup.h"
#include "wizard/toolkit/progress_bar.h"

namespace otx::wizard {

// The operator's access to the hosts: "--user" with the user, and
// "--password" with the password or else "--private-key" with the key path.
// Empty values are left out.
std::vector<std::string> accessArguments(const std::string& user, const std::string& password,
                                         const std::string& keyPath);
// The same, from the store's values.
std::vector<std::string> accessArguments(const Values& data);

// The runner's arguments: "plan", "run", the plan, "--params", the document,
// then the access arguments.
std::vector<std::string> planRunArguments(const std::string& plan, const std::string& document,
                                          const std::string& user, const std::string& password,
                                          const std::string& keyPath);

class PlanRun {
 public:
  // Blank rows the milestone list starts with.
  static constexpr std::size_t kBlankRows = 15;
  // Milestone rows kept for scrolling back.
  static constexpr std::size_t kKeptMilestones = 500;

  PlanRun(std::shared_ptr<const RunSetup> setup, std::shared_ptr<const RunHooks> hooks, int barWidth);

  enum class Phase { kWaitingForData, kStarting, kRunning, kStartError, kEnded };
  Phase phase() const { return phase_; }

  // The received values; completes them (setup.prepare) and reads the
  // numbering and the log file's name.
  void receive(Values values);
  // Starts the runner; the first wait for output, or none after a start error.
  tea::Cmd start();
  // Takes what the pump brought; true when the rows shown changed.
  bool takeLines();
  // The outcome once the runner's status is known: the record saved, the bar
  // reset (when the setup says so).
  RunOutcome finish(int exitStatus);

  // True when a hang-up came during the run: the terminal is gone, and the
  // program ends once the run has ended and its record is written.
  bool hungUp() const { return watch_.hungUp(); }

  LinePump& pump() { return *pump_; }
  ProgressBar& bar() { return bar_; }
  const ProgressBar& bar() const { return bar_; }
  const std::deque<std::string>& rows() const { return rows_; }
  const std::string& startError() const { return startError_; }
  const std::string& logFilePath() const { return logFilePath_; }
  const std::string& fileName() const { return fileName_; }
  const Values& data() const { return data_; }
  int stepNumber() const { return stepNumber_; }
  int totalSteps() const { return totalSteps_; }

 private:
  void handleLine(const std::string& line, bool& rowsChanged);
  void addRow(std::string row);
  Values params() const;

  std::shared_ptr<const RunSetup> setup_;
  std::shared_ptr<const RunHooks> hooks_;
  Phase phase_ = Phase::kWaitingForData;
  Values data_;
  int stepNumber_ = 0;
  int totalSteps_ = 0;
  std::string logFile_;
  std::string logFilePath_;
  std::string fileName_;
  std::string startError_;
  std::string started_;  // the record written ahead of the run
  LogLines logLines_;
  bool logFailing_ = false;
  std::unique_ptr<LinePump> pump_;
  FailureWatch watch_;
  ProgressBar bar_;
  std::deque<std::string> rows_;
  std::deque<std::string> output_;  // the last lines, for the failure screen
};

}  // namespace otx::wizard
