/*
 * Drives the terminal screen that gets the package ready and installs it. init's command either
 * accepts an existing package that passes the check, or prepares and starts a download. update
 * then polls that download on a timer and feeds each fraction to the bar until a downloadMsg
 * arrives. That message, or packageReadyMsg, leads to one install run and then quit. Background
 * commands capture the shared settings pointer, never the model.
 */
#include "runner/sarvik_download_screen.h"

#include <algorithm>

#include "runner/sarvik_install.h"
#include "runner/sarvik_package.h"
#include "ui/color.h"
#include "ui/style.h"
#include "ui/theme.h"

namespace otx::runner {
namespace {

// The bar is the window width less this margin, capped at kBarMaxWidth: a 100-column window gives
// min(92, 80) = 80, a 50-column one gives 42.
constexpr int kBarMargin = 8;
constexpr int kBarMaxWidth = 80;

}  // namespace

// Settings are held in a shared const object so each background command captures a pointer to it.
// The bar's gradient is set once from the theme.
downloadModel::downloadModel(SarvikSettings settings, std::chrono::milliseconds pollInterval)
    : settings_(std::make_shared<const SarvikSettings>(std::move(settings))), pollInterval_(pollInterval) {
  progress.setGradient(ui::theme().colors.accent, ui::theme().colors.accentEnd);
  initDownloads();
}

tea::Cmd downloadModel::init() {
  startInstall = false;
  auto settings = settings_;
  // Runs off the UI loop. Only a failure to prepare the download comes back as an error here; a
  // started download is handed to update through downloadStartedMsg.
  return [settings]() -> tea::Msg {
    if (packageExists(*settings)) {
      if (checkExistingPackage(*settings)) return packageReadyMsg{};
      // The failing package has been deleted; download a new one.
    }
    auto download = preparePackageDownload(*settings);
    if (!download) return downloadMsg{download.error()};
    (*download)->start();
    return downloadStartedMsg{*download};
  };
}

// Each tick reads the captured download once. A finished one becomes a downloadMsg carrying its
// error, if any. An unfinished one becomes a progressMsg, whose handler schedules the next tick,
// so polling ends by itself on completion.
tea::Cmd downloadModel::pollLater() const {
  auto download = download_;
  return tea::tick(pollInterval_, [download](auto) -> tea::Msg {
    if (!download) return downloadMsg{Error("no download running")};
    if (download->complete()) {
      auto result = download->result();
      return result ? downloadMsg{} : downloadMsg{result.error()};
    }
    return progressMsg{download->progress().fraction()};
  });
}

tea::Cmd downloadModel::installSarvik() {
  // startInstall limits the install to one run per init, whether it follows a finished download or
  // a ready package.
  if (startInstall) return {};
  startInstall = true;
  auto settings = settings_;
  return [settings]() -> tea::Msg { return installDoneMsg{runCommandLineInstall(*settings)}; };
}

tea::Next downloadModel::update(const tea::Msg& msg) {
  if (auto* started = std::any_cast<downloadStartedMsg>(&msg)) {
    download_ = started->download;
    return tea::stay(pollLater());
  }
  if (auto* p = std::any_cast<progressMsg>(&msg)) {
    return tea::stay(tea::batch({progress.setPercent(p->fraction), pollLater()}));
  }
  // An error is kept in err for the caller, and the screen quits without installing.
  if (auto* d = std::any_cast<downloadMsg>(&msg)) {
    if (d->err) {
      err = d->err;
      return tea::stay(tea::quit());
    }
    // The publisher check ran as the download's last step.
    done = true;
    return tea::stay(installSarvik());
  }
  if (std::any_cast<packageReadyMsg>(&msg)) {
    done = true;
    return tea::stay(installSarvik());
  }
  if (auto* installed = std::any_cast<installDoneMsg>(&msg)) {
    installWarnings = installed->warnings;
    return tea::stay(tea::quit());
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    progress.setWidth(std::min(size->width - kBarMargin, kBarMaxWidth));
    return tea::stay();
  }
  if (std::any_cast<ui::ProgressFrameMsg>(&msg)) {
    return tea::stay(progress.update(msg));
  }
  // Quitting cancels a running download before the program ends.
  if (auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
    if (key->name() == "ctrl+c" || key->name() == "q") {
      if (download_) download_->cancel();
      return tea::stay(tea::quit());
    }
  }
  return tea::stay();
}

std::string downloadModel::view() const {
  const std::string pad = "  ";
  if (done) {
    return pad + "\n  Download complete!\n\n Installing Sarvik and quitting...\n" +
           "\n  Please restart your terminal to use Sarvik.";
  }
  const ui::Style& help = ui::theme().dim;
  return "\n" + pad + "\n  Downloading Sarvik ...\n\n" + progress.view() + "\n\n" + "\n\n" + pad +
         help.render("Press ctrl+c or q to quit\n\n");
}

}  // namespace otx::runner
