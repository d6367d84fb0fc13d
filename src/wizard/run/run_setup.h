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
  // Appends one line to the run's log: a conclusion's reason lands beside the
  // lines that led to it.
  LogLines log;
};

struct RunSetup {
  std::string title;     // "Install - Review and install"
  std::string activity;  // " Installing Quarion... ", after the spinner
  std::string intro;     // lines between the activity and the milestones, each ended by a break
  std::string plan;      // "qxadm::install"
  std::vector<std::string> keys;  // asked of the store, "config" and the numbering included
  ParamsJob job = ParamsJob::kInstall;  // names the outcome records: data/<fail_|success_>install_<stamp>.json
  MilestoneTable milestones = planMilestones();
  bool localInventory = false;  // write or remove the local inventory before the start
  bool showBar = true;          // the progress bar beside the activity
  // An empty bar and blank milestone rows once the run has ended (the screen
  // gives way to an outcome screen); false: both stay as the run left them.
  bool resetAtEnd = true;
  int fixedTotal = 0;           // the steps the bar counts; 0: estimated from the parameters
  // The run holds the working folder (no second OTX runs in it).
  bool lockFolder = true;
  // A record that cannot be written ahead stops the run before it starts;
  // false: it costs the record only (a run that changes nothing on the cluster).
  bool recordRequired = true;
  // Lines of output the outcome keeps, the newest; 0: every line.
  std::size_t keptOutput = 2000;
  // Every showing of the screen asks the store again, and each answer that
  // finds no run going starts one of its own (an overlay closed over a start
  // error tries again); false: one run a visit.
  bool runPerAnswer = false;
  bool stepFigures = false;     // the title shows the step's figures, not a fixed 98 of 100
  // Completes the received values before the run (the console password);
  // a failure ends the program.
  std::function<Status(Values&)> prepare;
  // The document handed to the runner, from the filtered values; unset: none.
  std::function<std::string(const Values&)> runForm;
  // The runner's arguments from the received values and the document; unset:
  // planRunArguments with the plan and the operator's access.
  std::function<std::vector<std::string>(const Values&, const std::string&)> arguments;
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
