/*
 * Decides whether a command may go on when the task runner might be missing. checkDependencies
 * looks the runner up first. If it is absent, the function either downloads at once when forced,
 * gives up when no terminal can answer, or runs the menu and acts on the choice. Every download
 * goes through startSarvikDownload, which runs the download screen and logs its outcome after the
 * screen has quit. Each outside effect passes through SarvikCheckHooks, so tests drive the same
 * paths with fakes.
 */
#include "cli/sarvik_check.h"

#include "platform/tty.h"

#include <spdlog/spdlog.h>

#include "base/log.h"
#include "base/terminal_text.h"
#include "cli/sarvik_download_screen.h"
#include "cli/sarvik_menu.h"
#include "platform/browser.h"
#include "platform/command_lookup.h"
#include "platform/install_steps.h"
#include "tea/program.h"

namespace otx::cli {
namespace {

// A failure to run an inline screen ends here instead of returning to the caller.
[[noreturn]] void fatalProgram(const Error& err) {
  otx::log::fatal("Error executing command. Error: " + err.message() + " Exiting...");
}

}  // namespace

SarvikCheckHooks SarvikCheckHooks::real() {
  return {
      .commandExists = [](std::string_view name) { return platform::commandExists(name); },
      .openBrowser = [](std::string_view url) { return platform::openBrowser(url); },
      .runInline =
          [](tea::Model model) {
            tea::Program program(std::move(model), tea::ProgramOptions{});
            return program.run();
          },
      .canPrompt = [] { return platform::isTerminal(0) && platform::isTerminal(1); },
  };
}

bool startSarvikDownload(const runner::SarvikSettings& settings, const SarvikCheckHooks& hooks) {
  auto final = hooks.runInline(tea::Model(DownloadModel(settings)));
  if (!final) fatalProgram(final.error());
  // The screen quits silently; the reason is told once it has gone.
  const auto* screen = final->as<DownloadModel>();
  // A final model of any other type counts as a failed download.
  if (!screen) return false;
  // The reason may quote outside text (an address, the signature tool's words).
  if (screen->err) spdlog::warn("Error downloading sarvik: {}", oneLineForTerminal(screen->err->message()));
  for (const auto& warning : screen->installWarnings) spdlog::warn("{}", warning);
  // Success needs all three conditions: the screen reached done, no error was stored, and no
  // installation step warned. A finished download whose one install step failed therefore returns
  // false.
  return screen->done && !screen->err && screen->installWarnings.empty();
}

namespace {

RunnerCheck afterDownload(bool installed) {
  if (!installed) return RunnerCheck::kMissing;
  spdlog::info("Sarvik was installed. Run the command again in a new terminal.");
  return RunnerCheck::kInstalled;
}

}  // namespace

RunnerCheck checkDependencies(bool force, const runner::SarvikSettings& settings, const SarvikCheckHooks& hooks) {
  // The lookup comes first, so a present runner gives kUsable even when force is set.
  if (hooks.commandExists(platform::runnerDetectionCommand())) return RunnerCheck::kUsable;
  // Forcing skips the terminal check, so a forced download runs even when no terminal is attached.
  if (force) return afterDownload(startSarvikDownload(settings, hooks));
  // A hook left empty counts as able to prompt, so the menu runs.
  if (hooks.canPrompt && !hooks.canPrompt()) {
    // Nobody can answer the menu (a script, a pipe): say what to do instead of
    // waiting for keys that never come.
    spdlog::debug("Sarvik was not found on PATH and no terminal can answer the menu");
    return RunnerCheck::kMissing;
  }
  auto final = hooks.runInline(tea::Model(MenuModel{}));
  if (!final) fatalProgram(final.error());
  const auto* menu = final->as<MenuModel>();
  // A final model that is not the menu acts as if no choice was made.
  const MenuChoice action = menu ? menu->chosen() : MenuChoice::kNone;
  if (action == MenuChoice::kBrowser) {
    // Opening the documentation, or failing to, still ends in kMissing, so the command does not
    // run.
    if (auto opened = hooks.openBrowser(settings.docsUrl); !opened) {
      spdlog::warn("Error opening a browser: {}", opened.error().message());
    }
  } else if (action == MenuChoice::kDownload) {
    return afterDownload(startSarvikDownload(settings, hooks));
  }
  return RunnerCheck::kMissing;
}

RunnerCheck checkDependencies(bool force) {
  return checkDependencies(force, runner::SarvikSettings::fromEnvironment(), SarvikCheckHooks::real());
}

}  // namespace otx::cli
