/*
 * Builds the hooks used outside tests: exec and prepareInventory are taken from the plan-action
 * hooks, and the rest forward to the project lock, parameter-document, record and log functions,
 * with the system clock for now. The record written ahead carries kStartedPrefix, while the
 * failure record written at once uses 'fail_'.
 */
#include <spdlog/spdlog.h>

#include "runner/plan_action.h"
#include "runner/project_lock.h"
#include "wizard/params_document.h"
#include "wizard/run/outcome_record.h"
#include "wizard/run/run_setup.h"
#include "wizard/run_log.h"

namespace otx::wizard {

RunHooks RunHooks::real() {
  RunHooks h;
  const auto plans = runner::PlanActionHooks::real();
  h.exec = plans.exec;
  h.prepareInventory = plans.prepareInventory;
  h.lockFolder = [] { return runner::holdProjectLock(); };
  h.paramsFilter = [](const Values& values) { return filterParams(values); };
  // The third argument, the run's log, is not passed on: saveParamsFile gets only the values and
  // the path.
  h.saveRecord = [](const Values& params, const std::string& path, const std::string&) {
    return saveParamsFile(params, path);
  };
  h.now = [] { return std::chrono::system_clock::now(); };
  h.writeRecordAhead = [](const Values& params, const std::string& fileName) {
    return writeNewRecord(params, kStartedPrefix, fileName);
  };
  h.completeRecord = [](const std::string& started, bool succeeded, const std::string& fileName) {
    return wizard::completeRecord(started, succeeded, fileName);
  };
  h.writeFailureRecord = [](const Values& params, const std::string& fileName) {
    return writeNewRecord(params, "fail_", fileName);
  };
  h.discardRecord = [](const std::string& started) { return wizard::discardRecord(started); };
  h.openLog = [](const std::string& logFile) { return openRunLog(logFile); };
  return h;
}

}  // namespace otx::wizard
