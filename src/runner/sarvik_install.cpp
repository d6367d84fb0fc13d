/*
 * Runs installation command lines as child processes and turns their outcome into text or an
 * error. runInstallCommand is the single-step runner used both by the wizard's thread and by
 * runCommandLineInstall. runCommandLineInstall runs the command-line sequence and collects
 * warnings instead of stopping.
 */
#include "runner/sarvik_install.h"

#include <spdlog/spdlog.h>

#include "platform/process.h"

namespace otx::runner {

std::string joinCommand(const platform::InstallCommand& command) {
  std::string joined = command.program;
  for (const auto& arg : command.args) {
    joined += ' ';
    joined += arg;
  }
  return joined;
}

Result<std::string> runInstallCommand(const platform::InstallCommand& command) {
  auto run = platform::runCollect(command.program, command.args);
  if (!run) return std::unexpected(run.error());
  if (run->exitCode != 0) {
    // For example, exit code 2 with output "bad" becomes "exit code 2: bad"; with no output it is
    // just "exit code 2".
    std::string reason = "exit code " + std::to_string(run->exitCode);
    if (!run->output.empty()) reason += ": " + run->output;
    return fail(reason);
  }
  return std::move(run->output);
}

std::vector<std::string> runCommandLineInstall(const SarvikSettings& settings) {
  std::vector<std::string> warnings;
  for (const auto& command : platform::commandLineInstallCommands(settings.installLayout())) {
    spdlog::debug("Executing command: {}", joinCommand(command));
    auto ran = runInstallCommand(command);
    if (!ran) {
      // No separator is added, so the command's warning text must end with its own.
      warnings.push_back(command.warning + ran.error().message());
    }
  }
  return warnings;
}

}  // namespace otx::runner
