/*
 * Runs the upgrade pre-check. It prepares the inventory, runs the infrastructure summary plan
 * against the primary host named in the parameters, and reads the plan's result record. The
 * upgrade is refused when the record says the configuration needs converting. Otherwise the
 * version in the parameters is compared with the version the primary reports, and only a strictly
 * newer requested version lets the upgrade go ahead. Each refusal is explained in the log and
 * returned as one of the three errors defined here. Run failures return the upgrade action's
 * failure error, and undecodable parameters or plan output go to log::fatal.
 */
#include "cli/upgrade_check.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "base/json_parse.h"
#include "base/log.h"
#include "base/semver.h"
#include "base/terminal_text.h"
#include "cli/program_info.h"
#include "runner/exec_sarvik.h"
#include "runner/infra_summary.h"
#include "runner/param_keys.h"
#include "runner/plan_action.h"
#include "runner/shown_text.h"

namespace otx::cli {

const Error kConversionRequired("conversion required");
const Error kNewerQxVersionRequired("newer qx version required");
const Error kQxVersionUnreadable("qx version could not be read");

namespace {

// The two values the pre-check reads from the parameters document.
struct HostnameJson {
  std::string primaryHost;  // "primary_host"
  std::string qxVersion;    // "version"
};

// Decodes the document; a key holding something other than text (or null) is
// an error, as is a document that is not an object.
Result<HostnameJson> decodeHostnameJson(const std::string& compact) {
  auto parsed = parseJson(compact);
  // A parse failure and a document that is not an object both give this same message.
  if (!parsed || !parsed->is_object()) return fail("parameters are not a JSON object");
  const nlohmann::json& doc = *parsed;
  HostnameJson out;
  const std::pair<const char*, std::string*> fields[] = {{runner::kPrimaryHostKey, &out.primaryHost},
                                                         {runner::kVersionKey, &out.qxVersion}};
  for (const auto& [key, target] : fields) {
    auto it = doc.find(key);
    // A missing or null key leaves its field empty. For the version, requestedIsNewer then reports
    // it as missing; an empty primary host is passed on as it is.
    if (it == doc.end() || it->is_null()) continue;
    if (!it->is_string()) {
      return fail(fmt::format("cannot decode parameters: \"{}\" holds a {}, not a string", key,
                              it->type_name()));
    }
    *target = it->get<std::string>();
  }
  return out;
}

// A value from the parameters file or the primary server as the log shows
// it: one line, and neutralised on a terminal.
std::string shown(std::string_view text) { return runner::shownText(singleLine(text)); }

// Compares the requested and the installed versions; an unreadable one refuses
// the upgrade with a message that says which. The version texts come from
// outside (the primary server's among them) and are shown neutralised.
Result<bool> requestedIsNewer(const std::string& requested, const std::string& installed) {
  // For example, an empty text shows as missing, and any other text is shown neutralised and in
  // quotes.
  auto describe = [](const std::string& text) {
    return text.empty() ? std::string("missing") : "\"" + shown(text) + "\"";
  };
  auto want = SemVer::parse(requested);
  if (!want) {
    spdlog::info(
        "The version to upgrade to ({}) in the parameters file is not a valid version: {}.\n"
        "Set \"version\" to the QX version to upgrade to, for example 2025.1.0.",
        describe(requested), requested.empty() ? "no \"version\" given" : shown(want.error().message()));
    return fail(kQxVersionUnreadable);
  }
  auto have = SemVer::parse(installed);
  if (!have) {
    spdlog::info(
        "The installed QX version reported by the primary server ({}) could not be read: {}.\n"
        "Check the installation on the primary server before upgrading.",
        describe(installed), installed.empty() ? "no version reported" : shown(have.error().message()));
    return fail(kQxVersionUnreadable);
  }
  // Strictly greater: 2025.1.0 requested with 2025.1.0 installed gives false, and the caller then
  // refuses with kNewerQxVersionRequired.
  return *want > *have;
}

}  // namespace

Status upgradePreCheck(const std::string& params, const std::vector<std::string>& runnerArgs) {
  return upgradePreCheck(params, runnerArgs, runner::PlanActionHooks::real());
}

Status upgradePreCheck(const std::string& params, const std::vector<std::string>& runnerArgs,
                       const runner::PlanActionHooks& hooks) {
  spdlog::info("Checking for QXADM installation...");
  // The compacted text is only decoded below; the inventory step gets the parameters as given.
  const std::string compact = runner::compactJson(params);
  if (auto st = hooks.prepareInventory(params); !st) {
    spdlog::error("{}", runner::shownText(st.error().message()));
    return fail(runner::kQxadmUpgradeFailed);
  }
  if (!runnerArgs.empty()) spdlog::info("Sarvik flags: {}", runner::shownText(runner::bracketList(runnerArgs)));

  auto hosts = decodeHostnameJson(compact);
  if (!hosts) log::fatal(hosts.error().message());

  auto run = hooks.exec(runner::infraSummaryArgs(hosts->primaryHost, runnerArgs));
  if (!run) {
    spdlog::debug("{}: {}", runner::kQxadmUpgradeFailed.message(), run.error().message());
    return fail(runner::kQxadmUpgradeFailed);
  }
  std::vector<std::string> lines;
  // A non-zero result from logging the runner's output counts as a failed run; lines collects that
  // output for the record lookup.
  if (runner::logRunnerOutput(*run, &lines) != 0) return fail(runner::kQxadmUpgradeFailed);

  // The plan's record is read from the one line selectResultLine picks out of the collected
  // output.
  auto record = runner::fromPlanOutput(runner::selectResultLine(lines));
  if (!record) log::fatal(record.error().message());

  if (record->value.convertRequired) {
    spdlog::info(
        "Upgrading your installation requires converting its configuration for compatibility "
        "with QXADM.\nRun ./otx convert [params.json]\nRefer to Quarion documentation for more "
        "information.");
    return fail(kConversionRequired);
  }

  spdlog::info("Checking for QX version...");
  auto newer = requestedIsNewer(hosts->qxVersion, record->value.qxVersion);
  // This carries kQxVersionUnreadable on, with its explanation already logged.
  if (!newer) return fail(newer.error());
  // An empty Status is success: the upgrade may run.
  if (*newer) return {};

  spdlog::info(
      "Upgrading your installation requires a newer version of Quarion.\nTo upgrade to the "
      "newest version in either the leading-edge or LTS release track, ensure that you are "
      "running the latest version of OTX.\nYou can download the latest version of OTX from: {}\n",
      shown(downloadPageUrl()));
  return fail(kNewerQxVersionRequired);
}

}  // namespace otx::cli
