#pragma once
// The watch that keeps a run's failure record when the program is ended
// during the run. Records are written once (params_document.h): the failure
// record written on a termination is kept whatever the run does afterwards,
// and a later success goes beside it.

#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/signals.h"
#include "wizard/data_store.h"

namespace otx::wizard {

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
