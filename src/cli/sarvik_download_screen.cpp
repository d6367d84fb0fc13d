/*
 * Drives the download screen as a message loop. init either reports a package already present that
 * passed its check, or starts a download and hands it over in DownloadStartedMsg. From then on,
 * pollLater re-arms a timer that turns the download's state into progress or done messages. A
 * finished download or a ready package sets done and starts the installation once, and the
 * resulting InstallDoneMsg quits. An error or the quit key quits without installing, and the
 * caller reads done, err and installWarnings from the final model.
 */
#include "cli/sarvik_download_screen.h"

#include <algorithm>

#include "runner/sarvik_install.h"
#include "runner/sarvik_package.h"
#include "ui/page.h"
#include "ui/theme.h"

namespace otx::cli {
namespace {

constexpr int kBarMargin = 8;
constexpr int kBarMaxWidth = 80;

}  // namespace

DownloadModel::DownloadModel(runner::SarvikSettings settings, std::chrono::milliseconds pollInterval)
    : settings_(std::make_shared<const runner::SarvikSettings>(std::move(settings))), pollInterval_(pollInterval) {
  progress.setGradient(ui::theme().colors.accent, ui::theme().colors.accentEnd);
  runner::initDownloads();
}

tea::Cmd DownloadModel::init() {
  // Resets the once-only install guard before a new run.
  startInstall = false;
  // The returned command runs outside update, so it captures a copy of the shared settings pointer
  // rather than this.
  auto settings = settings_;
  return [settings]() -> tea::Msg {
    if (runner::packageExists(*settings)) {
      if (runner::checkExistingPackage(*settings)) return PackageReadyMsg{};
      // The failing package has been deleted; download a new one.
    }
    auto download = runner::preparePackageDownload(*settings);
    if (!download) return DownloadDoneMsg{download.error()};
    (*download)->start();
    return DownloadStartedMsg{*download};
  };
}

tea::Cmd DownloadModel::pollLater() const {
  auto download = download_;
  // The timer lambda holds its own shared pointer to the download. With no download it reports an
  // error instead of polling forever.
  return tea::tick(pollInterval_, [download](auto) -> tea::Msg {
    if (!download) return DownloadDoneMsg{Error("no download running")};
    if (download->complete()) {
      auto result = download->result();
      // A finished download yields one DownloadDoneMsg, carrying the result's error if there is
      // one.
      return result ? DownloadDoneMsg{} : DownloadDoneMsg{result.error()};
    }
    // An unfinished download yields a progress message, and update answers each one with another
    // pollLater, so polling goes on until the download completes.
    return DownloadProgressMsg{download->progress().fraction()};
  });
}

tea::Cmd DownloadModel::installSarvik() {
  // The guard makes a second call return an empty command, so no later message can start the
  // installation twice.
  if (startInstall) return {};
  startInstall = true;
  auto settings = settings_;
  return [settings]() -> tea::Msg { return InstallDoneMsg{runner::runCommandLineInstall(*settings)}; };
}

tea::Next DownloadModel::update(const tea::Msg& msg) {
  if (auto* started = std::any_cast<DownloadStartedMsg>(&msg)) {
    download_ = started->download;
    return tea::stay(pollLater());
  }
  if (auto* p = std::any_cast<DownloadProgressMsg>(&msg)) {
    // Moves the bar and schedules the next poll in one batch.
    return tea::stay(tea::batch({progress.setPercent(p->fraction), pollLater()}));
  }
  if (auto* d = std::any_cast<DownloadDoneMsg>(&msg)) {
    if (d->err) {
      err = d->err;
      // An error quits with done still false, so the view keeps the download page and no
      // installation starts.
      return tea::stay(tea::quit());
    }
    // The publisher check ran as the download's last step.
    done = true;
    return tea::stay(installSarvik());
  }
  if (std::any_cast<PackageReadyMsg>(&msg)) {
    done = true;
    return tea::stay(installSarvik());
  }
  if (auto* installed = std::any_cast<InstallDoneMsg>(&msg)) {
    installWarnings = installed->warnings;
    return tea::stay(tea::quit());
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    width_ = size->width;
    help_.setWidth(width_);
    // The bar is the terminal width less kBarMargin, capped at kBarMaxWidth: 88 columns give 80,
    // and 50 give 42.
    progress.setWidth(std::min(size->width - kBarMargin, kBarMaxWidth));
    return tea::stay();
  }
  if (std::any_cast<ui::ProgressFrameMsg>(&msg)) {
    return tea::stay(progress.update(msg));
  }
  if (auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
    if (keys_.quit.matches(*key)) {
      // Asks a running download to cancel before quitting. Before DownloadStartedMsg arrives there
      // is nothing to cancel.
      if (download_) download_->cancel();
      return tea::stay(tea::quit());
    }
  }
  return tea::stay();
}

std::string DownloadModel::view() const {
  // Inline: no height, so the key help follows the bar.
  if (done) {
    // Once done, the page carries no key help, since quitting is no longer offered.
    return ui::Page{"Download complete!", "Installing Sarvik and quitting...\n\nPlease restart your terminal to use Sarvik.", ""}
        .render(width_, 0);
  }
  return ui::Page{"Downloading Sarvik ...", progress.view() + "\n", help_.view(keys_)}.render(width_, 0) + "\n";
}

}  // namespace otx::cli
