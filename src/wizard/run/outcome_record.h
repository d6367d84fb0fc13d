#pragma once
// Where a run keeps its parameters document: "data/success_<name>" or
// "data/fail_<name>", where the name tells the kind of run and its start
// ("install_20240501_093015.json"). A record is written once: a termination
// signal during the run writes the failure record at once, and that record is
// kept whatever the run does afterwards.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/signals.h"
#include "wizard/data_store.h"

namespace otx::wizard {

// "install_" + "20240501_093015" (local time) + ".json".
std::string runFileName(const std::string& prefix, std::chrono::system_clock::time_point start);

// "data/success_<fileName>" or "data/fail_<fileName>".
std::string outcomeRecordPath(const std::string& fileName, bool success);

// The absolute form of `path` under the working directory; `path` itself when
// that cannot be made.
std::string absoluteOrSame(const std::string& path);

using SaveOnce = std::function<Status(const Values&, const std::string&)>;

// For the length of a run: on a termination or hang-up of this process, the
// failure record of the run is written before the program ends. (The kill
// signal cannot be watched: a killed run leaves no record.)
class FailureWatch {
 public:
  FailureWatch() = default;
  FailureWatch(Values params, std::string fileName, SaveOnce save);
  // What the watcher does on a signal; public so that it can be tried without one.
  static void onSignal(const Values& params, const std::string& fileName, const SaveOnce& save);
  // Ends the watch; after it returns the watcher does not run again.
  void stop() { subscription_.reset(); }

 private:
  platform::SignalSubscription subscription_;
};

}  // namespace otx::wizard
