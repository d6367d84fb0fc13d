#pragma once
// Both workflows, after the operator chose to install the task runner:
// downloads the runner's package, runs its installation commands, shows
// progress and what each command printed, and moves on once the runner
// answers with a supported version. A failed download or installation hands
// the step over to InstallSarvikFailed with the log so far; a failed download
// adds its reason (an HTTP status, a bad signature, a limit reached) on a
// line of its own below the failure text.
//
// Every visit starts a new attempt with new queues and a new mailbox (its
// first init), and reads the queues one item at a time, each read in a
// command after a pause, so at most one read is outstanding and the event
// loop never waits. Everything added to the log
// on screen is also appended to the runner installation log file.

#include <string>
#include <vector>

#include "base/channel.h"
#include "tea/model.h"
#include "ui/viewport.h"
#include "wizard/run/mailbox.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/runner_install/runner_hooks.h"
#include "wizard/toolkit/progress_bar.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class InstallSarvikProgress {
 public:
  // `logPath`: the runner installation log file every attempt appends to.
  InstallSarvikProgress(Mode mode, RunnerHooks hooks, std::string logPath);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  // The log as shown: fifteen entries to begin with, most of them empty.
  const std::vector<std::string>& log() const { return log_; }
  bool downloading() const { return downloading_; }

 private:
  enum class Queue { kPercent, kOutput };
  tea::Cmd readLater() const;
  tea::Cmd readNow() const;
  tea::Cmd checkRunner(bool afterInstall) const;
  tea::Cmd startInstall();
  tea::Cmd resume();
  tea::Next takeMail();
  tea::Next handleItem(const tea::Msg& item);
  tea::Next handleKey(const tea::Msg& key);
  tea::Next addLine(const std::string& text);
  tea::Next downloadFailed(const std::string& reason);
  tea::Next handOver();
  tea::Next finish();
  void resize(int width, int height);
  void refresh();

  Mode mode_;
  RunnerHooks hooks_;
  std::string logPath_;
  ui::Viewport viewport_;
  ProgressBar bar_;
  std::vector<std::string> log_;
  Mailbox mailbox_;
  ChannelPtr<double> percent_;
  ChannelPtr<std::string> output_;
  ChannelPtr<std::string> reason_;
  bool downloading_ = true;
  bool firstRead_ = true;
  double lastDownloadValue_ = 0;
  Queue next_ = Queue::kPercent;
  bool checking_ = false;
  bool done_ = false;
  ScreenFrame frame_;
};

}  // namespace otx::wizard
