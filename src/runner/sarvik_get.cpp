/*
 * Runs the wizard's runner download and installation on detached background threads that report
 * through queues. prepareDownload clears any old package and builds a Download.
 * startSarvikDownload starts it, sends its progress fraction each poll interval and ends with one
 * done or failed marker. startInstallSarvik runs the platform's wizard command lines in order,
 * sending a step marker before each command line and its output after. Each thread closes its
 * queues when it finishes, so a reader looping on receive stops.
 */
#include "runner/sarvik_get.h"

#include <spdlog/spdlog.h>

#include <thread>

#include "base/log.h"
#include "base/terminal_text.h"
#include "platform/install_steps.h"
#include "runner/sarvik_install.h"
#include "runner/sarvik_package.h"

namespace otx::runner::sarvik_get {

Result<std::shared_ptr<Download>> prepareDownload(const SarvikSettings& settings) {
  // The old package and its signature are cleared first so the new download starts from nothing; a
  // removal that fails goes to otx::log::fatal instead of being returned.
  if (auto removed = removePackage(settings); !removed) otx::log::fatal(removed.error().message());
  auto download = preparePackageDownload(settings);
  // The error is only logged here, flattened to one line; the caller still gets the full Result.
  if (!download) spdlog::debug("Error downloading sarvik: {}", singleLine(download.error().message()));
  return download;
}

void startSarvikDownload(ChannelPtr<double> progress, ChannelPtr<std::string> reason,
                         const SarvikSettings& settings, std::chrono::milliseconds pollInterval) {
  auto download = prepareDownload(settings);
  // The Result is split into a pointer and a text so the thread captures plain values; a failed
  // preparation leaves job null, and the thread goes straight to the reason and the failure
  // marker.
  std::shared_ptr<Download> job = download ? *download : nullptr;
  std::string why = download ? std::string() : download.error().message();
  std::thread([job, progress, reason, pollInterval, why = std::move(why)]() mutable {
    bool ok = false;
    if (job) {
      job->start();
      while (!job->complete()) {
        std::this_thread::sleep_for(pollInterval);
        // Checked again after the sleep so a transfer that finished meanwhile sends no further
        // fraction and reaches its end marker directly.
        if (job->complete()) break;
        // send waits until the screen takes the value, and returns false once the reader has
        // closed the queue.
        if (!progress->send(job->progress().fraction())) {
          job->cancel();  // the reader closed the queue: nobody waits for this download
          break;
        }
      }
      // wait gives the final outcome whether the loop ended by completion or by cancel; its error
      // replaces `why`.
      auto result = job->wait();
      if (!result) {
        spdlog::debug("Error downloading sarvik: {}", singleLine(result.error().message()));
        why = result.error().message();
      }
      ok = result.has_value();
    }
    // The reason goes out before the failure marker, so a reader that sees 5 finds the text
    // already waiting on its queue.
    if (!ok && reason) reason->send(std::move(why));
    progress->send(ok ? kDoneMarker : kFailedMarker);
    progress->close();
  }).detach();
}

void startInstallSarvik(ChannelPtr<double> progress, ChannelPtr<std::string> output,
                        const SarvikSettings& settings) {
  auto commands = platform::wizardInstallCommands(settings.installLayout());
  std::thread([commands = std::move(commands), progress, output] {
    bool allPassed = true;
    for (const auto& command : commands) {
      const std::string joined = joinCommand(command);
      spdlog::debug("Trying to execute command: {}", joined);
      // The step marker is sent before the command runs; if the screen has closed the queue,
      // nothing more runs and no done marker follows.
      if (!progress->send(kInstallStepMarker)) {
        allPassed = false;
        break;
      }
      spdlog::debug("Executing command: {}", joined);
      auto ran = runInstallCommand(command);
      if (!ran) {
        spdlog::debug("Error executing command: {} {}", joined, ran.error().message());
        // The send result is not checked because the loop stops on this failure anyway.
        output->send("Error installing sarvik: " + joined + ": " + ran.error().message());
        allPassed = false;
        break;
      }
      spdlog::debug("Command executed successfully: {}", joined);
      if (!output->send(std::move(*ran))) {
        allPassed = false;
        break;
      }
    }
    // With an empty command list allPassed stays true, so the done marker is sent at once.
    if (allPassed) progress->send(kDoneMarker);
    progress->close();
    output->close();
  }).detach();
}

}  // namespace otx::runner::sarvik_get
