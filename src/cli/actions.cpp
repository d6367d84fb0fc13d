/*
 * Implements the command actions that a parsed command line is dispatched to; every outside effect
 * goes through run.ops. A plan command reads the parameters file, parses the -b runner flags, and
 * passes both to runAction, or to showAction in a dry run; upgrade first passes through
 * upgradeCheck. The preflight action builds the inventory from the file and SSH access from the
 * same runner flags, runs the checks, downgrades ignored failures, and prints a table and summary.
 * The wizard action may show a terminal-size tip before starting the wizard.
 */
#include "cli/actions.h"

#include <cstdio>
#include <string>

#include <fmt/core.h>

#include "cli/operations.h"
#include "cli/params_file.h"
#include "cli/preflight_report.h"
#include "cli/program_info.h"
#include "cli/sarvik_args.h"
#include "preflight/settings.h"
#include "platform/tty.h"
#include "ui/text.h"

namespace otx::cli {
namespace {

// The plan run itself, or in a dry run what it would be.
Status runOrShow(const Invocation& run, const std::string& action, const std::string& params,
                 const std::vector<std::string>& runnerArgs) {
  // Only the chosen function differs, so a dry run gets exactly the params and runner args that a
  // real run would.
  return (run.flags.dryRun ? run.ops.showAction : run.ops.runAction)(action, params, runnerArgs);
}

Status runPlan(const Invocation& run, const std::string& action, const std::vector<std::string>& args) {
  auto params = getParmsContent(args);
  // A missing or unreadable parameters file stops here, before the runner flags are parsed or
  // anything runs.
  if (!params) return fail(params.error());
  return runOrShow(run, action, *params, parseSarvikArgs(run.flags.sarvikArgs));
}

// The access the plan's runner would get from the runner flags: its user,
// password or private key, and port.
preflight::SshAccess accessFrom(const std::vector<std::string>& runnerArgs) {
  preflight::SshAccess access;
  // Reads flag/value pairs from the parsed runner args, e.g. {"--user","admin","--port","2222"}
  // gives user admin and port 2222. A flag in the last position has no value and is skipped. A
  // repeated flag keeps its last value. atoi yields 0 for a port that is not a number.
  for (std::size_t i = 0; i + 1 < runnerArgs.size(); ++i) {
    const std::string& flag = runnerArgs[i];
    const std::string& value = runnerArgs[i + 1];
    if (flag == "--user") access.user = value;
    if (flag == "--password") access.password = value;
    if (flag == "--private-key") access.privateKeyPath = value;
    if (flag == "--sudo-password") access.sudoPassword = value;
    if (flag == "--port") access.port = std::atoi(value.c_str());
  }
  return access;
}

}  // namespace

Status backup(const Invocation& run, const std::vector<std::string>& args) { return runPlan(run, "backup", args); }
Status convert(const Invocation& run, const std::vector<std::string>& args) { return runPlan(run, "convert", args); }
Status install(const Invocation& run, const std::vector<std::string>& args) { return runPlan(run, "install", args); }
Status restore(const Invocation& run, const std::vector<std::string>& args) { return runPlan(run, "restore", args); }

Status upgrade(const Invocation& run, const std::vector<std::string>& args) {
  auto params = getParmsContent(args);
  if (!params) return fail(params.error());
  const auto runnerArgs = parseSarvikArgs(run.flags.sarvikArgs);
  // The check also runs in a dry run, so a refused upgrade shows nothing.
  if (auto check = run.ops.upgradeCheck(*params, runnerArgs); !check) return check;
  return runOrShow(run, "upgrade", *params, runnerArgs);
}

Status preflightCheck(const Invocation& run, const std::vector<std::string>& args) {
  auto params = getParmsContent(args);
  if (!params) return fail(params.error());
  auto inventory = preflight::inventoryOf(*params);
  if (!inventory) return failWrap("the parameters file", inventory.error());
  preflight::PreflightOptions options = preflight::preflightSettings();
  options.access = accessFrom(parseSarvikArgs(run.flags.sarvikArgs));
  // A dry run prints the counts and the port and stops before the ignore list is parsed, so a bad
  // ignore name is not reported here.
  if (run.flags.dryRun) {
    fmt::print("Preflight would check {} host(s) and {} DNS alternative name(s): HostNames, DnsForward, DnsReverse, "
               "DnsAltNames, SshPort (port {}), then over SSH SshAuth, Sudo, Platform, Resources and Clock.\n",
               inventory->hosts.size(), inventory->dnsAltNames.size(), options.access.port);
    return {};
  }
  auto ignored = preflight::parseIgnoreList(run.flags.ignorePreflightErrors);
  if (!ignored) return fail(ignored.error());
  // Ignored failures are downgraded before printing and tallying, so they do not count toward
  // counts.failed.
  const auto results = preflight::ignoreFailures(run.ops.preflight(*inventory, options), *ignored);
  // Standard output's descriptor decides the layout: a terminal gets the terminal form, anything
  // else the file form.
  const auto output = platform::isTerminal(1) ? ReportOutput::kTerminal : ReportOutput::kFile;
  fmt::print("{}\n{}\n", preflightTable(results, output), preflightSummary(results));
  // Flushed so the table and summary are out before the caller may print an error.
  std::fflush(stdout);
  const auto counts = preflight::tally(results);
  if (counts.failed > 0) return fail(Error(std::to_string(counts.failed) + " preflight check(s) failed"));
  return {};
}

Status wizardAction(const Invocation& run) {
  auto [width, height] = run.ops.terminalSize();
  // A non-positive size means unknown and is taken as 100 or 30, which meets the minimum, so no
  // tip is shown for 0x0 or -1x40.
  if (width <= 0) width = 100;
  if (height <= 0) height = 30;  // unknown, like the width
  // Either side short is enough: 90x40 and 100x29 both show the tip, while exactly 100x30 does
  // not.
  if (width < 100 || height < 30) {
    // Wrapped between words at the terminal's width: the terminal itself
    // would break the line inside a word.
    const std::string tip = fmt::format(
        "Tip: The current dimensions of this terminal window are {}x{}. For a better "
        "experience, resize to a minimum of 100x30.",
        width, height);
    fmt::print("{}\n", ui::wordWrap(tip, width));
    std::fflush(stdout);
    // The wizard starts only after Enter is pressed, so the tip stays on screen until then.
    run.ops.waitForEnter();
  }
  return run.ops.wizard(kVersion, logFileName());
}

}  // namespace otx::cli
