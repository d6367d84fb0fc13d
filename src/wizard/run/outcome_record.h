#pragma once
// The outcome records of a run under "data/", and the watch that keeps them
// through the signals that would end the program.
//
// The record of a run (its parameters document, with the console password of
// an install) is on disk before the runner starts, as
// "data/started_<file name>": whatever ends the program afterwards, even a
// kill or a power cut, the operator finds it there. When the run ends it is
// renamed to its final name, "success_" or "fail_" + the file name. Records
// are written once: a name already taken (by an earlier record, or by a file
// this run did not write) is never written over, read or pointed to; the
// record takes the next free name, "fail_install_20240501_093015_2.json".
// Every record is owner-only (0600) in a folder of the user's own that nobody
// else can write (platform::OwnFolder); any other "data/" is refused.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/error.h"
#include "platform/signals.h"
#include "wizard/data_store.h"

namespace otx::wizard {

inline constexpr const char* kRecordFolder = "data";
inline constexpr const char* kStartedPrefix = "started_";

// The absolute form of `path` under the working directory; `path` itself when
// that cannot be made.
std::string absoluteOrSame(const std::string& path);

// "<prefix><file name>", or from the second attempt on the same with "_<n>"
// before the extension.
std::string recordName(const std::string& prefix, const std::string& fileName, int attempt);

// Writes the saved form of `params` as a new record "<prefix><file name>" (or
// the next free name) in "data/", flushed to disk; the path written
// ("data/..."). Errors: "data/" refused or not creatable, the write failed
// (a full disk), or no free name.
Result<std::string> writeNewRecord(const Values& params, const std::string& prefix, const std::string& fileName);

// Gives the record written ahead (`started`, a path writeNewRecord returned)
// its final name: "success_" or "fail_" + `fileName`, or the next free name.
// The path of the record afterwards; on an error the record stays where it was.
Result<std::string> completeRecord(const std::string& started, bool succeeded, const std::string& fileName);

// Removes a record written ahead of a run that never started.
Status discardRecord(const std::string& started);

// Writes the failure record of a run at once; the path written.
using WriteFailure = std::function<Result<std::string>(const Values&, const std::string&)>;

// For the length of a run: a termination, hang-up or interrupt of this
// process writes the run's failure record at once, and the run goes on (the
// signals are held: the program neither ends nor passes them to the runner).
// The record is written for the first such signal only. After a hang-up the
// terminal is gone: hungUp() tells the run to end the program once it has
// written its closing record. (A kill cannot be watched: the record written
// ahead is what it leaves.)
class FailureWatch {
 public:
  FailureWatch() = default;
  FailureWatch(Values params, std::string fileName, WriteFailure write);
  // What the watcher does on `signal`; public so that it can be tried without one.
  void onSignal(platform::Signal signal);
  // Ends the watch; after it returns the watcher does not run again.
  void stop() { subscription_.reset(); }

  bool hungUp() const { return state_ && state_->hungUp.load(); }
  // The failure record a signal wrote; empty when none was.
  std::string writtenPath() const;

 private:
  struct State {
    Values params;
    std::string fileName;
    WriteFailure write;
    std::atomic<bool> hungUp{false};
    std::mutex mu;
    bool written = false;
    std::string path;
  };
  static void handle(State& state, platform::Signal signal);

  std::shared_ptr<State> state_;
  platform::SignalSubscription subscription_;
};

}  // namespace otx::wizard
