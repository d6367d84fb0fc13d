/*
 * Builds the parts of a wizard run and runs the full-screen program. The parts are the entry and
 * step screens, the condition hooks and a session key whose filter the program applies. While the
 * program runs, a watcher polls the terminal size and sends it in as window-size messages. A
 * failed run is logged with its cause and returned as a single fixed error.
 */
#include "wizard/wizard.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <utility>

#include "platform/tty.h"
#include "wizard/run_log.h"
#include "wizard/screens/screen_set.h"
#include "wizard/session_filter.h"
#include "wizard/size_watcher.h"

namespace otx::wizard {

WizardParts WizardParts::real(const std::string& logFile) {
  WizardParts parts;
  parts.key = userSessionKey();
  SessionHooks hooks{.key = parts.key,
                     .log = [logFile](const std::string& line) { writeToLog(logFile, line); }};
  parts.entry = entryScreens(hooks);
  parts.steps = stepScreens();
  parts.conditions = ConditionHooks::real();
  parts.program.altScreen = true;
  return parts;
}

Status wizard(const std::string& version, const std::string& logFile) {
  return wizard(version, logFile, WizardParts::real(logFile));
}

Status wizard(const std::string& version, const std::string& logFile, WizardParts parts) {
  // The filter is set before the options are moved into the program.
  parts.program.filter = sessionFilter(parts.key);
  // outputFd is read before parts.program is moved into the program.
  const int outputFd = parts.program.outputFd;
  tea::Program program(startingModel(version, logFile, parts), std::move(parts.program));

  // Resize events do not reach every terminal: poll as well.
  auto handle = program.handle();
  // Every 500 ms, the watcher reads the size of the output terminal and sends it through the
  // program's handle. As a local, it exists for the whole of run().
  SizeWatcher watcher([outputFd] { return platform::terminalSize(outputFd); },
                      [handle](tea::WindowSizeMsg m) { handle.send(m); },
                      std::chrono::milliseconds(500));
  if (auto ran = program.run(); !ran) {
    // The cause is only logged; the caller gets kWizardFailedToStartUp alone.
    spdlog::error("{}: {}", kWizardFailedToStartUp.message(), ran.error().message());
    return fail(kWizardFailedToStartUp);
  }
  return {};
}

}  // namespace otx::wizard
