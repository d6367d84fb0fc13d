#pragma once
// A plan run without a runner: the runner's output and status given up
// front, the outside operations recorded.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "wizard/run/run_setup.h"

namespace otx::wizard::testing {

// The screen an outcome hands over to, with what it was made from.
struct OutcomeProbe {
  std::string label;
  RunOutcome outcome;
  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg&) { return tea::stay(); }
  std::string view() const { return label; }
};

struct FakeRunner {
  std::vector<std::string> lines{};
  int status = 0;
  std::optional<Error> startError{};
  std::optional<Error> logError{};     // opening the log fails
  std::optional<Error> recordError{};  // writing the record ahead fails
  std::optional<Error> logWriteError{};  // every line written to the log fails (a full disk)

  struct Record {
    std::vector<std::vector<std::string>> args;
    std::vector<std::pair<std::string, std::string>> logged;  // log file, line
    // Records under their final names (path, values); a record written ahead
    // goes here once the run gives it its name.
    std::vector<std::pair<std::string, Values>> saved;
    std::vector<std::pair<std::string, Values>> ahead;  // "data/started_..." written before the start
    std::vector<std::string> inventories;
    std::size_t aheadAtStart = 0;  // records written ahead when the runner was started
  };
  std::shared_ptr<Record> record = std::make_shared<Record>();

  RunHooks hooks() const {
    RunHooks h;
    h.exec = [lines = lines, status = status, err = startError,
              rec = record](const std::vector<std::string>& args) -> Result<runner::SarvikRun> {
      rec->args.push_back(args);
      rec->aheadAtStart = rec->ahead.size();
      if (err) return std::unexpected(*err);
      runner::SarvikRun run{makeChannel<std::string>(lines.size() + 1), makeChannel<int>(1)};
      for (const auto& l : lines) run.output->send(l);
      run.output->close();
      run.status->send(status);
      run.status->close();
      return run;
    };
    h.prepareInventory = [rec = record](std::string_view doc) -> Status {
      rec->inventories.emplace_back(doc);
      return {};
    };
    h.lockFolder = []() -> Status { return {}; };
    h.paramsFilter = [](const Values& v) {
      Values out;
      for (const char* k : {"primary_host", "version", "console_password", "replica_host", "compiler_hosts"}) {
        if (v.contains(k)) out[k] = v.at(k);
      }
      return out;
    };
    h.saveRecord = [rec = record](const Values& v, const std::string& path, const std::string&) -> Status {
      rec->saved.emplace_back(path, v);
      return {};
    };
    h.now = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 30)); };
    h.openLog = [rec = record, err = logError, writeErr = logWriteError](const std::string& file) -> Result<LogLines> {
      if (err) return std::unexpected(*err);
      return LogLines([rec, file, writeErr](const std::string& line) -> Status {
        if (writeErr) return std::unexpected(*writeErr);
        rec->logged.emplace_back(file, line);
        return {};
      });
    };
    h.writeRecordAhead = [rec = record, err = recordError](const Values& v,
                                                          const std::string& name) -> Result<std::string> {
      if (err) return std::unexpected(*err);
      rec->ahead.emplace_back("data/started_" + name, v);
      return "data/started_" + name;
    };
    h.completeRecord = [rec = record](const std::string& started, bool ok,
                                      const std::string& name) -> Result<std::string> {
      // The newest record written ahead under that name is the run's own.
      const std::string path = std::string(ok ? "data/success_" : "data/fail_") + name;
      for (auto it = rec->ahead.rbegin(); it != rec->ahead.rend(); ++it) {
        if (it->first == started) {
          rec->saved.emplace_back(path, it->second);
          break;
        }
      }
      return path;
    };
    h.discardRecord = [rec = record](const std::string& started) -> Status {
      std::erase_if(rec->ahead, [&](const auto& e) { return e.first == started; });
      return {};
    };
    h.writeFailureRecord = [rec = record](const Values& v, const std::string& name) -> Result<std::string> {
      rec->saved.emplace_back("data/fail_" + name, v);
      return "data/fail_" + name;
    };
    return h;
  }
};

}  // namespace otx::wizard::testing
