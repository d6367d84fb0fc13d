#pragma once
// The discovery step of the upgrade: runs the summary plan against the
// primary server, shows its milestones, and decides where the upgrade goes:
// the failure overlay, the cannot-upgrade overlay, or on with the discovered
// installation saved.

#include <memory>
#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/spinner.h"
#include "ui/viewport.h"
#include "wizard/run/line_pump.h"
#include "wizard/run/run_setup.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/planning/version_list.h"

namespace otx::wizard {

struct DiscoveryHooks {
  RunHooks run;
  std::vector<ProductVersion> offered;  // the versions this program can install
  std::string downloadPage;             // where a newer OTX is published

  static DiscoveryHooks real();
};

// The data has arrived: start the discovery of this visit.
struct StartDiscoveryMsg {
  const void* run = nullptr;
};
// The runner's exit status, once its output has ended.
struct DiscoveryEndedMsg {
  const void* run = nullptr;
  int exitStatus = -1;
};

class FetchInstallDetails {
 public:
  explicit FetchInstallDetails(DiscoveryHooks hooks);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  // One run: what it was started with and what it has printed.
  struct Run {
    enum class Phase { kWaitingForData, kRunning, kStartError, kEnded };
    Phase phase = Phase::kWaitingForData;
    Values data;
    std::string hostname;
    std::string logFile;
    std::string logFilePath;
    std::string fileName;
    std::string started;  // the record written ahead; empty when it could not be
    std::string startError;
    std::vector<std::string> fullLog;
    std::unique_ptr<LinePump> pump;
  };

 private:
  tea::Cmd start();
  tea::Cmd takeLines(const PumpMsg& msg);
  tea::Cmd finish(int exitStatus);
  void showRows();
  void resize(int width, int height);

  std::shared_ptr<const DiscoveryHooks> hooks_;
  std::shared_ptr<Run> run_;
  // The milestone rows of every run in this step, newest last.
  std::shared_ptr<std::vector<std::string>> rows_;
  ui::Spinner spinner_;
  ui::Viewport viewport_;
  ScreenFrame frame_;       // while the discovery goes: scrolling
  ScreenFrame errorFrame_;  // the start error: scrolling and the way out
};

}  // namespace otx::wizard
