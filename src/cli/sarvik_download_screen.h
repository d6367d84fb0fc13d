#pragma once
// The command line's download screen: downloads the runner's package with a
// live gradient bar, then starts the installation and quits. A package already
// in the working directory that passes the publisher check is installed
// without a download; one that fails is deleted and downloaded again.
//
// The download (and its publisher check, see sarvik_package.h) runs on the
// download's own thread; the screen polls it every poll interval. Drawn
// inline, below the prompt.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "runner/sarvik_download.h"
#include "runner/sarvik_settings.h"
#include "tea/model.h"
#include "ui/help.h"
#include "ui/key.h"
#include "ui/progress.h"

namespace otx::cli {

// The transfer ended: with its error, or none.
struct DownloadDoneMsg {
  std::optional<Error> err;
};
// The transfer's fraction done.
struct DownloadProgressMsg {
  double fraction = 0;
};
// The package in the working directory passed the check: no download needed.
struct PackageReadyMsg {};
// The transfer was started; the first poll follows after the poll interval.
struct DownloadStartedMsg {
  std::shared_ptr<runner::Download> download;
};
// The installation command lines have all run.
struct InstallDoneMsg {
  std::vector<std::string> warnings;  // one per failed installation step
};

struct DownloadModel {
  struct KeyMap {
    ui::Binding quit{{"ctrl+c", "q"}, {"ctrl+c/q", "quit"}};
    std::vector<ui::Binding> shortHelp() const { return {quit}; }
    std::vector<std::vector<ui::Binding>> fullHelp() const { return {{quit}}; }
  };

  explicit DownloadModel(runner::SarvikSettings settings,
                         std::chrono::milliseconds pollInterval = std::chrono::milliseconds(500));

  ui::Progress progress;
  bool done = false;
  bool startInstall = false;
  // Why the download failed, for the caller to report once the screen is gone.
  std::optional<Error> err;
  // Warnings of failed installation steps, for the caller to log likewise.
  std::vector<std::string> installWarnings;

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  // Starts the installation command lines at most once per screen; the
  // returned command runs them and reports InstallDoneMsg.
  tea::Cmd installSarvik();

  const runner::SarvikSettings& settings() const { return *settings_; }

 private:
  tea::Cmd pollLater() const;

  std::shared_ptr<const runner::SarvikSettings> settings_;
  std::chrono::milliseconds pollInterval_;
  std::shared_ptr<runner::Download> download_;
  KeyMap keys_;
  ui::Help help_;
  int width_ = 0;
};

}  // namespace otx::cli
