#pragma once
// What one kind of plan run is made of (the install, the upgrade, the
// conversion): its plan, the store keys it reads, the name of its outcome
// records, its milestone lines, its texts and the screens that follow it;
// and the outside operations every run goes through, replaceable in tests.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "runner/exec_sarvik.h"
#include "tea/model.h"
#include "wizard/data_store.h"
#include "wizard/params_document.h"
#include "wizard/run/milestones.h"
#include "wizard/run_log.h"

namespace otx::wizard {

// What an outcome screen is made from.
struct RunOutcome {
  int exitStatus = -1;
  std::vector<std::string> output;  // the last lines as printed, oldest first
  std::string logFilePath;          // absolute; empty when it could not be made so
  std::string paramsFilePath;       // the saved record's absolute path (a file that exists)
  Values data;                      // what the run was started with
  int stepNumber = 0;
  int totalSteps = 0;
};

struct RunSetup {
  std::string title;     // "Install - Review and install"
  std::string activity;  // " Installing Quarion... ", after the spinner
  std::string plan;      // "qxadm::install"
  std::vector<std::string> keys;  // asked of the store, "config" and the numbering included
  ParamsJob job = ParamsJob::kInstall;  // names the outcome records: data/<fail_|success_>install_<stamp>.json
  MilestoneTable milestones = planMilestones();
  bool localInventory = false;  // write or remove the local inventory before the start
  bool resetBarAtEnd = true;    // an empty bar once the run has ended
  int fixedTotal = 0;           // the steps the bar counts; 0: estimated from the parameters
  bool stepFigures = false;     // the title shows the step's figures, not a fixed 98 of 100
  // Completes the received values before the run (the console password);
  // a failure ends the program.
  std::function<Status(Values&)> prepare;
  // The document handed to the runner, from the filtered values.
  std::function<std::string(const Values&)> runForm;
  std::function<tea::Model(const RunOutcome&)> success;
  std::function<tea::Model(const RunOutcome&)> failure;
  // When set, the run's screen stays in its step at the end and sends this
  // instead of giving way to `success` or `failure`.
  std::function<tea::Cmd(const RunOutcome&)> conclude;
};

struct RunHooks {
  runner::ExecSarvikFn exec;
  // The local inventory for the run's document (written or removed).
  std::function<Status(std::string_view)> prepareInventory;
  // Holds the working directory for this process: no second OTX runs in it.
  std::function<Status()> lockFolder;
  // The values that may enter a parameters document.
  std::function<Values(const Values&)> paramsFilter;
  // Writes the saved form of a parameters document to a path, never over a
  // non-empty file; warnings go to the run's log (the last argument).
  std::function<Status(const Values&, const std::string&, const std::string&)> saveRecord;
  std::function<std::chrono::system_clock::time_point()> now;
  // Appends one time-stamped line to the run's log; a log that cannot be
  // written ends the program.
  std::function<void(const std::string&, const std::string&)> log;

  // What a plan run goes through (outcome_record.h): the record of the run
  // written ahead ("started_" + the file name; the path written), given its
  // final name at the end (the path it has afterwards), and a failure record
  // written at once on a signal (the path written).
  std::function<Result<std::string>(const Values&, const std::string&)> writeRecordAhead;
  std::function<Result<std::string>(const std::string&, bool, const std::string&)> completeRecord;
  std::function<Result<std::string>(const Values&, const std::string&)> writeFailureRecord;
  // Removes the record written ahead when the runner could not be started.
  std::function<Status(const std::string&)> discardRecord;
  // Opens the run's log (its name) before the runner starts; the returned
  // function appends one time-stamped line and reports a failed write.
  std::function<Result<LogLines>(const std::string&)> openLog;

  static RunHooks real();
};

}  // namespace otx::wizard
