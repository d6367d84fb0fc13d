#include "runner/plan_action.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <array>
#include <chrono>
#include <ctime>

#include "base/json_text.h"
#include "base/log.h"
#include "base/time_stamp.h"
#include "platform/env.h"
#include "platform/process.h"
#include "runner/exec_sarvik.h"
#include "runner/inventory.h"
#include "runner/param_keys.h"

namespace otx::runner {
namespace {

constexpr std::array<PlanAction, 5> kActions{{
    {"backup", "Backing up", "qxadm::backup", &kQxadmBackupFailed},
    {"restore", "Restoring", "qxadm::restore", &kQxadmRestoreFailed},
    {"upgrade", "Upgrading", "qxadm::upgrade", &kQxadmUpgradeFailed},
    {"convert", "Converting", "qxadm::convert", &kQxadmConvertFailed},
    {"install", "Installing", "qxadm::install", &kQxadmInstallFailed},
}};

}  // namespace

const PlanAction* findPlanAction(std::string_view name) {
  for (const auto& action : kActions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

PlanActionHooks PlanActionHooks::real() {
  return {
      .exec = [](const std::vector<std::string>& args) { return execSarvikCommand(args); },
      .prepareInventory = inventoryLocalInstallation,
  };
}

std::string compactJson(std::string_view text) {
  // The check and the compaction are one pass: text that parses as an object
  // always compacts, so the only failure is a document that is not an object.
  auto compact = compactJsonObject(text);
  if (!compact) log::fatal("Error params isnt a JSON: " + compact.error().message());
  return std::move(*compact);
}

std::string bracketList(const std::vector<std::string>& flags) {
  return fmt::format("[{}]", fmt::join(maskSecretArgsForLog(flags), " "));
}

std::string closingMessage() {
  const std::string page = platform::getEnv("OTX_PRODUCT_PAGE_URL").value_or(std::string(kDefaultProductPage));
  return fmt::format(
      "Thank you for using OTX. Get more out of your Quarion cluster with two companion products: "
      "Quarion Insight turns the reports of every configuration run into clear dashboards, and "
      "Quarion Guard watches your nodes for drift and policy changes between runs.\n"
      "\n"
      "Both connect to the cluster you manage today, and a trial takes only a few minutes to set up. "
      "Find out more at {}",
      page);
}

int logRunnerOutput(const SarvikRun& run, std::vector<std::string>* keep) {
  // Lines are written in blocks while the runner's output keeps coming (one
  // write per line would cost a system call each and wake the reader of our
  // output for every line), and at once when the runner falls quiet, so its
  // latest line is never held back.
  log::OutputBatch batch;
  // The stamp has whole seconds, so it is formatted once per second of output.
  std::time_t stampSecond = -1;
  std::string stamp;
  for (;;) {
    auto line = run.output->receiveFor(kRunnerQuietAfter);
    if (!line) {
      batch.flush();
      line = run.output->receive();
      if (!line) break;
    }
    const auto now = std::chrono::system_clock::now();
    if (const std::time_t second = std::chrono::system_clock::to_time_t(now); second != stampSecond) {
      stampSecond = second;
      stamp = rfc3339(now);
    }
    spdlog::info("{} {}", stamp, shownText(*line));
    if (keep) keep->push_back(std::move(*line));
  }
  batch.flush();
  return run.status->receive().value_or(kRunnerNotStarted);
}

Result<std::vector<std::string>> planArguments(const PlanAction& action, std::string compactParams,
                                               const std::vector<std::string>& flags) {
  if (compactParams.size() > platform::maxArgumentBytes()) {
    spdlog::error(
        "The parameters document is too large to hand to Sarvik: {} bytes after compaction, where "
        "this system passes at most {} bytes in one argument.",
        compactParams.size(), platform::maxArgumentBytes());
    return fail(*action.failure);
  }
  std::vector<std::string> args{"plan", "run", std::string(action.plan), "--params", std::move(compactParams)};
  args.insert(args.end(), flags.begin(), flags.end());
  return args;
}

Status runQxadmAction(std::string_view actionName, std::string_view params, const std::vector<std::string>& flags) {
  return runQxadmAction(actionName, params, flags, PlanActionHooks::real());
}

Status runQxadmAction(std::string_view actionName, std::string_view params, const std::vector<std::string>& flags,
                      const PlanActionHooks& hooks) {
  const PlanAction* action = findPlanAction(actionName);
  if (!action) return fail(kUnknownAction);
  const Error& failure = *action->failure;

  // Checked before anything of it is shown: the broken part of a document
  // that does not parse may be a secret.
  std::string compact = compactJson(params);
  spdlog::info("\n{} Quarion with {}...", action->verb,
               shownText(maskJsonField(params, kConsolePasswordKey, kSecretMask)));
  if (auto st = hooks.prepareInventory(params); !st) {
    spdlog::error("{}", shownText(st.error().message()));
    return fail(failure);
  }
  if (!flags.empty()) spdlog::info("Sarvik flags: {}", shownText(bracketList(flags)));

  auto args = planArguments(*action, std::move(compact), flags);
  if (!args) return fail(args.error());

  auto run = hooks.exec(*args);
  if (!run) {
    spdlog::debug("{}: {}", failure.message(), run.error().message());
    return fail(failure);
  }
  const int status = logRunnerOutput(*run);
  if (status == kRunnerNotStarted) {
    spdlog::error("Sarvik could not be started. Check that it is installed and on PATH; run the "
                  "command again with --debug to see the reason.");
  }
  if (status != 0) return fail(failure);

  spdlog::info("{}", shownText(closingMessage()));
  return {};
}

}  // namespace otx::runner
