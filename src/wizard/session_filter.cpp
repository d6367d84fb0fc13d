/*
 * Builds the program's message filter. It passes every message through unchanged, but when a
 * `MainModel` is about to quit it first turns the store into a session record and writes it to
 * `recordPath`. Any warnings go to the run's own log.
 */
#include "wizard/session_filter.h"

#include <utility>

#include "wizard/main_model.h"
#include "wizard/run_log.h"
#include "wizard/session_record.h"

namespace otx::wizard {

tea::MessageFilter sessionFilter(KeySource key, std::string recordPath) {
  return [key = std::move(key), recordPath = std::move(recordPath)](const tea::Model& model,
                                                                      tea::Msg msg) {
    const auto* main = model.as<MainModel>();
    // Returns early for other models or messages, so nothing is written for them.
    if (!main || !std::any_cast<tea::QuitMsg>(&msg)) return msg;
    const std::string logFile = logFileOf(main->store());
    // The log hook writes nothing when the store names no log file.
    SessionHooks hooks{.key = key, .log = [&logFile](const std::string& line) {
                         if (!logFile.empty()) writeToLog(logFile, line);
                       }};
    (void)saveParams(sessionRecord(main->store(), main->workflowName(), hooks), recordPath);
    return msg;
  };
}

}  // namespace otx::wizard
